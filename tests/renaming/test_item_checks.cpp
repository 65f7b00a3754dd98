// The read-only checks made ahead of a run (CheckItems): the run takes the
// presence and the name bytes of the items checked so far and checks the others
// at their turn, so wherever the checks have got to, the same files are renamed
// to the same names and the same read-only files are refused.
#include "RenamingTestSupport.h"

namespace quelt::test {
namespace {

struct ChecksCase {
    const char* name;
    int checkedAhead; // the first items handed to CheckItems; -1: no checks at all
};

void PrintTo(const ChecksCase& c, std::ostream* out) { *out << c.name; }

class ItemChecksTest : public RenamingTest, public ::testing::WithParamInterface<ChecksCase> {};

TEST_P(ItemChecksTest, SameOutcomeWhereverTheChecksHaveGot)
{
    // Plain, non-ASCII and not-UTF-8 names; read-only files early and late.
    const QString notUtf8 = platform::DecodeName("x\xff.txt");
    const QStringList olds{"a.txt", "ro1.txt", QStringLiteral("ü.txt"), notUtf8, "ro2.txt", "z.txt"};
    for (const QString& name : olds)
        makeFile(name);
    ::chmod(Native(path("ro1.txt")).c_str(), 0444);
    ::chmod(Native(path("ro2.txt")).c_str(), 0444);

    PreviewArray items;
    for (const QString& name : olds)
        items.push_back(item("", name, QStringLiteral("new-") + name));
    ItemChecks checks;
    RenameRunContext context;
    context.prompt = &prompt;
    context.mainList = &mainList;
    const int ahead = GetParam().checkedAhead;
    if (ahead >= 0) {
        for (int i = 0; i < ahead; ++i)
            checks.items.push_back({items[std::size_t(i)].folder, items[std::size_t(i)].oldName, {}});
        CheckItems(checks);
        ASSERT_EQ(checks.checkedCount(), std::size_t(ahead));
        context.checked = &checks;
    }
    RunRename(items, int(items.size()), RunOrigin::FromPreviewWindow, view, view, context);

    const RenameRunState& state = RenameState();
    EXPECT_EQ(state.result.renamedCount, 4);
    ASSERT_EQ(state.result.failures.size(), 2u);
    EXPECT_EQ(state.result.failures[0].name, "ro1.txt");
    EXPECT_EQ(state.result.failures[1].name, "ro2.txt");
    EXPECT_EQ(state.result.failures[0].code, 75);
    QStringList expected{"new-a.txt", "ro1.txt", QStringLiteral("new-ü.txt"), QStringLiteral("new-") + notUtf8,
                         "ro2.txt", "new-z.txt"};
    expected.sort();
    EXPECT_EQ(names(), expected);

    // The journal names each renamed file by its own bytes.
    const RecoveryFileContent journal = ReadRecoveryFile(recoveryFile());
    ASSERT_EQ(journal.status, RecoveryFileContent::Status::Ok);
    QStringList recorded;
    for (const PreviewItem& entry : journal.items)
        recorded.append(entry.oldName + u'>' + entry.newName);
    EXPECT_EQ(recorded, (QStringList{"a.txt>new-a.txt", QStringLiteral("ü.txt>new-ü.txt"),
                                     notUtf8 + QStringLiteral(">new-") + notUtf8, "z.txt>new-z.txt"}));
    // The temporary folder's removal cannot name a file whose name is not UTF-8.
    ::unlink(Native(path(QStringLiteral("new-") + notUtf8)).c_str());
}

INSTANTIATE_TEST_SUITE_P(CheckedAhead, ItemChecksTest,
                         ::testing::Values(ChecksCase{"NoChecks", -1}, ChecksCase{"NoneYet", 0},
                                           ChecksCase{"UpToTheFirstReadOnlyAndPast", 3},
                                           ChecksCase{"AllOfThem", 6}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RenamingTest, StoppedChecksPublishNothingMore)
{
    makeFile("a");
    makeFile("b");
    PreviewArray items{item("", "a", "A"), item("", "b", "B")};
    ItemChecks checks;
    for (const PreviewItem& i : items)
        checks.items.push_back({i.folder, i.oldName, {}});
    checks.stop();
    CheckItems(checks);
    EXPECT_EQ(checks.checkedCount(), 0u);
    EXPECT_EQ(checks.entry(0), nullptr);
}

} // namespace
} // namespace quelt::test
