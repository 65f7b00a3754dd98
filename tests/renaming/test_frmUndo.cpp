// The undo window: the undo of the last run and of the recovery file.
#include "WindowTestSupport.h"

#include "engine/PreviewEngine.h"
#include "platform/FileSystem.h"
#include "renaming/ui/frmUndo.h"

#include <QCloseEvent>
#include <QLabel>

using namespace quelt;
using namespace quelt::test;

namespace {

class UndoWindowTest : public RenamingWindowTest {
protected:
    /// Renames a_1.txt and b_2.txt without windows, as a run from the preview window.
    void renameTwo()
    {
        // The underscore rules turn a_1.txt into "a 1.txt", which the last step of renameTwo
        // checks.
        addFiles({{"a_1.txt", true}, {"b_2.txt", true}});
        const std::vector<RuleLine> rules = UnderscoreRules();
        NullProgressSink none;
        const qsizetype count = GeneratePreview(mainList.itemList(), rules, none);
        RecordingView view;
        ScriptedPrompt quiet;
        RenameRunContext context;
        context.prompt = &quiet;
        context.mainList = &mainList;
        // The same RecordingView serves as both view arguments, and the prompt has no scripted
        // answers. The run therefore shows no window.
        RunRename(ThePreviewArray(), int(count), RunOrigin::FromPreviewWindow, view, view, context);
        ASSERT_TRUE(exists(QStringLiteral("a 1.txt")));
    }
};

TEST_F(UndoWindowTest, UndoOfTheLastRunRestoresAndRebuildsTheList)
{
    renameTwo();
    ScriptedPrompt prompt({PromptAnswer::Ok});
    {
        // The window refuses to be closed by the user before its undo has run.
        frmUndo window(RenameState().undo, prompt, &mainList, settings);
        EXPECT_EQ(window.windowTitle(), QStringLiteral(" Undo Changes"));
        // A close event sent straight to the window; ignoring it is what keeps the window open.
        QCloseEvent close;
        QApplication::sendEvent(&window, &close);
        EXPECT_FALSE(close.isAccepted());
    }
    // Two prompts are recorded: the scripted Ok answers the question, and the completion message
    // follows it.
    EXPECT_TRUE(UndoLastRun(prompt, UndoWindowFor(prompt, &mainList, settings, nullptr)));
    ASSERT_EQ(prompt.asked.size(), 2u);
    EXPECT_EQ(prompt.asked[0].text, QStringLiteral("Undo changes of 2 item(s)?"));
    EXPECT_EQ(prompt.asked[1].text, QStringLiteral("Undo process has been completed successfully!"));
    EXPECT_EQ(prompt.asked[1].caption, QStringLiteral("Undo Changes"));
    EXPECT_TRUE(exists(QStringLiteral("a_1.txt")));
    EXPECT_TRUE(exists(QStringLiteral("b_2.txt")));
    EXPECT_FALSE(RenameState().undoEnabled);
    // After the undo, the main list is rebuilt with the restored names in their order.
    std::vector<QString> names;
    mainList.itemList().forEachItem([&](const QString&, const QString& name, bool) { names.push_back(name); });
    EXPECT_EQ(names, (std::vector<QString>{QStringLiteral("a_1.txt"), QStringLiteral("b_2.txt")}));
}

TEST_F(UndoWindowTest, RestoreFromTheRecoveryFileAfterARestart)
{
    renameTwo();
    // The undo data is written to the recovery file before restart(). OfferRecoveryFileAtStart
    // must then find that file and enable undo from it.
    ASSERT_TRUE(SaveUndoToFile());
    restart();
    ASSERT_TRUE(OfferRecoveryFileAtStart());
    EXPECT_TRUE(RenameState().undoEnabled);
    ScriptedPrompt prompt({PromptAnswer::Ok});
    // No main list is passed for this undo, unlike the undo of the last run.
    EXPECT_TRUE(UndoLastRun(prompt, UndoWindowFor(prompt, nullptr, settings, nullptr)));
    ASSERT_EQ(prompt.asked.size(), 2u);
    EXPECT_TRUE(prompt.asked[0].text.startsWith(
        QStringLiteral("You have asked to restore names using Disaster Recovery data.")));
    EXPECT_EQ(prompt.asked[1].text, QStringLiteral("Undo process has been completed successfully!"));
    EXPECT_TRUE(exists(QStringLiteral("a_1.txt")));
    EXPECT_TRUE(exists(QStringLiteral("b_2.txt")));
    // A successful restore clears the recovery flag and deletes the recovery file.
    EXPECT_FALSE(RenameState().UndoFromRecoveryFile);
    EXPECT_FALSE(platform::PathExists(RecoveryFilePath()));
}

TEST_F(UndoWindowTest, CancellingTheRecoveryQuestionKeepsTheOffer)
{
    renameTwo();
    ASSERT_TRUE(SaveUndoToFile());
    restart();
    ASSERT_TRUE(OfferRecoveryFileAtStart());
    ScriptedPrompt prompt({PromptAnswer::Cancel});
    // Cancel returns false and leaves the flag, the file and the renamed "a 1.txt" as they were,
    // so the restore can still be offered later.
    EXPECT_FALSE(UndoLastRun(prompt, UndoWindowFor(prompt, nullptr, settings, nullptr)));
    EXPECT_TRUE(RenameState().UndoFromRecoveryFile);
    EXPECT_TRUE(platform::PathExists(RecoveryFilePath()));
    EXPECT_TRUE(exists(QStringLiteral("a 1.txt")));
}

} // namespace
