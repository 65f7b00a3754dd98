// An ExpansionMemo reused over many items gives what a fresh expansion gives.
#include "metadata/VariableGroups.h"
#include "metadata/Variables.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quelt;

namespace {

// Sets included, selected and valid all to true, so any difference in valid after expansion comes
// from the expansion itself and not from the starting item.
PreviewItem Item(const QString& folder, const QString& oldName, const QString& newName)
{
    PreviewItem item;
    item.folder = folder;
    item.oldName = oldName;
    item.newName = newName;
    item.included = item.selected = item.valid = true;
    return item;
}

// Both paths of a comparison take the same options, so the memo is the only thing that differs
// between them.
ExpansionOptions Quiet()
{
    ExpansionOptions options;
    options.enableLogging = false;
    return options;
}

// Creates the file, or truncates it, then sets both its access and modification times to
// `modified` with zero nanoseconds. A flag of 0 makes utimensat follow symlinks. A failed ASSERT
// here returns only from this helper, not from the test.
void MakeFile(const QString& path, std::time_t modified)
{
    const int fd = ::open(path.toUtf8().constData(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
    const timespec times[2] = {{modified, 0}, {modified, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.toUtf8().constData(), times, 0), 0);
}

// The texts mix plain names, date and time formats in both letter cases, a bad format, ELSE
// chains, constants with spaces and doubled percent signs, a lone and an unclosed percent sign,
// and a folder separator. Any memo state one text leaves behind therefore meets every other text
// and name.
const char* const Texts[] = {
    "plain name.txt",
    "%file_title% - %file_ext%.x",
    "%file_modified_date[yyyy-mm-dd]% %file_modified_time[hh-mm]%",
    "%FILE_MODIFIED_DATE[YYYY-MM-DD]%",
    "%file_modified_date[bad]%",
    "%nothing ELSE file_title%",
    "%nothing else const=a ELSE b%",
    "% const=spaced %",
    "%const=%%per cent%%%",
    "%id3v1_artist ELSE const=No Artist%.mp3",
    "%size_bytes% bytes",
    "100%% sure",
    "trailing %",
    "unclosed %file_title",
    "%parent_folder%/%file_title%",
    "%random_numbers=0%x",
};

// Each item has its own file and time: values must come from the item's own
// file, never from the record of the item before.
TEST(ExpansionMemo, ReusedOverItemsGivesWhatAFreshExpansionGives)
{
    test::TempDir dir;
    // Later items of a folder are looked up by name in the open folder: a missing
    // item and a symlink must read as through their full paths.
    const QString names[] = {QStringLiteral("one.txt"), QStringLiteral("two.mp3"), QStringLiteral("three"),
                             QStringLiteral("gone.txt"), QStringLiteral("link")};
    // Each file is 3 days and 3'700 seconds later than the one before (1'600'000'000,
    // 1'600'262'900, 1'600'525'800), so both the dates and the hh-mm times differ from file to
    // file.
    std::time_t when = 1'600'000'000;
    for (const QString& name : {names[0], names[1], names[2]}) {
        MakeFile(dir.file(name), when);
        when += 3 * 86'400 + 3'700;
    }
    // The link names two.mp3 by a relative name. gone.txt is never created, so it stands for the
    // missing item.
    ASSERT_EQ(::symlink("two.mp3", dir.file(QStringLiteral("link")).toUtf8().constData()), 0);
    const ExpansionOptions options = Quiet();
    ExpansionMemo memo(StandardVariables());
    // A second round meets a memo already filled by every text and name of the first round.
    for (int round = 0; round < 2; ++round) {
        for (const char* text : Texts) {
            for (const QString& name : names) {
                const PreviewItem item = Item(dir.path(), name, QString::fromUtf8(text));
                // The fresh result takes its variables straight from StandardVariables() with no
                // memo and serves as the reference. The reused copy goes through the shared memo.
                const PreviewItem fresh = ConvertText(item, options, StandardVariables());
                PreviewItem reused = item;
                ConvertTextInPlace(reused, options, memo);
                EXPECT_EQ(reused.newName, fresh.newName) << text << " for " << name.toStdString();
                EXPECT_EQ(reused.valid, fresh.valid) << text << " for " << name.toStdString();
            }
        }
    }
}

TEST(ExpansionMemo, DatesDifferPerItem)
{
    test::TempDir dir;
    // The two times are about three years apart, so their dates differ in any time zone.
    MakeFile(dir.file(QStringLiteral("a")), 1'600'000'000);
    MakeFile(dir.file(QStringLiteral("b")), 1'700'000'000);
    ExpansionMemo memo(StandardVariables());
    const QString text = QStringLiteral("%file_modified_date[yyyy-mm-dd]%");
    PreviewItem a = Item(dir.path(), QStringLiteral("a"), text);
    PreviewItem b = Item(dir.path(), QStringLiteral("b"), text);
    ConvertTextInPlace(a, Quiet(), memo);
    ConvertTextInPlace(b, Quiet(), memo);
    EXPECT_NE(a.newName, b.newName);
    // yyyy-mm-dd gives 4 + 1 + 2 + 1 + 2 = 10 characters, which shows the format was applied and
    // the text did not stay unexpanded.
    EXPECT_EQ(a.newName.size(), 10);
    EXPECT_EQ(b.newName.size(), 10);
}

// Past MaxReferences distinct references the memo starts afresh and goes on
// giving the same results.
TEST(ExpansionMemo, ManyDistinctReferences)
{
    ExpansionMemo memo(StandardVariables());
    // No such folder exists, so only the constant and the title taken from the name x.txt can give
    // a value.
    const QString folder = QStringLiteral("/nonexistent-quelt-memo/");
    // Each i gives a different %const=i% reference, so the loop goes ten references past the
    // limit. Every result must still be the number itself.
    for (qsizetype i = 0; i < ExpansionMemo::MaxReferences + 10; ++i) {
        PreviewItem item = Item(folder, QStringLiteral("x.txt"), QStringLiteral("%const=%1%").arg(i));
        ConvertTextInPlace(item, Quiet(), memo);
        ASSERT_EQ(item.newName, QString::number(i));
    }
    // %const=0% was the first reference seen, before the memo started afresh, and it must still
    // expand. file_title of x.txt gives x.
    PreviewItem first = Item(folder, QStringLiteral("x.txt"), QStringLiteral("%const=0% %file_title%"));
    ConvertTextInPlace(first, Quiet(), memo);
    EXPECT_EQ(first.newName, QStringLiteral("0 x"));
}

} // namespace
