/*
 * Builds a frameless, modal splash panel holding the program icon, the title in bold at 1.6 times
 * the default point size, and a subtitle. Each time the window is shown it centres itself on the
 * screen's available area and schedules its own accept after SplashTime milliseconds. Any mouse
 * press or key press accepts it sooner.
 */
#include "app/ui/frmSplash.h"

#include "base/Settings.h"
#include "ui/ProgramIcon.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace quelt {

frmSplash::frmSplash(QWidget* parent) : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    // Not the program title: a search for the main window by its title must not find the splash.
    setWindowTitle(QStringLiteral("Quelt is starting"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* panel = new QFrame;
    panel->setFrameShape(QFrame::Box);
    panel->setLineWidth(1);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(32, 24, 32, 24);
    layout->setSpacing(12);
    auto* icon = new QLabel;
    icon->setObjectName(QStringLiteral("imgIcon"));
    icon->setPixmap(ProgramIcon().pixmap(IconSize, IconSize));
    icon->setAlignment(Qt::AlignCenter);
    auto* title = new QLabel(ProgramTitle);
    title->setObjectName(QStringLiteral("lblTitle"));
    QFont big = title->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    title->setFont(big);
    title->setAlignment(Qt::AlignCenter);
    auto* subtitle = new QLabel(QStringLiteral("Renames many files and folders at once"));
    subtitle->setAlignment(Qt::AlignCenter);
    layout->addWidget(icon);
    layout->addWidget(title);
    layout->addWidget(subtitle);
    outer->addWidget(panel);
    setModal(true);
}

void frmSplash::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (const QScreen* s = screen()) {
        const QRect area = s->availableGeometry();
        // Puts the window's centre on the centre of the available area. For example, a 400×300
        // window on an area centred at (960, 520) moves to about (760, 370).
        move(area.center() - rect().center());
    }
    // The timer targets this dialog, so it does not fire once the dialog is destroyed. Each show
    // schedules a new one.
    QTimer::singleShot(SplashTime, this, &QDialog::accept);
}

void frmSplash::mousePressEvent(QMouseEvent* event)
{
    (void)event;
    accept();
}

void frmSplash::keyPressEvent(QKeyEvent* event)
{
    (void)event;
    accept();
}

} // namespace quelt
