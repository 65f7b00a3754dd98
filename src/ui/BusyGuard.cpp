/*
 * Disables a window's controls, actions and shortcuts for as long as the guard lives, then enables
 * again exactly what it switched off. The constructor adds the actions of kept widgets to the keep
 * list. It walks the window's child widgets through disableTree, which only descends into
 * containers that hold a kept control. It then disables every enabled action and shortcut that is
 * not kept. The destructor enables the recorded widgets and commands through guarded pointers, so
 * ones destroyed in the meantime are skipped, and gives the focus back.
 */
#include "ui/BusyGuard.h"

#include <QAction>
#include <QShortcut>
#include <QWidget>

namespace quelt {
namespace {

// Only QAction and QShortcut are handled; any other object is left as it is.
void SetEnabled(QObject* object, bool on)
{
    if (auto* action = qobject_cast<QAction*>(object))
        action->setEnabled(on);
    else if (auto* shortcut = qobject_cast<QShortcut*>(object))
        shortcut->setEnabled(on);
}

bool IsEnabled(const QObject* object)
{
    if (auto* action = qobject_cast<const QAction*>(object))
        return action->isEnabled();
    if (auto* shortcut = qobject_cast<const QShortcut*>(object))
        return shortcut->isEnabled();
    // Objects of any other type count as disabled, so the constructor never records them.
    return false;
}

} // namespace

BusyGuard::BusyGuard(QWidget* window, const QList<QObject*>& keep) : keep_(keep)
{
    // Without a window nothing is disabled and the destructor has nothing to restore; only the
    // busy pointer applies.
    if (!window)
        return;
    // A kept button that shows an action stays usable only with its action.
    for (QObject* kept : keep)
        if (auto* control = qobject_cast<QWidget*>(kept))
            for (QAction* action : control->actions())
                keep_ << action;
    // Taken before anything is disabled, because disabling the focused widget moves the focus
    // elsewhere.
    focus_ = window->focusWidget();
    for (QObject* child : window->children())
        if (auto* widget = qobject_cast<QWidget*>(child); widget && !widget->isWindow())
            disableTree(widget);

    QList<QObject*> commands;
    for (QAction* action : window->findChildren<QAction*>())
        commands << action;
    for (QShortcut* shortcut : window->findChildren<QShortcut*>())
        commands << shortcut;
    // Actions a widget added to itself belong to it, not to the window.
    for (QAction* action : window->actions())
        if (!commands.contains(action))
            commands << action;
    for (QObject* command : commands) {
        // Commands that are off already are not recorded, so the destructor never enables what was
        // disabled before the guard.
        if (keep_.contains(command) || !IsEnabled(command))
            continue;
        SetEnabled(command, false);
        actions_ << command;
    }
}

BusyGuard::~BusyGuard()
{
    for (const QPointer<QWidget>& widget : widgets_)
        if (widget)
            widget->setEnabled(true);
    for (const QPointer<QObject>& command : actions_)
        if (command)
            SetEnabled(command, true);
    // The focus goes back only when the old widget can take it again and does not hold it already.
    if (focus_ && focus_->isEnabled() && focus_->isVisible() && focus_ != focus_->window()->focusWidget())
        focus_->setFocus(Qt::OtherFocusReason);
}

void BusyGuard::disableTree(QWidget* widget)
{
    if (keep_.contains(widget))
        return;
    // Disabling a container would disable the kept control inside it, so the container stays
    // enabled and its other children are handled one by one.
    if (holdsKept(widget)) {
        for (QObject* child : widget->children())
            if (auto* inner = qobject_cast<QWidget*>(child); inner && !inner->isWindow())
                disableTree(inner);
        return;
    }
    // A control disabled already keeps its own state; disabling a container
    // disables what it holds without touching their own states.
    if (widget->testAttribute(Qt::WA_Disabled))
        return;
    widget->setEnabled(false);
    widgets_ << widget;
}

bool BusyGuard::holdsKept(const QWidget* widget) const
{
    for (QObject* kept : keep_)
        if (auto* control = qobject_cast<QWidget*>(kept); control && widget->isAncestorOf(control))
            return true;
    return false;
}

} // namespace quelt
