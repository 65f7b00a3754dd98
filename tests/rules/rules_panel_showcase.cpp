// Shows the rules panel with a few rules on a real display, for scripts/screenshot:
//   rules_panel_showcase           the panel, a rule selected, its details balloon
//   rules_panel_showcase add       the same with the rule editor open
//   rules_panel_showcase empty     the panel without rules
#include "rules/RulesList.h"
#include "rules/ui/RulesListModel.h"
#include "rules/ui/RulesPanel.h"
#include "ui/BalloonTip.h"
#include "ui/MessageBoxPrompt.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

using namespace quelt;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // argv[1] picks the variant; with no argument `what` is empty, matches neither "empty" nor
    // "add", and the default selection with its balloon is shown.
    const QString what = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    RulesList rules;
    // Four rules, the third switched off; the fourth has a comment in three scripts, so its
    // details show non-Latin text.
    rules.append({QStringLiteral("Title & Extension"),
                  QStringLiteral("Find and replace text: <Find What=_> <Replace With= > <Apply To=Title>"),
                  QStringLiteral("underscores to spaces"), true});
    rules.append({QStringLiteral("Letters"), QStringLiteral("Change capitalization: <Capitalization Type=Title Case> <Apply To=Title>"),
                  QString(), true});
    rules.append({QStringLiteral("Spaces"), QStringLiteral("Convert multiple spaces into one: <Apply To=Title>"),
                  QString(), false});
    rules.append({QStringLiteral("Auto Numbering"),
                  QStringLiteral("Insert auto-number at edge of title: <Numbering Type=Decimal> <Start With=1> "
                                 "<Increment By=1> <Minimum Width=2> <Reset on Path Change=True> <Insert Where=Start>"),
                  QStringLiteral("Übersicht ελληνικά 日本語"), true});

    if (what == QLatin1String("empty"))
        rules.clear();

    QWidget window;
    window.setWindowTitle(QStringLiteral("Rules panel"));
    MessageBoxPrompt prompt(&window);
    // The panel and the layout are parented to the window and go with it; the prompt lives on the
    // stack beside it.
    auto* panel = new RulesPanel(rules, prompt, &window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(panel);
    window.resize(760, 320);
    window.show();

    // With no rules there are no rows 1 and 3 to select or point at, so the event loop starts
    // without the timer.
    if (rules.empty())
        return app.exec();
    const bool adding = what == QLatin1String("add");
    // The 300 ms delay lets the window be shown and laid out before row geometry is read; the
    // timer is tied to the window.
    QTimer::singleShot(300, &window, [panel, adding] {
        QTreeView* view = panel->view();
        // Row 1 is the second rule, "Letters".
        view->setCurrentIndex(view->model()->index(1, 0));
        view->setFocus();
        if (adding) {
            // A zero-delay timer makes the click run after this lambda has returned and the
            // selection and focus are in place.
            QTimer::singleShot(0, panel, [panel] { panel->findChild<QPushButton*>(QStringLiteral("cmdAdd"))->click(); });
            return;
        }
        // Row 3, column 1 is a cell of the fourth rule; the balloon points at its centre mapped to
        // screen coordinates.
        const QRect row = view->visualRect(view->model()->index(3, 1));
        panel->findChild<BalloonTip*>()->showTip(RuleDetailsText(panel->model()->rules().at(3)),
                                                  view->viewport()->mapToGlobal(row.center()));
    });
    return app.exec();
}
