// Shows the window kit on a real display, for scripts/screenshot and the test
// that runs it:
//   kit_showcase prompt    a question box through MessageBoxPrompt; prints the answer
//   kit_showcase balloon   a list with the user font and a rule-details balloon
//   kit_showcase ontop     the question box of "prompt" over an always-on-top window
#include "ui/BalloonTip.h"
#include "ui/MessageBoxPrompt.h"
#include "ui/UserFont.h"

#include "base/Settings.h"

#include <QApplication>
#include <QLabel>
#include <QStandardItemModel>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include <cstdio>

using namespace quelt;

namespace {

// The answer is printed by name, so a script reading stdout can tell which button was pressed. A
// value outside the list prints "?".
const char* AnswerName(PromptAnswer answer)
{
    switch (answer) {
    case PromptAnswer::Ok: return "Ok";
    case PromptAnswer::Cancel: return "Cancel";
    case PromptAnswer::Yes: return "Yes";
    case PromptAnswer::No: return "No";
    case PromptAnswer::Retry: return "Retry";
    case PromptAnswer::Abort: return "Abort";
    case PromptAnswer::Ignore: return "Ignore";
    }
    return "?";
}

int ShowPrompt()
{
    MessageBoxPrompt prompt;
    PromptRequest request;
    // The text keeps its CRLF breaks and angle-bracket parameters, the way the rules list shows a
    // rule.
    request.text = QStringLiteral("Remove selected rules?\r\n\r\nFind and replace text: <Find What=_> <Replace With= >");
    request.caption = QStringLiteral("Rules List");
    request.icon = PromptIcon::Question;
    request.buttons = PromptButtons::YesNoCancel;
    request.safeAnswer = PromptAnswer::Cancel;
    // ask blocks until the box is answered. The answer is printed, and the return value is always
    // 0.
    std::printf("%s\n", AnswerName(prompt.ask(request)));
    return 0;
}

int ShowBalloon(QApplication& app)
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("Kit showcase"));
    // Widgets created with `&window` as parent, and the layout, are deleted along with the window
    // on the stack.
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("Rules (user font, bold):"), &window));
    auto* rules = new QTreeView(&window);
    rules->setObjectName(QStringLiteral("lstRules"));
    // The model is owned by the view and has three columns, matching the three header labels.
    auto* model = new QStandardItemModel(0, 3, rules);
    model->setHorizontalHeaderLabels({QStringLiteral("Category"), QStringLiteral("Rule"), QStringLiteral("Comment")});
    const QList<QStringList> rows = {
        {QStringLiteral("Text"), QStringLiteral("Find and replace text: <Find What=_> <Replace With= >"), QString()},
        {QStringLiteral("Letters"), QStringLiteral("Change letter case: <Type=Title Case> <Apply To=Title>"),
         QStringLiteral("Übersicht ελληνικά 日本語")}};
    for (const QStringList& texts : rows) {
        QList<QStandardItem*> items;
        for (const QString& text : texts)
            items << new QStandardItem(text);
        // Only the first column of each row carries a check box, and it starts checked.
        items.front()->setCheckable(true);
        items.front()->setCheckState(Qt::Checked);
        model->appendRow(items);
    }
    rules->setModel(model);
    layout->addWidget(rules);
    // The tree is marked before ApplyUserFont runs on the window. The label calls style 700 bold.
    MarkUserFont(rules);
    Settings settings;
    settings.FontName = QStringLiteral("DejaVu Serif");
    settings.FontStyle = 700;
    ApplyUserFont(&window, settings);
    window.resize(640, 300);
    window.show();

    auto* tip = new BalloonTip(rules->viewport(), QStringLiteral("Rule Details:"));
    // The 200 ms delay lets the view lay out its rows before visualRect is read. Row 1, column 1
    // is the Letters rule cell.
    QTimer::singleShot(200, &window, [rules, tip] {
        const QRect row = rules->visualRect(rules->model()->index(1, 1));
        tip->showTip(QStringLiteral("Category: Letters\r\nRule: Change letter case\r\n\r\nParameters:\r\n"
                                    "    Type=Title Case\r\n    Apply To=Title\r\n\r\nComment: Übersicht"),
                     rules->viewport()->mapToGlobal(row.center()));
    });
    // Returns when the application's event loop quits.
    return app.exec();
}

} // namespace

// The on-top window is shown first. After 500 ms the question box opens over it, its result goes
// into `status`, and the application quits. `status` can be captured by reference because
// app.exec() blocks in this frame.
int ShowPromptOverAlwaysOnTopWindow(QApplication& app)
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("Always on top"));
    window.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    window.resize(900, 700);
    window.show();
    window.activateWindow();
    int status = 0;
    QTimer::singleShot(500, &window, [&app, &status] {
        status = ShowPrompt();
        app.quit();
    });
    app.exec();
    return status;
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // With no argument, `what` is empty and falls through to the usage message.
    const QString what = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (what == QLatin1String("prompt"))
        return ShowPrompt();
    if (what == QLatin1String("balloon"))
        return ShowBalloon(app);
    if (what == QLatin1String("ontop"))
        return ShowPromptOverAlwaysOnTopWindow(app);
    // An unknown or missing mode prints the usage and exits with 2.
    std::fputs("usage: kit_showcase prompt|balloon|ontop\n", stderr);
    return 2;
}
