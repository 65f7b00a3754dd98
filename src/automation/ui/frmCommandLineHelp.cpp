/*
 * Builds the command-line help window from HelpText(): the standard information icon beside a
 * two-column grid of selectable plain-text labels, then an OK button. ShowCommandLineOptions picks
 * between this modal window and a plain text message depending on the concrete prompt type, so
 * both paths show the same text under the same caption.
 */
#include "automation/ui/frmCommandLineHelp.h"

#include "automation/CommandLine.h"
#include "ui/MessageBoxPrompt.h"
#include "base/PromptShortcuts.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace quelt {
namespace {

const QString Caption = QStringLiteral("Command Line Options");

QLabel* TextLabel(const QString& text)
{
    auto* label = new QLabel(text);
    // Plain text, so that characters such as < or & in the help text are shown literally and not
    // read as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

frmCommandLineHelp::frmCommandLineHelp(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCommandLineHelp"));
    setWindowTitle(Caption);
    auto* outer = new QHBoxLayout(this);
    auto* icon = new QLabel;
    const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation, nullptr, this).pixmap(size, size));
    outer->addWidget(icon, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(fontMetrics().averageCharWidth() * 3);
    // A line with a tab is a switch and its description; the others span both columns.
    int row = 0;
    for (const QString& line : HelpText().split(u'\n')) {
        const qsizetype tab = line.indexOf(u'\t');
        if (tab < 0) {
            grid->addWidget(TextLabel(line), row++, 0, 1, 2);
            continue;
        }
        grid->addWidget(TextLabel(line.left(tab)), row, 0);
        // Only the first tab splits the line. For example "/x<tab>  Does y" puts "/x" in column 0
        // and "Does y" in column 1, with trimmed() removing the spaces after the tab.
        grid->addWidget(TextLabel(line.mid(tab + 1).trimmed()), row++, 1);
    }
    grid->setColumnStretch(1, 1); // the long lines that span both columns widen the descriptions
    column->addLayout(grid);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("cmdOK"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    column->addWidget(buttons);
    outer->addLayout(column, 1);
}

void ShowCommandLineOptions(UserPrompt& prompt, QWidget* parent)
{
    // Only a MessageBoxPrompt gets the modal window; any other prompt receives the raw help text,
    // tabs included, through Inform.
    if (dynamic_cast<MessageBoxPrompt*>(&prompt)) {
        frmCommandLineHelp window(parent);
        window.exec();
        return;
    }
    Inform(prompt, HelpText(), Caption);
}

} // namespace quelt
