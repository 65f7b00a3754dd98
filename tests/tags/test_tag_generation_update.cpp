// Writing generated tags: existing fields that were not generated keep their
// values, the clear options, counters, log lines, the stop question and the
// closing message.

#include "TagsTestSupport.h"
#include "metadata/General.h"
#include "metadata/ID3v1.h"
#include "metadata/ID3v2.h"
#include "tags/TagGenerationUpdate.h"

namespace quelt {
namespace {

// Every test writes rows built by Row through UpdateTags with the same sink, meter and run
// control.
class TagGenerationUpdate : public test::TagsTest {
protected:
    // Index 0 of each text array is the title, as the TIT2 and v1 title checks show; the v1 track
    // and genre travel as numbers.
    GeneratedTags Row(const QString& path)
    {
        GeneratedTags row;
        row.path = path;
        row.v1Texts[0] = QStringLiteral("Gen title");
        row.v2Texts[0] = QStringLiteral("Gen title 2");
        row.v1Track = 9;
        row.v1Genre = 17;
        return row;
    }
    NullProgressSink sink;
    ProgressMeter meter{sink, 0};
    RunControl control;
};

TEST_F(TagGenerationUpdate, GeneratedFieldsReplaceAndOthersKeepTheirValues)
{
    const QString path = song(QStringLiteral("v23_latin1.mp3"));
    const ID3v2Tag before = ReadID3v2(path);
    ScriptedPrompt prompt;
    // One checked flag per row; the empty braces leave the clear options at their defaults.
    const TagGenerationOutcome outcome = UpdateTags({Row(path)}, {true}, {}, prompt, meter, control);
    EXPECT_EQ(outcome.updated, 1);
    EXPECT_EQ(outcome.failed, 0);
    EXPECT_TRUE(prompt.asked.empty());
    const ID3v2Tag v2 = ReadID3v2(path);
    EXPECT_EQ(GetFrameText(v2, QStringLiteral("TIT2")), QStringLiteral("Gen title 2"));
    // The artist was not generated, so it keeps the value it had before.
    EXPECT_EQ(GetFrameText(v2, QStringLiteral("TPE1")), GetFrameText(before, QStringLiteral("TPE1")));
    const ID3v1Tag v1 = ReadID3v1(path);
    EXPECT_EQ(v1.title, QStringLiteral("Gen title"));
    EXPECT_EQ(v1.track, 9);
    EXPECT_EQ(v1.genre, 17);
    EXPECT_TRUE(logTexts().contains(QStringLiteral("INFO ID3 tag of \"") + path + QStringLiteral("\" successfully updated.")));
    EXPECT_EQ(outcome.summary(),
              QStringLiteral("Total tags updated: 1\n\nTags updated successfully: 1 files\nFailed to update: 0 files"));
}

TEST_F(TagGenerationUpdate, ClearOptionsEmptyTheOtherFields)
{
    const QString path = song(QStringLiteral("v23_latin1.mp3"));
    ScriptedPrompt prompt;
    // With both clear options on, fields that were not generated are emptied in both tags.
    UpdateTags({Row(path)}, {true}, {true, true}, prompt, meter, control);
    const ID3v2Tag v2 = ReadID3v2(path);
    EXPECT_EQ(GetFrameText(v2, QStringLiteral("TIT2")), QStringLiteral("Gen title 2"));
    EXPECT_TRUE(GetFrameText(v2, QStringLiteral("TPE1")).isEmpty());
    EXPECT_TRUE(ReadID3v1(path).artist.isEmpty());
}

TEST_F(TagGenerationUpdate, MissingAndNonMP3FilesFailWithTheirLinesAndTheMessage)
{
    const QString good = song(QStringLiteral("audio.mp3"));
    const QString text = file(QStringLiteral("text.mp3"));
    test::SetFileContents(text, "no audio");
    const QString gone = file(QStringLiteral("gone.mp3"));
    const QString skipped = song(QStringLiteral("audio.mp3"), QStringLiteral("skipped.mp3"));
    const QByteArray skippedBefore = test::FileContents(skipped);
    ScriptedPrompt prompt;
    const TagGenerationOutcome outcome =
        UpdateTags({Row(good), Row(text), Row(gone), Row(skipped)}, {true, true, true, false}, {}, prompt, meter, control);
    // Three rows are checked: the good one is updated, and the text and missing files fail.
    EXPECT_EQ(outcome.checkedRows, 3);
    EXPECT_EQ(outcome.updated, 1);
    EXPECT_EQ(outcome.failed, 2);
    EXPECT_EQ(test::FileContents(text), QByteArray("no audio"));
    EXPECT_EQ(test::FileContents(skipped), skippedBefore);
    ASSERT_EQ(prompt.asked.size(), 1u);
    EXPECT_EQ(prompt.asked[0].text, QStringLiteral("Update process completed with errors...\n\n2 tag/s could not be updated!"));
    EXPECT_EQ(prompt.asked[0].caption, QStringLiteral("Tag Generating Wizard"));
    const QStringList log = logTexts();
    EXPECT_TRUE(log.contains(QStringLiteral("ERROR Unable to update ID3 tag of \"") + text + QStringLiteral("\" (Error #321)")));
    EXPECT_TRUE(log.contains(QStringLiteral("ERROR Unable to update ID3 tag of \"") + gone + QStringLiteral("\" (Error #53)")));
}

// A host whose Stop button is pressed while the first row is written.
class StopHost : public ProgressSink {
public:
    // Requests a stop each time the run yields.
    explicit StopHost(RunControl& c) : control(c) {}
    void yield() override { control.requestStop(); }
    RunControl& control;
};

TEST_F(TagGenerationUpdate, StopAsksAndOkAbortsWhileCancelGoesOn)
{
    std::vector<GeneratedTags> rows;
    for (int i = 0; i < 3; ++i)
        rows.push_back(Row(song(QStringLiteral("audio.mp3"), QStringLiteral("s%1.mp3").arg(i))));
    StopHost host(control);
    ProgressMeter stopping(host, -1);
    // A stop question comes while each of the three rows is written; Cancel each time lets the run
    // go on.
    ScriptedPrompt goOn({PromptAnswer::Cancel, PromptAnswer::Cancel, PromptAnswer::Cancel});
    const TagGenerationOutcome all = UpdateTags(rows, {true, true, true}, {}, goOn, stopping, control);
    EXPECT_FALSE(all.aborted);
    EXPECT_EQ(all.updated, 3);
    ASSERT_EQ(goOn.asked.size(), 3u);
    EXPECT_EQ(goOn.asked[0].text, QStringLiteral("Stop updating tags?"));
    EXPECT_EQ(goOn.asked[0].buttons, PromptButtons::OkCancel);

    ScriptedPrompt stop({PromptAnswer::Ok});
    // Ok to the first question aborts after one row, and the second message is the abort summary.
    const TagGenerationOutcome aborted = UpdateTags(rows, {true, true, true}, {}, stop, stopping, control);
    EXPECT_TRUE(aborted.aborted);
    EXPECT_EQ(aborted.updated, 1);
    ASSERT_EQ(stop.asked.size(), 2u);
    EXPECT_EQ(stop.asked[1].text, QStringLiteral("Update process aborted! 1 of 3 file/s updated."));
    EXPECT_FALSE(control.running);
}

} // namespace
} // namespace quelt
