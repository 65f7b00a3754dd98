// The rule examples of the user manual run through the preview engine, so the
// manual cannot drift from the program.
#include "TestSupport.h"
#include "app/HelpFiles.h"
#include "renaming/RenamingTestSupport.h"
#include "base/ItemList.h"
#include "base/Settings.h"
#include "engine/PreviewEngine.h"
#include "engine/RuleCatalogue.h"
#include "support/QtTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

using namespace quelt;

namespace {

const QString HelpFolder = QStringLiteral(QUELT_SOURCE_DIR "/data/help/");

struct Example {
    QString page;
    QString autoNumberFormat; // the "Auto-number format" row: AutoNumberDuplicated (empty: off)
    QString filePath;   // a text file the rules read, as the manual names it (or empty)
    QStringList fileLines;
    QStringList rules;
    QStringList before;
    QStringList after;
    QStringList validation; // "OK" or "Failed" per item, when the example shows them
};

QString Unescape(QString text)
{
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return text;
}

QStringList Cells(const QString& cell)
{
    QStringList lines;
    for (QString line : cell.split(QStringLiteral("<br>"))) {
        line.remove(QStringLiteral("<code>"));
        line.remove(QStringLiteral("</code>"));
        lines << Unescape(line);
    }
    return lines;
}

std::vector<Example> Examples()
{
    std::vector<Example> found;
    static const QRegularExpression table(QStringLiteral(
        "<table class=\"example\">\\s*(?:<tr><th>Auto-number format</th><td>(.*?)</td></tr>\\s*)?"
        "(?:<tr><th>File (.*?)</th><td>(.*?)</td></tr>\\s*)?"
        "<tr><th>Rules</th><td>(.*?)</td></tr>\\s*<tr><th>Before</th><td>(.*?)</td></tr>"
        "\\s*<tr><th>After</th><td>(.*?)</td></tr>\\s*(?:<tr><th>Validation</th><td>(.*?)</td></tr>\\s*)?</table>"),
        QRegularExpression::DotMatchesEverythingOption);
    for (const QString& name : QDir(HelpFolder).entryList({QStringLiteral("*.html")}, QDir::Files)) {
        QFile file(HelpFolder + name);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString page = QString::fromUtf8(file.readAll());
        for (auto match = table.globalMatch(page); match.hasNext();) {
            const auto m = match.next();
            const QString format = m.captured(1).isEmpty() ? QString() : Cells(m.captured(1)).join(QString());
            found.push_back({name, format, Unescape(m.captured(2)),
                             m.captured(2).isEmpty() ? QStringList() : Cells(m.captured(3)), Cells(m.captured(4)),
                             Cells(m.captured(5)), Cells(m.captured(6)),
                             m.captured(7).isEmpty() ? QStringList() : Cells(m.captured(7))});
        }
    }
    return found;
}

TEST(HelpExamples, EveryRuleExampleGivesTheNamesTheManualShows)
{
    const Settings saved = AppSettings();
    AppSettings().AutoNumberDuplicated.clear();
    AppSettings().CaseSensitive = false;
    AppSettings().LongnameMode = false;
    AppSettings().ReplaceInvalidChars = false;
    AppSettings().EnableLogging = false;

    const std::vector<Example> examples = Examples();
    ASSERT_GE(examples.size(), 30u);
    QSet<QString> ruleNames;
    quelt::test::TempDir dir;
    for (const Example& example : examples) {
        SCOPED_TRACE((example.page + u' ' + example.rules.join(QStringLiteral(" | "))).toStdString());
        // The file the rules read is written here, and the rules read it from here.
        const QString file = dir.path() + QStringLiteral("example.txt");
        if (!example.filePath.isEmpty())
            quelt::test::WriteBytes(file.toStdString(),
                                    example.fileLines.join(QStringLiteral("\r\n")).toUtf8());
        AppSettings().AutoNumberDuplicated = example.autoNumberFormat;
        std::vector<RuleLine> rules;
        for (QString text : example.rules) {
            if (!example.filePath.isEmpty())
                text.replace(example.filePath, file);
            const RuleSpec* catalogued = FindRuleSpec(RuleName(text).trimmed());
            ASSERT_NE(catalogued, nullptr);
            ruleNames.insert(catalogued->name.toString());
            rules.push_back({catalogued->category.toString(), text, QString(), true});
        }
        ItemList list(ItemList::Shape::Flat);
        for (const QString& name : example.before)
            list.appendItem(dir.path(), name, true);
        PreviewArray items;
        quelt::test::RecordingSink sink;
        RunControl control;
        ASSERT_EQ(GeneratePreview(items, list, rules, sink, control), example.before.size());
        // Each item's new name, in the order of the names before (a sort reorders the array).
        QStringList names;
        QStringList validation;
        for (const QString& before : example.before) {
            const auto item = std::find_if(items.begin(), items.begin() + example.before.size(),
                                           [&before](const PreviewItem& i) { return i.oldName == before; });
            const bool missing = item == items.begin() + example.before.size();
            names << (missing ? QStringLiteral("(missing)") : item->newName);
            validation << (missing || !item->valid ? QStringLiteral("Failed") : QStringLiteral("OK"));
        }
        EXPECT_EQ(names.join(u'|').toStdString(), example.after.join(u'|').toStdString());
        if (!example.validation.isEmpty()) {
            EXPECT_EQ(validation.join(u'|').toStdString(), example.validation.join(u'|').toStdString());
        }
    }
    for (const RuleSpec& rule : Catalogue())
        EXPECT_TRUE(ruleNames.contains(rule.name.toString())) << rule.name.toString().toStdString();
    AppSettings() = saved;
}

// A page's source with its white space collapsed.
QString Page(const QString& name)
{
    QFile file(HelpFolder + name);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).simplified() : QString();
}

