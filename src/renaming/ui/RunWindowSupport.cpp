/*
 * Sets a run window's stay-on-top flag and font from the settings, and centres a window in its
 * screen's available area.
 */
#include "renaming/ui/RunWindowSupport.h"

#include "base/Settings.h"
#include "ui/UserFont.h"

#include <QScreen>
#include <QWidget>

namespace quelt {

void PrepareRunWindow(QWidget* window, const Settings& settings)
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
    QRect frame = window->frameGeometry();
    const int x = verticalOnly ? frame.x() : area.x() + (area.width() - frame.width()) / 2;
    const int y = area.y() + (area.height() - frame.height()) / 2;
    // qMax keeps the top edge inside the area: a 900-pixel frame in a 700-pixel area at y 0 gets y
    // -100, moved to 0.
    window->move(x, qMax(area.y(), y));
}

} // namespace quelt
