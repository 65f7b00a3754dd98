/*
 * Prepares windows as they load and places them on screen. PrepareWindow applies the stay-on-top
 * flag and the user font. The Centre functions move a window over its parent's window or to the
 * middle of its screen. DialogOwner picks the window a dialog should belong to. CentreWhenShown is
 * an event filter owned by the window it watches: it calls CentreOnParent on each Show event and,
 * when asked, removes and deletes itself after the first one.
 */
#include "ui/WindowPreparation.h"

#include "base/Settings.h"
#include "ui/UserFont.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>

namespace quelt {
namespace {

/// `frame` moved as little as needed to lie inside `area` (its top-left corner
/// inside when it is larger).
QPoint KeptInside(QRect frame, const QRect& area)
{
    // Right and bottom are pulled in first, then left and top, so the top-left side wins for an
    // oversized frame: with area x 0..99 and a frame from 50 that is 200 wide (right 249),
    // moveRight puts its left at -100 and moveLeft then brings it to 0.
    frame.moveRight(qMin(frame.right(), area.right()));
    frame.moveBottom(qMin(frame.bottom(), area.bottom()));
    frame.moveLeft(qMax(frame.left(), area.left()));
    frame.moveTop(qMax(frame.top(), area.top()));
    return frame.topLeft();
}

/// Centres the window it belongs to when the window is shown.
class CentreWhenShown : public QObject {
public:
    // Parenting to the window makes the window own the filter, so it is deleted along with the
    // window.
    CentreWhenShown(QWidget* window, bool firstTimeOnly) : QObject(window), firstTimeOnly_(firstTimeOnly)
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The parent check ignores Show events from any other object this filter might see.
        if (event->type() == QEvent::Show && watched == parent()) {
            CentreOnParent(static_cast<QWidget*>(watched));
            if (firstTimeOnly_) {
                watched->removeEventFilter(this);
                deleteLater();
            }
        }
        // Returning false lets the Show event go on to the window itself.
        return false;
    }

private:
    bool firstTimeOnly_;
};

bool IsOwnWindow(const QWidget* widget)
{
    const Qt::WindowType type = widget->windowType();
    // Hidden windows and other window types, such as tool windows or popups, are never chosen as
    // owners.
    return widget->isVisible() && (type == Qt::Window || type == Qt::Dialog);
}

} // namespace

QWidget* DialogOwner(QWidget* owner)
{
    if (owner)
        return owner->window();
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget* active = QApplication::activeWindow())
        return active;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (IsOwnWindow(window))
            return window;
    return nullptr;
}

void KeepAboveOwner(QWidget* dialog)
{
    const QWidget* owner = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
    if (owner && owner->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        dialog->setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

void PrepareWindow(QWidget* window, const Settings& settings)
{
    window->setWindowFlag(Qt::WindowStaysOnTopHint, settings.AlwaysOnTop);
    ApplyUserFont(window, settings);
}

void CentreOnScreen(QWidget* window, bool verticalOnly)
{
    const QScreen* screen = window->screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QRect frame = window->frameGeometry();
    // With verticalOnly the x position is kept as it is; otherwise, for a 1920-wide area at x 0
    // and an 800-wide frame, x becomes 560.
    const int x = verticalOnly ? frame.x() : area.x() + (area.width() - frame.width()) / 2;
    const int y = area.y() + (area.height() - frame.height()) / 2;
    // When the frame is taller than the area, y is negative, and qMax keeps the top edge on the
    // screen.
    window->move(x, qMax(area.y(), y));
}

void CentreOnParent(QWidget* window)
{
    const QWidget* parent = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    if (!parent || !parent->isVisible()) {
        CentreOnScreen(window);
        return;
    }
    QRect frame = window->frameGeometry();
    frame.moveCenter(parent->frameGeometry().center());
    const QScreen* screen = parent->screen();
    // Without a screen for the parent, the centred position is used unclamped.
    window->move(screen ? KeptInside(frame, screen->availableGeometry()) : frame.topLeft());
}

void CentreOnParentWhenShown(QWidget* window, bool firstTimeOnly)
{
    new CentreWhenShown(window, firstTimeOnly);
}

} // namespace quelt