// What the manual says happens to a Failed row that the user checks and confirms:
// the run takes it to the name shown; a name the disk refuses fails in the run
// and is listed with its cause, and nothing is replaced.
class FailedRowsTheManualDescribes : public quelt::test::RenamingTest {};

TEST_F(FailedRowsTheManualDescribes, AreRenamedOnceConfirmedAndTheDiskStillRefusesWhatItCannotTake)
{
    const QString running = Page(QStringLiteral("running.html"));
    EXPECT_TRUE(running.contains(QStringLiteral("rows marked <i>Failed</i> start unchecked")));
    EXPECT_TRUE(running.contains(QStringLiteral("is renamed to the name shown once you confirm")));
    EXPECT_TRUE(running.contains(QStringLiteral("a name that is taken or too long then fails in the run")));

    for (const char* name : {"1.txt", "2.txt", "song.mp3"})
        makeFile(QString::fromUtf8(name));
    ItemList list(ItemList::Shape::Flat);
    for (const char* name : {"1.txt", "2.txt", "song.mp3"})
        list.appendItem(dir(), QString::fromUtf8(name), true);
    auto replace = [](const char* find, const char* with) {
        return RuleLine{QStringLiteral("Title & Extension"),
                        QStringLiteral("Find and replace text: <Find What=%1> <Replace With=%2> <Apply To=Title>")
                            .arg(QString::fromUtf8(find), QString::fromUtf8(with)),
                        QString(), true};
    };
    const std::vector<RuleLine> rules = {replace("1", "a"), replace("2", "a"), replace("song", "s%id3v1_artist%")};
    PreviewArray items;
    RunControl control;
    ASSERT_EQ(GeneratePreview(items, list, rules, view, control), 3);
    // "1.txt" and "2.txt" both become "a.txt"; "song.mp3" has no artist tag.
    EXPECT_TRUE(items[0].valid);
    EXPECT_EQ(items[1].reason, InvalidReason::SameNewName);
    EXPECT_EQ(items[2].reason, InvalidReason::NoValue);
    EXPECT_EQ(items[2].newName, QStringLiteral("s.mp3"));

    // The user checks every row and answers Yes: each checked row goes to the run.
    for (PreviewItem& item : items)
        item.selected = item.included = true;
    run(items);
    EXPECT_EQ(names(), (QStringList{"2.txt", "a.txt", "s.mp3"}));
    const RenameRunState& state = RenameState();
    EXPECT_EQ(state.result.renamedCount, 2);
    ASSERT_EQ(state.result.failures.size(), 1u);
    EXPECT_EQ(state.result.failures[0].name, QStringLiteral("2.txt"));
    EXPECT_EQ(state.result.failures[0].code, 58);
}

// The help window's search looks through every page: the page after the shown
// one that holds the words, the shown one last; nothing when no page does.
TEST(HelpSearch, FindsThePageThatHoldsTheWords)
{
    const QStringList pages = HelpPages(HelpFolder);
    ASSERT_GE(pages.size(), 6);
    EXPECT_EQ(pages.first(), QStringLiteral("index.html"));
    EXPECT_TRUE(pages.contains(QStringLiteral("terminal.html")));
    EXPECT_EQ(NextHelpPageWith(HelpFolder, QStringLiteral("index.html"), QStringLiteral("JQ -R")),
              QStringLiteral("terminal.html"));
    EXPECT_EQ(NextHelpPageWith(HelpFolder, QStringLiteral("terminal.html"), QStringLiteral("id3v1_artist")),
              QStringLiteral("variables.html"));
    EXPECT_EQ(NextHelpPageWith(HelpFolder, QStringLiteral("index.html"), QStringLiteral("Getting started")),
              QStringLiteral("index.html"));
    EXPECT_EQ(NextHelpPageWith(HelpFolder, QStringLiteral("index.html"), QStringLiteral("no such words anywhere")),
              QString());
    EXPECT_EQ(NextHelpPageWith(HelpFolder, QStringLiteral("index.html"), QStringLiteral("class=")), QString())
        << "markup is not text";
}

// The manual's start page leads to the terminal page, and the pages say where the
// settings are and what the list mode button reads.
TEST(HelpPages, SayWhatTheProgramDoes)
{
    const QString index = Page(QStringLiteral("index.html"));
    EXPECT_TRUE(index.contains(QStringLiteral("href=\"terminal.html\"")));
    EXPECT_TRUE(index.contains(QStringLiteral("reads <b>Rename</b>")));
    const QString options = Page(QStringLiteral("commandline.html"));
    EXPECT_FALSE(options.contains(QStringLiteral("program's folder")));
    EXPECT_TRUE(options.contains(QStringLiteral("QUELT_HOME")));
    EXPECT_TRUE(options.contains(QStringLiteral("~/.local/share/quelt/")));
    const QString terminal = Page(QStringLiteral("terminal.html"));
    for (const char* part : {"rules=", "--dry-run", "--json", "<code>reason</code>", "--verbose",
                             "N renamed, M failed, K skipped", "Exit status"})
        EXPECT_TRUE(terminal.contains(QString::fromUtf8(part))) << part;
}

} // namespace
