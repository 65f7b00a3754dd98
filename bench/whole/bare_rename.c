/* The bare loop a batch rename cannot beat: list one folder with readdir, then
 * rename every entry whose name starts with "f" to the same name starting with
 * "g", never replacing (renameat2 RENAME_NOREPLACE). Used as the reference of
 * compare_quickrename.sh. */
#define _GNU_SOURCE
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: bare_rename DIR\n");
        return 2;
    }
    DIR* dir = opendir(argv[1]);
    if (!dir) {
        perror(argv[1]);
        return 2;
    }
    size_t count = 0, capacity = 1024;
    char** names = malloc(capacity * sizeof *names);
    struct dirent* entry;
    while ((entry = readdir(dir))) {
        if (entry->d_name[0] != 'f')
            continue;
        if (count == capacity)
            names = realloc(names, (capacity *= 2) * sizeof *names);
        names[count++] = strdup(entry->d_name);
    }
    int fd = dirfd(dir);
    int failed = 0;
    for (size_t i = 0; i < count; ++i) {
        char target[512];
        snprintf(target, sizeof target, "g%s", names[i] + 1);
        if (renameat2(fd, names[i], fd, target, RENAME_NOREPLACE) != 0)
            failed = 1;
        free(names[i]);
    }
    free(names);
    closedir(dir);
    return failed;
}
