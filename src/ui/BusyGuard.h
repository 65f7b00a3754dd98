#pragma once
// While the engine or a run works and yields to the event loop, the window must
// not start anything else: a BusyGuard disables every control, action and
// shortcut of a window except the ones that stop or close, shows the busy
// pointer, and gives back exactly the enabled states it found when it ends.

#include "ui/BusyPointer.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <initializer_list>

class QWidget;

namespace quelt {

class BusyGuard {
public:
    /// `keep`: the controls (widgets, actions, shortcuts) that stay usable, such
    /// as "&Stop" or "&Close"; their containers and the actions of kept widgets
    /// stay enabled too. Every other action and shortcut under `window` is
    /// disabled (menu entries included); child windows (dialogs) keep their
    /// controls.
    BusyGuard(QWidget* window, const QList<QObject*>& keep);
    BusyGuard(QWidget* window, std::initializer_list<QObject*> keep) : BusyGuard(window, QList<QObject*>(keep)) {}
    /// Enables again what the guard disabled and gives the focus back when the
    /// guard took it away. States changed by others while the guard lives are
    /// overwritten for the controls the guard disabled.
    ~BusyGuard();

    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;

private:
    void disableTree(QWidget* widget);
    bool holdsKept(const QWidget* widget) const;

    BusyPointer pointer_;
    QList<QObject*> keep_;
    QList<QPointer<QWidget>> widgets_;
    QList<QPointer<QObject>> actions_; // QAction and QShortcut, enabled through the property
    QPointer<QWidget> focus_;
};

} // namespace quelt
