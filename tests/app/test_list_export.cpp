/*
 * Checks the text and HTML list exports against stored golden files and against properties of
 * their bytes. ExpectGolden compares an export with its file under the fixtures folder, first
 * rewriting that file when QUELT_UPDATE_GOLDEN is set, so an update run passes and later runs
 * compare against it. A parameterised suite runs a flat list, a tree list and an empty list
 * through both exports with a fixed footer. Further tests check that the text keeps raw name bytes
 * while the page escapes them, that writing replaces a file and leaves no file after a failure,
 * and that Python's HTML parser reads the page's cells back unchanged.
 */
#include "app/ListExport.h"

#include "TestSupport.h"
#include "base/ItemList.h"
#include "platform/NameCodec.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

using namespace quelt;
using quelt::test::ReadBytes;
using quelt::test::TempDir;
using quelt::test::WriteBytes;

namespace {

// Golden files live in tests/fixtures/export; QUELT_UPDATE_GOLDEN=1 rewrites them.
const QString GoldenFolder = QStringLiteral(QUELT_FIXTURES "/export/");

// When the variable is set the actual bytes are written first, so the comparison below passes and
// the new file becomes the reference. An empty golden file is treated as missing, and the
// assertion ends only this helper.
void ExpectGolden(const QByteArray& actual, const QString& name)
{
    const std::string path = (GoldenFolder + name).toStdString();
    if (qEnvironmentVariableIsSet("QUELT_UPDATE_GOLDEN")) {
        QDir().mkpath(GoldenFolder);
        WriteBytes(path, actual);
    }
    const QByteArray expected = ReadBytes(path);
    ASSERT_FALSE(expected.isEmpty()) << "missing golden file " << path;
    EXPECT_EQ(actual.toStdString(), expected.toStdString()) << name.toStdString();
}

// A fixed footer keeps the export bytes the same on every run, which the golden comparison needs.
const ExportFooter Footer{QStringLiteral("12/05/2026, 10:30:00"), QStringLiteral(" Vantelo (Quelt) v1.7.4 "),
                          QStringLiteral("https://quelt.org/")};

// Names a page must not take as markup, a byte that is not UTF-8, and other scripts.
ItemList FlatList()
{
    ItemList list(ItemList::Shape::Flat);
    list.appendItem(QStringLiteral("/music/Rock & Roll/"), QStringLiteral("a<b>&c.mp3"), true);
    list.appendItem(QStringLiteral("/music/"), platform::DecodeName("caf\xe9.txt"), false);
    list.appendItem(QStringLiteral("/docs/"), QStringLiteral("Übersicht ελληνικά 日本語 \"q\".doc"), true);
    return list;
}

ItemList TreeList()
{
    ItemList list(ItemList::Shape::Tree);
    list.appendItem(QStringLiteral("/a/"), QStringLiteral("one.txt"), true);
    list.appendItem(QStringLiteral("/a/"), QStringLiteral("two.txt"), false);
    list.appendItem(QStringLiteral("/b/c/"), QStringLiteral("three.txt"), true);
    return list;
}

// One export case: the name becomes the test's suffix, make builds the list, html chooses the page
// export over text, and golden names the reference file.
struct GoldenCase {
    const char* name;
    ItemList (*make)();
    bool html;
    const char* golden;
};

class ListExportGolden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(ListExportGolden, MatchesTheGoldenFile)
{
    const GoldenCase& c = GetParam();
    const ItemList list = c.make();
    const QByteArray out = c.html ? HtmlListExport(list, Footer) : TextListExport(list, Footer);
    ExpectGolden(out, QString::fromLatin1(c.golden));
    // Every line ends in CR LF.
    EXPECT_TRUE(out.endsWith("\r\n"));
    // Equal counts mean every line feed is preceded by a carriage return. Ending in CR LF also
    // means even the empty list produces at least one line.
    EXPECT_EQ(out.count("\n"), out.count("\r\n"));
}

ItemList EmptyFlat() { return ItemList(ItemList::Shape::Flat); }

// The generator names each instance after its case, such as
// Exports/ListExportGolden.MatchesTheGoldenFile/FlatHtml.
INSTANTIATE_TEST_SUITE_P(Exports, ListExportGolden,
                         ::testing::Values(GoldenCase{"FlatText", &FlatList, false, "flat.txt"},
                                           GoldenCase{"FlatHtml", &FlatList, true, "flat.htm"},
                                           GoldenCase{"TreeText", &TreeList, false, "tree.txt"},
                                           GoldenCase{"TreeHtml", &TreeList, true, "tree.htm"},
                                           GoldenCase{"EmptyText", &EmptyFlat, false, "empty.txt"},
                                           GoldenCase{"EmptyHtml", &EmptyFlat, true, "empty.htm"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The text export writes folder plus name with the original bytes and no escaping. The page
// escapes '<', '>' and '&', replaces the byte that is not valid UTF-8, and survives a UTF-8 round
// trip unchanged, which shows it is valid UTF-8.
TEST(ListExport, TextKeepsTheBytesOfANameAndThePageEscapesIt)
{
    const ItemList list = FlatList();
    const QByteArray text = TextListExport(list, Footer);
    EXPECT_TRUE(text.contains("/music/caf\xe9.txt\r\n"));
    EXPECT_TRUE(text.contains("/music/Rock & Roll/a<b>&c.mp3\r\n"));
    const QByteArray page = HtmlListExport(list, Footer);
    EXPECT_FALSE(page.contains("a<b>"));
    EXPECT_TRUE(page.contains("a&lt;b&gt;&amp;c.mp3"));
    EXPECT_TRUE(page.contains("caf\xef\xbf\xbd.txt")); // U+FFFD in UTF-8
    EXPECT_TRUE(QString::fromUtf8(page).toUtf8() == page);
}

// Writing over an existing file replaces its contents. A write into a missing folder fails and
// leaves no stray file behind, so the folder still holds only list.txt. The success message trims
// the spaces around the path.
TEST(ListExport, WriteReplacesTheFileAndAFailedWriteLeavesNothingBehind)
{
    TempDir dir;
    const QString path = dir.file(QStringLiteral("list.txt"));
    WriteBytes(path.toStdString(), "old\r\n");
    EXPECT_TRUE(WriteExportFile(path, "new\r\n"));
    EXPECT_EQ(ReadBytes(path.toStdString()), QByteArray("new\r\n"));
    EXPECT_FALSE(WriteExportFile(dir.file(QStringLiteral("missing/list.txt")), "x"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("list.txt")});
    EXPECT_EQ(ExportCreatedMessage(QStringLiteral(" /tmp/list.txt ")),
              QStringLiteral("File '/tmp/list.txt' created successfully!"));
}

// A real HTML parser reads every folder and name back as it is.
TEST(ListExport, PythonsHtmlParserReadsTheNamesBack)
{
    // Skipped rather than failed where python3 is not at this path.
    const QString python = QStringLiteral("/usr/bin/python3");
    if (!QFile::exists(python))
        GTEST_SKIP() << "no /usr/bin/python3";
    TempDir dir;
    const QString page = dir.file(QStringLiteral("list.htm"));
    ASSERT_TRUE(WriteExportFile(page, HtmlListExport(FlatList(), Footer)));
    // The script gathers the text inside each td, with character references decoded, and prints
    // every cell from the third on, one per line.
    const char* script = R"(
import sys
from html.parser import HTMLParser
class Cells(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.depth = 0; self.cells = []; self.text = None
    def handle_starttag(self, tag, attrs):
        if tag == 'td': self.text = ''
    def handle_endtag(self, tag):
        if tag == 'td': self.cells.append(self.text); self.text = None
    def handle_data(self, data):
        if self.text is not None: self.text += data
p = Cells()
p.feed(open(sys.argv[1], encoding='utf-8').read())
sys.stdout.buffer.write('\n'.join(p.cells[2:]).encode('utf-8'))
)";
    QProcess process;
    process.start(python, {QStringLiteral("-c"), QString::fromUtf8(script), page});
    // Waits up to 20 seconds before treating the run as failed.
    ASSERT_TRUE(process.waitForFinished(20000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    const QStringList cells = QString::fromUtf8(process.readAllStandardOutput()).split(u'\n');
    // Cells come in folder and name pairs, one pair per row. Escaped characters read back as
    // themselves, and the Latin-1 name reads back with U+FFFD.
    EXPECT_EQ(cells, (QStringList{QStringLiteral("/music/Rock & Roll/"), QStringLiteral("a<b>&c.mp3"),
                                  QStringLiteral("/music/"), QStringLiteral("caf\uFFFD.txt"), QStringLiteral("/docs/"),
                                  QStringLiteral("Übersicht ελληνικά 日本語 \"q\".doc")}));
}

} // namespace
