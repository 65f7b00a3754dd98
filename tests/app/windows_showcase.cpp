// Shows one of the small windows on a real display, for scripts/screenshot:
//   windows_showcase editor        the rule editor adding a rule
//   windows_showcase editor-long   the rule editor on the rule with the longest
//                                  description, its balloon shown, and the longest rule line
//   windows_showcase numbering     the rule editor editing an auto-number rule
//   windows_showcase options [N]   the options window on tab N
//   windows_showcase tip | about | update
//   windows_showcase help [PAGE]   the help window
#include "app/HelpFiles.h"
#include "app/ui/frmAbout.h"
#include "app/ui/frmHelp.h"
#include "app/ui/frmOptions.h"
#include "app/ui/frmTip.h"
#include "app/ui/frmUpdateCheck.h"
#include "base/Settings.h"
#include "engine/RuleCatalogue.h"
#include "rules/ui/frmRuleEditor.h"
#include "ui/BalloonTip.h"
#include "ui/MessageBoxPrompt.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>
#include <QTreeView>

using namespace quelt;

namespace {

// Loads the rule's default parameters into an editor table and renders the rule line they produce;
// the long-editor mode uses its length to find the widest rule.
QString DefaultLine(const RuleSpec& rule)
{
    EditorParamTable table;
    LoadCategoryParams(rule.category, rule.name, table);
    return PreviewRule(table.ruleTemplate, CreateParamsList(table));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // With no argument the rule editor in Add mode is shown.
    const QString what = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("editor");
    Settings& settings = AppSettings();
    MessageBoxPrompt prompt(nullptr);

    // 'editor' and 'editor-long' both start with 'editor'. Only 'numbering' opens the editor in
    // Edit mode.
    if (what.startsWith(QLatin1String("editor")) || what == QLatin1String("numbering")) {
        auto* editor = new frmRuleEditor(what == QLatin1String("numbering") ? frmRuleEditor::Mode::Edit
                                                                           : frmRuleEditor::Mode::Add,
                                         settings, {false, QDir::homePath(), {}});
        if (what == QLatin1String("numbering")) {
            editor->loadRule({QStringLiteral("Auto Numbering"),
                              QStringLiteral("Insert auto-number at edge of title: <Numbering Type=Alphabetical> "
                                             "<Start With=C> <Increment By=1> <Minimum Width=2> "
                                             "<Reset on Path Change=True> <Insert Where=Start>"),
                              QStringLiteral("letters before the name"), true});
        }
        if (what == QLatin1String("editor-long")) {
            // The rule whose parameter has the longest description, and the longest rule line.
            const RuleSpec* longest = nullptr;
            int row = 0;
            qsizetype length = 0;
            const RuleSpec* widest = nullptr;
            for (const RuleSpec& rule : Catalogue()) {
                for (std::size_t i = 0; i < rule.params.size(); ++i) {
                    if (rule.params[i].description.size() > length) {
                        length = rule.params[i].description.size();
                        longest = &rule;
                        row = int(i);
                    }
                }
                if (!widest || DefaultLine(rule).size() > DefaultLine(*widest).size())
                    widest = &rule;
            }
            // The editor shows the widest rule, while the balloon below shows the longest
            // description.
            editor->loadRule({widest->category.toString(), DefaultLine(*widest), QString(), true});
            // Deferred by 600 ms so the editor is already shown when the parameter view and its
            // balloon are looked up. The balloon is anchored at the centre of the view's first
            // row.
            QTimer::singleShot(600, editor, [editor, longest, row] {
                auto* view = editor->findChild<QTreeView*>(QStringLiteral("lvwParams"));
                auto* tip = editor->findChild<BalloonTip*>();
                const QRect rect = view->visualRect(view->model()->index(0, 0));
                tip->showTip(longest->params[std::size_t(row)].description.toString(),
                             view->viewport()->mapToGlobal(rect.center()));
            });
        }
        editor->show();
    } else if (what == QLatin1String("options")) {
        // An optional second argument picks the tab; a value that is not a number converts to 0,
        // the first tab.
        auto* options = new frmOptions(settings, prompt);
        if (argc > 2)
            options->findChild<QTabWidget*>()->setCurrentIndex(QString::fromLocal8Bit(argv[2]).toInt());
        options->show();
    } else if (what == QLatin1String("tip")) {
        (new frmTip(settings))->show();
    } else if (what == QLatin1String("about")) {
        (new frmAbout(settings))->show();
    } else if (what == QLatin1String("help")) {
        // An optional second argument names the page to open.
        auto* help = new frmHelp(HelpFolder());
        if (argc > 2)
            help->showPage(QString::fromLocal8Bit(argv[2]));
        help->show();
    } else if (what == QLatin1String("update")) {
        // The update URL is replaced before the window is created, so the shown check uses it
        // instead of the configured one.
        settings.UpdateURL = QStringLiteral("http://127.0.0.1:9/release.txt");
        (new frmUpdateCheck(settings, prompt))->show();
    }
    // The windows are never deleted; they last until the event loop ends.
    return app.exec();
}
