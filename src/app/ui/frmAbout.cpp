/*
 * Builds the about dialog as one vertical column: the program title, enlarged and bold, a one-line
 * subtitle, a wrapped disclaimer between two blank lines, and an OK button that accepts the
 * dialog. PrepareWindow runs last, after every child is in the layout.
 */
#include "app/ui/frmAbout.h"

#include "base/Settings.h"
#include "ui/WindowPreparation.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace quelt {

namespace {

// Width of the disclaimer in average characters: with a 7-pixel average character the label is at
// least 420 pixels wide, so the wrapped text cannot shrink to a narrow column.
constexpr int TextWidthChars = 60;

} // namespace

frmAbout::frmAbout(const Settings& settings, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral(" About Quelt"));
    auto* title = new QLabel(ProgramTitle);
    title->setObjectName(QStringLiteral("lblTitle"));
    QFont big = title->font();
    big.setBold(true);
    // The title is 1.6 times the label's own point size, so a 9-point font becomes 14.4 points.
    big.setPointSizeF(big.pointSizeF() * 1.6);
    title->setFont(big);
    title->setAlignment(Qt::AlignCenter);

    auto* subtitle = new QLabel(QStringLiteral("Renames many files and folders at once, by rules you compose."));
    subtitle->setAlignment(Qt::AlignCenter);
    subtitle->setWordWrap(true);

    auto* disclaimer = new QLabel(QStringLiteral(
        "This program is provided as it is, without warranty of any kind. Renaming changes the names of your "
        "files and folders: look at the preview before you rename, and keep copies of what you cannot lose. "
        "Every run is recorded so that it can be undone, but no undo can restore what other programs changed "
        "in between."));
    disclaimer->setObjectName(QStringLiteral("lblDisclaimer"));
    disclaimer->setWordWrap(true);
    disclaimer->setMinimumWidth(fontMetrics().averageCharWidth() * TextWidthChars);

    auto* ok = new QPushButton(QStringLiteral("&OK"));
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    // The button is half again its natural height. Integer arithmetic rounds down, so a height of
    // 24 becomes 36 and 25 becomes 37.
    ok->setMinimumHeight(ok->sizeHint().height() * 3 / 2);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(subtitle);
    layout->addSpacing(fontMetrics().lineSpacing());
    layout->addWidget(disclaimer);
    layout->addSpacing(fontMetrics().lineSpacing());
    layout->addWidget(ok);
    PrepareWindow(this, settings);
}

} // namespace quelt
