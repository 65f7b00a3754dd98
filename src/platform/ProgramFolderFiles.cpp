/*
 * Recognises the program's own files by their names and the program folder by its device and
 * inode, so that a listing of that folder can leave those files out. The constructor stats the
 * folder once and stores its identity. isProgramFolder compares another path's identity with it,
 * so the folder matches however it is spelled, through links or relative paths. leaveOut removes
 * the entries whose names IsProgramFileName accepts, and does so only when the listed folder is
 * that folder.
 */
#include "platform/ProgramFolderFiles.h"

#include "platform/FileSystem.h"
#include "platform/NameCodec.h"
#include "platform/ProgramFiles.h"

#include <algorithm>
#include <array>
#include <sys/stat.h>

namespace quelt::platform {
namespace {

constexpr std::array<QStringView, 5> FixedNames = {u"options.ini", u"events.log", u"drinfo.dat", u"drinfo.ids",
                                                    u"tasks.dat"};
// Prefix of the temporary files WriteFileAtomically makes.
constexpr QStringView TemporaryPrefix = u".quelt-tmp-";
constexpr QStringView LogBackupPrefix = u"events";
constexpr QStringView LogBackupSuffix = u".log";

// Matches "events", one or more ASCII digits, then ".log": "events1.log" and "events007.log"
// match, while "events.log" does not and is among the fixed names instead.
bool IsLogBackupName(QStringView name)
{
    if (!name.startsWith(LogBackupPrefix) || !name.endsWith(LogBackupSuffix))
        return false;
    const QStringView number = name.sliced(LogBackupPrefix.size(),
                                           name.size() - LogBackupPrefix.size() - LogBackupSuffix.size());
    const auto asciiDigit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    return !number.isEmpty() && std::all_of(number.begin(), number.end(), asciiDigit);
}

} // namespace

bool IsProgramFileName(QStringView name)
{
    // Most names are settled by their first character, without a comparison.
    constexpr QStringView FirstCharacters = u"oedt.";
    // Each fixed name, each log backup and the temporary prefix starts with one of these
    // characters.
    if (name.isEmpty() || !FirstCharacters.contains(name.front()))
        return false;
    return std::find(FixedNames.begin(), FixedNames.end(), name) != FixedNames.end() || IsLogBackupName(name)
        || name.startsWith(TemporaryPrefix);
}

ProgramFolderFiles::ProgramFolderFiles() : ProgramFolderFiles(ProgramFolder()) {}

ProgramFolderFiles::ProgramFolderFiles(const QString& programFolder)
{
    struct stat st {};
    // An empty or missing path, or one that is not a folder, leaves known_ false, and then no
    // folder is ever taken for the program folder.
    known_ = !programFolder.isEmpty() && ::stat(SystemPath(programFolder).constData(), &st) == 0
        && S_ISDIR(st.st_mode);
    if (known_) {
        device_ = st.st_dev;
        inode_ = st.st_ino;
    }
}

bool ProgramFolderFiles::isProgramFolder(const QString& folder) const
{
    struct stat st {};
    return known_ && ::stat(SystemPath(folder).constData(), &st) == 0 && st.st_dev == device_ && st.st_ino == inode_;
}

void ProgramFolderFiles::leaveOut(const QString& folder, std::vector<DirEntry>& entries) const
{
    const auto own = [](const DirEntry& entry) { return IsProgramFileName(entry.name); };
    // The name test runs before the stat, so a listing holding no program file names costs no
    // system call.
    if (!known_ || std::none_of(entries.begin(), entries.end(), own) || !isProgramFolder(folder))
        return;
    entries.erase(std::remove_if(entries.begin(), entries.end(), own), entries.end());
}

} // namespace quelt::platform
