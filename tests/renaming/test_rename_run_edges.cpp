#include "RenamingTestSupport.h"

#include <sys/stat.h>
#include <unistd.h>

namespace quelt {
namespace {

using test::Native;
using test::RenamingTest;

// ---- Items that fail before any disk change, and the paths their log lines show ----

struct EdgeCase {
    const char* name;
    QString oldName;
    QString newName;
    bool readOnly = false;       // the item lacks its owner's write bit
    bool renameReadOnly = false; // the setting
    bool deleteFirst = false;    // vanished between preview and run
    bool targetExists = false;
    int code = 0;
    QString logText; // %1: the folder followed by `logged`
    QString logged;  // the old name as the log line shows it
};

void PrintTo(const EdgeCase& c, std::ostream* out) { *out << c.name; }

class RenameEdgeTest : public RenamingTest, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(RenameEdgeTest, FailsWithCodeAndTrimmedLogLine)
{
    const EdgeCase& c = GetParam();
    makeFile(c.oldName, "A");
    if (c.targetExists)
        makeFile(c.newName, "B");
    if (c.readOnly)
        ::chmod(Native(path(c.oldName)).c_str(), 0444);
    if (c.deleteFirst)
        ::unlink(Native(path(c.oldName)).c_str());
    AppSettings().RenameReadOnly = c.renameReadOnly;

    PreviewArray items{item("", c.oldName, c.newName)};
    run(items);

    const RenameRunState& state = RenameState();
    EXPECT_FALSE(items[0].renameDone);
    EXPECT_EQ(state.result.renamedCount, 0);
    EXPECT_EQ(state.result.failedCount, 1);
    ASSERT_EQ(state.result.failures.size(), 1u);
    EXPECT_EQ(state.result.failures[0].code, c.code);
    EXPECT_EQ(state.result.failures[0].name, c.oldName);
    EXPECT_EQ(logTexts(), QStringList{QString(c.logText).replace("%1", path(c.logged))});
    if (c.targetExists) {
        EXPECT_EQ(content(c.newName), "B");
    }
}

const QString NotFoundLine = QStringLiteral("Unable to rename \"%1\" (Error 53: File not found!)");
const QString ReadOnlyLine = QStringLiteral("Read-only file: \"%1\"");

INSTANTIATE_TEST_SUITE_P(
    Cases, RenameEdgeTest,
    ::testing::Values(
        // The unchanged name needs no rename, but the item must still be there.
        EdgeCase{"UnchangedNameVanishedReadOnlyAllowed", "a.txt", "a.txt", false, true, true, false, 53, NotFoundLine,
                 "a.txt"},
        EdgeCase{"UnchangedNameVanished", "a.txt", "a.txt", false, false, true, false, 53, NotFoundLine, "a.txt"},
        EdgeCase{"VanishedNameWithTrailingSpaces", "a.txt  ", "b.txt", false, false, true, false, 53, NotFoundLine,
                 "a.txt"},
        EdgeCase{"ReadOnlyNameWithTrailingSpaces", "a.txt  ", "b.txt", true, false, false, false, 75, ReadOnlyLine,
                 "a.txt"},
        EdgeCase{"TargetExistsNameWithTrailingSpace", "a ", "b", false, false, false, true, 58,
                 "Unable to rename \"%1\" (Error 58: File exists)", "a"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace quelt
