// The rule examples of the user manual run through the preview engine, so the
// manual cannot drift from the program.
#include "TestSupport.h"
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
    QString filePath;   // a text file the rules read, as the manual names it (or empty)
    QStringList fileLines;
    QStringList rules;
    QStringList before;
    QStringList after;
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
        "<table class=\"example\">\\s*(?:<tr><th>File (.*?)</th><td>(.*?)</td></tr>\\s*)?"
        "<tr><th>Rules</th><td>(.*?)</td></tr>\\s*<tr><th>Before</th><td>(.*?)</td></tr>"
        "\\s*<tr><th>After</th><td>(.*?)</td></tr>\\s*</table>"),
        QRegularExpression::DotMatchesEverythingOption);
    for (const QString& name : QDir(HelpFolder).entryList({QStringLiteral("*.html")}, QDir::Files)) {
        QFile file(HelpFolder + name);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString page = QString::fromUtf8(file.readAll());
        for (auto match = table.globalMatch(page); match.hasNext();) {
            const auto m = match.next();
            found.push_back({name, Unescape(m.captured(1)), m.captured(1).isEmpty() ? QStringList() : Cells(m.captured(2)),
                             Cells(m.captured(3)), Cells(m.captured(4)), Cells(m.captured(5))});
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
        for (const QString& before : example.before) {
            const auto item = std::find_if(items.begin(), items.begin() + example.before.size(),
                                           [&before](const PreviewItem& i) { return i.oldName == before; });
            names << (item == items.begin() + example.before.size() ? QStringLiteral("(missing)") : item->newName);
        }
        EXPECT_EQ(names.join(u'|').toStdString(), example.after.join(u'|').toStdString());
    }
    for (const RuleSpec& rule : Catalogue())
        EXPECT_TRUE(ruleNames.contains(rule.name.toString())) << rule.name.toString().toStdString();
    AppSettings() = saved;
}

} // namespace
