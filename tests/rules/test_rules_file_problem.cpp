// What a quick rename says about a rule file that gives no rules.
#include "rules/RuleListFile.h"

#include <gtest/gtest.h>

using namespace quelt;

namespace {

// One row for RulesFileProblem, which takes raw file bytes.
struct ProblemCase {
    const char* label;
    QByteArray bytes;
    const char* mentions; // nullptr: no problem
};

class RulesFileProblemTable : public ::testing::TestWithParam<ProblemCase> {};

TEST_P(RulesFileProblemTable, SaysWhichProblem)
{
    const ProblemCase& c = GetParam();
    const QString problem = RulesFileProblem(c.bytes);
    if (!c.mentions)
        EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
    else
        EXPECT_TRUE(problem.contains(QString::fromUtf8(c.mentions))) << problem.toStdString();
}

// One V2.1 rule in four lines: category, text, enabled and an empty comment.
const QByteArray OneRule = "Title & Extension\r\nChange case: <Case=Upper>\r\nTrue\r\n\r\n";

// Writes the BOM and then each QChar as two bytes in the chosen order. For example, '#' (0x0023)
// becomes 23 00 in little-endian order and 00 23 in big-endian order.
QByteArray Utf16(const QByteArray& bom, const QString& text, bool bigEndian)
{
    QByteArray out = bom;
    for (QChar c : text) {
        const char hi = char(c.unicode() >> 8);
        const char lo = char(c.unicode() & 0xFF);
        out += bigEndian ? QByteArray{&hi, 1} + QByteArray{&lo, 1} : QByteArray{&lo, 1} + QByteArray{&hi, 1};
    }
    return out;
}

// The good V2.1 content as text, so it can be re-encoded as UTF-16.
const QString V21Text = QStringLiteral("#QUELT_RULES_FILE_V2.1\r\n") + QString::fromUtf8(OneRule);

// A wrong first line is quoted back, and a long one is cut and ends in "...". UTF-16 is recognised
// with either byte-order mark and also without one. The UTF-32 sample needs its explicit size of 8
// because of its NUL bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, RulesFileProblemTable,
    ::testing::Values(
        ProblemCase{"Good", "#QUELT_RULES_FILE_V2.1\r\n" + OneRule, nullptr},
        ProblemCase{"GoodWithBom", "\xEF\xBB\xBF#QUELT_RULES_FILE_V2.1\n" + OneRule, nullptr},
        ProblemCase{"Empty", QByteArray(), "empty"},
        ProblemCase{"HeaderOnly", "#QUELT_RULES_FILE_V2.1\r\n", "no rules"},
        ProblemCase{"WrongHeader", "hello world\r\n" + OneRule, "first line is \"hello world\""},
        ProblemCase{"LongWrongHeaderIsCut", QByteArray(200, 'x') + "\n", "xxx...\""},
        ProblemCase{"OlderGeneration", "#QUELT_RULES_FILE\r\n" + OneRule, "older version"},
        ProblemCase{"CutInARule", "#QUELT_RULES_FILE_V2.1\r\nTitle & Extension\r\nChange case", "middle of a rule"},
        ProblemCase{"Utf16LittleEndian", Utf16("\xFF\xFE", V21Text, false), "UTF-16"},
        ProblemCase{"Utf16BigEndian", Utf16("\xFE\xFF", V21Text, true), "UTF-16"},
        ProblemCase{"Utf16WithoutMark", Utf16(QByteArray(), V21Text, false), "UTF-16"},
        ProblemCase{"Utf32", QByteArray("\xFF\xFE\x00\x00#\x00\x00\x00", 8), "UTF-32"}),
    [](const ::testing::TestParamInfo<ProblemCase>& info) { return std::string(info.param.label); });

} // namespace
