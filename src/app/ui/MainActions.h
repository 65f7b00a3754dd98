#pragma once
// The main window's actions and menus, built from one table of captions, names,
// keys and data, and the rules that enable and show them (and the buttons that
// follow them) in one table too. The window connects handlers by name and asks
// for a match of the rules at the moments the behaviour names (after a change of
// the list, of the tree, of the folders-only state, of the instant preview).
// An action that opens a window of its own stays off and out of the menus until
// a handler is set for it.

#include <QHash>
#include <QList>
#include <QObject>

#include <functional>

class QAction;
class QMenu;
class QWidget;

namespace quelt {

/// What the rules read: the window's state at the moment of a match.
struct MainState {
    bool listMode = true;
    bool foldersOnly = false;
    bool instantPreview = false;
    /// The shown list has rows (list mode) or nodes (scan mode).
    bool shownAny = false;
    /// The last scan found items and the tree holds them.
    bool found = false;
    /// The last scan found items (the tree may have been edited since).
    bool scanFoundItems = false;
    /// The tree's current node is an item node.
    bool treeItemCurrent = false;
    /// No preview waits for its delay and the engine is idle.
    bool previewIdle = true;
};

/// The moments at which rules are matched; a rule names the moments it belongs to.
enum class MatchStep : unsigned {
    List = 1u << 0,           // ListMatchButtons
    Tree = 1u << 1,           // TreeMatchButtons
    TreeCurrent = 1u << 2,    // the tree's current node changed
    FoldersOnly = 1u << 3,    // MatchGUISettings
    InstantPreview = 1u << 4, // MatchToInstantPreview
    PreviewBusy = 1u << 5,    // an instant preview starts or waits for its delay
    PreviewDone = 1u << 6,    // an instant preview ended, or the box was unticked
    ListMenuShown = 1u << 7,  // the list's right-click menu opens
    TreeMenuShown = 1u << 8,  // the tree's right-click menu opens
};

/// The menus of the main window.
enum class MainMenu { List, ListAdd, ListSelect, ListCheck, ListRemove, Sort, Tree, TreeCheck, Help };

class MainActions : public QObject {
    Q_OBJECT
public:
    /// The actions belong to `window` (their keys act in it); the menus too.
    explicit MainActions(QWidget* window);

    /// The action of that objectName; null for an unknown name.
    QAction* action(const QString& name) const;
    QAction* action(const char* name) const { return action(QString::fromLatin1(name)); }
    QMenu* menu(MainMenu which) const { return menus_.value(which); }
    /// The actions whose keys act in the list view (`list`) or in the tree view.
    const QList<QAction*>& viewActions(bool list) const { return list ? listViewActions_ : treeViewActions_; }
    /// The sort actions of "Sort by...", in menu order.
    const QList<QAction*>& sortActions() const { return sortActions_; }

    /// Connects `handler` to the action `name`; an action that waits for its
    /// window becomes usable by its rules from now on.
    void setHandler(const char* name, std::function<void()> handler);
    /// "Edit I&D3", "Edit &ID3" and "&Edit ID3": all three do the same.
    void setEditID3Handler(const std::function<void()>& handler);

    /// A control (a button) that a rule names by its objectName.
    void addControl(QWidget* control);
    /// A button that triggers `action` and is enabled exactly when it is.
    void bindButton(QWidget* button, const char* action);

    /// Applies every rule of `step` to the window's state.
    void match(MatchStep step, const MainState& state);

private:
    void buildActions(QWidget* window);
    void buildMenus(QWidget* window);
    void buildHelpMenu(QWidget* window);
    void addExportMenu(QMenu* parent, const char* name);
    QList<QObject*> targets(const char* name) const;

    QHash<QString, QAction*> actions_;
    QHash<MainMenu, QMenu*> menus_;
    QList<QAction*> sortActions_;
    // Targets of rules that are not actions: buttons, separators, sub-menus.
    QHash<QString, QList<QObject*>> others_;
    QHash<QString, bool> handled_;
    QList<QAction*> listViewActions_;
    QList<QAction*> treeViewActions_;
    MainState lastState_;
    bool matched_ = false;
};

} // namespace quelt
