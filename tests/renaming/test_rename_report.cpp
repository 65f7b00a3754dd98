/*
 * Checks how a failed rename is explained and reported. ExplainFailure turns an error code and a
 * folders flag, or a whole RenameFailure, into an error line, a solution and a reason.
 * SummarizeReport and FormatReportText turn a RenameResult into totals and report text. Table rows
 * feed parameterized tests, with quelt::test::ByLabel passed as gtest's parameter-name generator.
 */
#include "renaming/RenameReport.h"

#include "RowName.h"

#include <gtest/gtest.h>

using namespace quelt;

namespace {

// One expected explanation. solutionStart is only a prefix, since the test checks the start of the
// solution and not all of it, and folders is the flag handed to ExplainFailure.
struct ExplanationRow {
    const char* label;
    int code;
    bool folders;
    const char* error;
    const char* solutionStart;
};

// Codes 52, 68 and 71 expect the same error wording apart from the number. Code 5, which has no
// row of its own, expects the generic unknown-error text.
const ExplanationRow ExplanationRows[] = {
    {"file not found", 53, false, "The file cannot be found (error #53)", "Make sure the file exists"},
    {"folder not found", 76, true, "The folder cannot be found (error #76)", "Make sure the folder exists"},
    {"write protected", 75, false, "Cannot access file (error #75)", "Remove write protection"},
    {"access denied", 70, false, "Access denied (error #70)", "Edit the file's security properties"},
    {"device I/O error", 57, false, "Device I/O error (error #57)", "Make sure the target device is working"},
    {"folder name already exists", 58, true, "File name already exists (error #58)",
     "Modify the rule set to generate a different name or move the conflicting folder to other location and try again."},
    {"device unavailable 52", 52, false, "Device unavailable (error #52)", "Make sure the target device is online"},
    {"device unavailable 68", 68, false, "Device unavailable (error #68)", "Make sure the target device is online"},
    {"device unavailable 71", 71, false, "Device unavailable (error #71)", "Make sure the target device is online"},
    {"out of memory", 31001, false, "Out of memory (error #31001)", "Free enough memory"},
    {"unknown code", 5, false, "Unknown error (error #5)", "Please report this error and supply "},
};

class ExplanationByCodeClass : public ::testing::TestWithParam<ExplanationRow> {};

} // namespace

TEST_P(ExplanationByCodeClass, GivesErrorSolutionAndReason)
{
    const ExplanationRow& c = GetParam();
    // Only the code and the folders flag go in here, so no system cause is available to the
    // reason.
    const FailureExplanation e = ExplainFailure(c.code, c.folders);
    EXPECT_EQ(e.error, QString::fromUtf8(c.error));
    EXPECT_TRUE(e.solution.startsWith(QString::fromUtf8(c.solutionStart))) << e.solution.toStdString();
    EXPECT_FALSE(e.reason.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(RenameReport, ExplanationByCodeClass, ::testing::ValuesIn(ExplanationRows),
                         quelt::test::ByLabel());

TEST(RenameReport, UnknownCodeSolutionAsksForTheTaskDetails)
{
    // Code 1 is unknown too. Besides the fixed closing words, the solution must contain no '@', so
    // it cannot name a mail address.
    EXPECT_TRUE(ExplainFailure(1, false).solution.endsWith(
        QStringLiteral(" and supply the error code, system details and a description of the renaming task you tried to accomplish.")));
    // The program has no support address to name.
    EXPECT_FALSE(ExplainFailure(1, false).solution.contains(u'@'));
}

TEST(RenameReport, TotalsCountProcessedItemsOnly)
{
    RenameResult result;
    result.renamedCount = 4;
    result.failedCount = 1;
    // totalSelected comes from the counts, not from failures: 4 renamed plus 1 failed gives 5,
    // even though failures holds ten entries and nine of them are default-constructed.
    result.failures.resize(10);
    // The fields run folder, name, code, time, date, cause. The report joins folder and name into
    // "/music/a.mp3", and code 58 keeps its own reason rather than the cause "File exists".
    result.failures[0] = {QStringLiteral("/music/"), QStringLiteral("a.mp3"), 58, QStringLiteral("10:00:00"),
                          QStringLiteral("12/11/26"), QStringLiteral("File exists")};
    const ReportSummary s = SummarizeReport(result, false);
    EXPECT_EQ(s.totalSelected, 5);
    EXPECT_FALSE(s.success);
    EXPECT_EQ(s.resultLine, QStringLiteral("The renaming process has been completed with errors!"));
    EXPECT_EQ(s.typeOfItems, QStringLiteral("Files"));

    const QString text = FormatReportText(result, false);
    EXPECT_TRUE(text.contains(QStringLiteral("/music/a.mp3")));
    EXPECT_TRUE(text.contains(QStringLiteral("File name already exists (error #58)")));
    EXPECT_EQ(text.count(QStringLiteral("Error: ")), 1) << "only recorded failures are listed";
    EXPECT_TRUE(text.contains(QStringLiteral("Reason: The generated new name already exists")))
        << "a code with one cause keeps its own reason";

    // The braces give failures, renamedCount and failedCount. No failures with 3 renamed counts as
    // success, and the true flag switches the item type to Folders.
    const ReportSummary clean = SummarizeReport(RenameResult{{}, 3, 0}, true);
    EXPECT_TRUE(clean.success);
    EXPECT_EQ(clean.typeOfItems, QStringLiteral("Folders"));
    EXPECT_EQ(clean.resultLine, QStringLiteral("The renaming process has been successfully completed!"));
}

// Code 75 and unknown codes stand for several system errors: the report names the
// one the system gave instead of guessing.
namespace {

struct ReasonRow {
    const char* label;
    int code;
    const char* cause;
    const char* reason;
};

// Code 75 with a cause reports that cause with a period added, and falls back to its
// write-protection text when the cause is empty. Unknown code 51 also takes the cause, while code
// 53 ignores it.
const ReasonRow ReasonRows[] = {
    {"write protected with the system cause", 75, "File name too long", "File name too long."},
    {"write protected without a cause", 75, "", "The target file is write protected or being used/locked by another program."},
    {"unknown code with the system cause", 51, "Too many levels of symbolic links", "Too many levels of symbolic links."},
    {"file not found keeps its own reason", 53, "File not found!",
     "The file has been deleted from disk, moved to another location or renamed."},
};

class ReasonIsTheSystemCauseWhereTheCodeHasSeveral : public ::testing::TestWithParam<ReasonRow> {};

} // namespace

TEST_P(ReasonIsTheSystemCauseWhereTheCodeHasSeveral, InTheExplanationAndTheReport)
{
    const ReasonRow& c = GetParam();
    RenameFailure failure{QStringLiteral("/d/"), QStringLiteral("a"), c.code, {}, {}, QString::fromUtf8(c.cause)};
    // The same reason must come out of the RenameFailure overload and out of the report, on a line
    // starting with two spaces and "Reason: ".
    EXPECT_EQ(ExplainFailure(failure, false).reason, QString::fromUtf8(c.reason));
    RenameResult result{{failure}, 0, 1};
    EXPECT_TRUE(FormatReportText(result, false).contains(QStringLiteral("  Reason: ") + QString::fromUtf8(c.reason)));
}

INSTANTIATE_TEST_SUITE_P(RenameReport, ReasonIsTheSystemCauseWhereTheCodeHasSeveral, ::testing::ValuesIn(ReasonRows),
                         quelt::test::ByLabel());
