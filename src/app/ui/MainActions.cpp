/*
 * Creates the main window's actions from a table, puts them into the list, sort, tree and help
 * menus, and turns actions and other named controls on and off by a table of rules. The
 * constructor builds the actions first, because the menus look them up by name, and then switches
 * off every rule target that waits for a window. The window later connects handlers by name with
 * setHandler and calls match at each step; match applies every rule whose step mask holds that
 * step. Rule targets are found by name among the actions and, failing that, among the separators,
 * submenus, size sorts and controls registered apart. The last state matched is kept, so that a
 * handler connected later can bring its rules up to date at once.
 */
#include "app/ui/MainActions.h"

#include "engine/ItemListSort.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QWidget>

#include <vector>

namespace quelt {
namespace {

/// Where an action's keys act besides its menus.
enum class KeyScope { Menu, Window, ListView, TreeView, BothViews };

// One action: `name` becomes its object name and lookup key. An empty `key` means no shortcut, and
// `secondKey` is used only when `key` is set.
struct ActionRow {
    const char* name;
    const char* text;
    QKeySequence key;
    KeyScope scope = KeyScope::Menu;
    QKeySequence secondKey = {};
};

// Window keys are seen before the controls; list and tree keys act in their view.
// Built on first use: the standard keys are the platform's, known once the application runs.
const std::vector<ActionRow>& ActionTable()
{
    // The rows' order is the order the actions are created in; menus pick their actions by name,
    // so this order doesn't decide the menu layout.
    static const std::vector<ActionRow> table = {
        {"actF5", "Refresh / Scan", QKeySequence(Qt::Key_F5), KeyScope::Window},
        {"actScanKey", "&Scan", QKeySequence(Qt::CTRL | Qt::Key_S), KeyScope::Window},
        {"actCtrlA", "Select &All", QKeySequence(Qt::CTRL | Qt::Key_A), KeyScope::Window},
        {"actAddFiles", "Add &File(s)", QKeySequence(Qt::CTRL | Qt::Key_O), KeyScope::Window},
        {"actAddFolders", "Add F&older(s)", QKeySequence(Qt::CTRL | Qt::Key_F), KeyScope::Window},
        {"actImportList", "&Import List from File", QKeySequence(Qt::CTRL | Qt::Key_L), KeyScope::Window},
        {"actPreview", "&Preview && Rename", QKeySequence(Qt::CTRL | Qt::Key_P), KeyScope::Window},
        {"actImportRules", "Import Rules", QKeySequence(Qt::CTRL | Qt::Key_I), KeyScope::Window},
        {"actExportRules", "Export Rules", QKeySequence(Qt::CTRL | Qt::Key_E), KeyScope::Window},
        {"actEditRule", "Edit Rule", QKeySequence(Qt::CTRL | Qt::Key_Delete), KeyScope::Window},
        // List commands.
        {"actRemoveSelected", "Remove &Selected", QKeySequence(Qt::Key_Delete), KeyScope::ListView},
        {"actCropSelection", "&Crop Selection", {}},
        {"actRemoveAll", "&Remove All", QKeySequence(Qt::SHIFT | Qt::Key_Delete), KeyScope::ListView},
        {"actRemoveDeadLinks", "Remove Dead Links", {}},
        {"actRemovePhysically", "Physically Remove Files", {}},
        {"actSelectNone", "Select &None", QKeySequence(Qt::CTRL | Qt::Key_D), KeyScope::ListView},
        {"actInvertSelection", "Invert Selection", {}},
        {"actSelectChecked", "Select Checked", {}},
        {"actSelectUnchecked", "Select Unchecked", {}},
        {"actCheckAll", "C&heck All", {}},
        {"actUncheckAll", "Un&check All", {}},
        {"actCheckSelected", "&Check Selected", QKeySequence(Qt::CTRL | Qt::Key_C), KeyScope::ListView},
        {"actUncheckSelected", "&Uncheck Selected", {}},
        {"actUncheckInvalid", "Uncheck Invalid Names", {}},
        {"actRefresh", "Refresh", {}},
        {"actMoveTop", "Move to Top", QKeySequence(Qt::ALT | Qt::Key_Home), KeyScope::ListView},
        {"actMoveUp", "Move Up", QKeySequence(Qt::ALT | Qt::Key_Up), KeyScope::ListView},
        {"actMoveDown", "Move Down", QKeySequence(Qt::ALT | Qt::Key_Down), KeyScope::ListView},
        {"actMoveBottom", "Move to Bottom", QKeySequence(Qt::ALT | Qt::Key_End), KeyScope::ListView},
        {"actListEditID3", "Edit &ID3", {}},
        {"actProperties", "&Properties", QKeySequence(Qt::ALT | Qt::Key_Return), KeyScope::BothViews,
         QKeySequence(Qt::ALT | Qt::Key_Enter)},
        // Tree commands.
        {"actExpandAll", "&Expand All", {}},
        {"actCollapseAll", "&Collapse All", {}},
        {"actTreeCheckAll", "Check &All", {}},
        {"actTreeUncheckAll", "Uncheck A&ll", {}},
        {"actTreeInvert", "Invert Checked", {}},
        {"actTreeEditID3", "&Edit ID3", {}},
        {"actTreeRename", "&Rename", QKeySequence(Qt::Key_F2), KeyScope::TreeView},
        // The " Menu " frame's buttons that open windows of their own.
        {"actEditID3", "Edit I&D3", {}},
        {"actTagGenerator", "MP3 Tag &Generator", {}},
        // The help menu.
        {"actHelp", "&Help", QKeySequence(QKeySequence::HelpContents), KeyScope::Window},
        {"actCheckUpdate", "&Check for new version...", {}},
        {"actWebSite", "&Quelt on the web", {}},
        {"actAbout", "&About", {}},
    };
    return table;
}

// One "Sort by..." entry: `text` is shown in the menu and `mode` is stored as the action's data.
struct SortRow {
    const char* text;
    DisplaySortMode mode;
};

// Rows appear in the sort menu in this order.
const SortRow SortTable[] = {
    {"Name (Ascending)", DisplaySortMode::NameAscending},
    {"Name (Descending)", DisplaySortMode::NameDescending},
    {"Modified (Ascending)", DisplaySortMode::ModifiedAscending},
    {"Modified (Descending)", DisplaySortMode::ModifiedDescending},
    {"Size (Ascending)", DisplaySortMode::SizeAscending},
    {"Size (Descending)", DisplaySortMode::SizeDescending},
    {"Numeric Value (Ascending)", DisplaySortMode::NumericAscending},
    {"Numeric Value (Descending)", DisplaySortMode::NumericDescending},
    {"Date Taken (Ascending)", DisplaySortMode::DateTakenAscending},
    {"Date Taken (Descending)", DisplaySortMode::DateTakenDescending},
};

// The size sorts as one target of the rules.
const QString SizeSorts = QStringLiteral("SizeSorts");

// Which setter a rule drives: setEnabled or setVisible.
enum class Property { Enabled, Visible };

// ORs the steps into one mask, so a rule can fire at any of several steps; match tests it with a
// bitwise AND, which only works if the MatchStep values are distinct bits.
constexpr unsigned Steps(MatchStep step)
{
    return unsigned(step);
}

template <class... More>
constexpr unsigned Steps(MatchStep step, More... more)
{
    return unsigned(step) | Steps(more...);
}

// `target` is a name resolved by targets(); `steps` says at which match steps the rule applies;
// `holds` decides the property's value from the state.
struct Rule {
    const char* target;
    unsigned steps;
    Property property;
    bool (*holds)(const MainState&);
    // The action whose window must be connected before the rule may hold.
    const char* needs = nullptr;
};

// Predicates over MainState shared by the rules; Always and Never fix a target's value whatever
// the state.
bool ShownAny(const MainState& s) { return s.shownAny; }
bool Found(const MainState& s) { return s.found; }
bool FilesFound(const MainState& s) { return s.found && !s.foldersOnly; }
bool ShownFiles(const MainState& s) { return s.shownAny && !s.foldersOnly; }
bool FilesMode(const MainState& s) { return !s.foldersOnly; }
bool InstantPreviewOn(const MainState& s) { return s.instantPreview; }
bool Always(const MainState&) { return true; }
bool Never(const MainState&) { return false; }

using enum MatchStep;

// Every enabling and showing rule of the main window's actions and buttons.
const Rule Rules[] = {
    // ListMatchButtons (the shown list: rows in list mode, nodes in scan mode).
    {"cmdSelect", Steps(List), Property::Enabled, ShownAny},
    {"cmdCheck", Steps(List), Property::Enabled, ShownAny},
    {"cmdSort", Steps(List), Property::Enabled, ShownAny},
    {"cmdRemove", Steps(List), Property::Enabled, ShownAny},
    {"actRefresh", Steps(List), Property::Enabled, ShownAny},
    {"actMoveTop", Steps(List), Property::Enabled, ShownAny},
    {"actMoveUp", Steps(List), Property::Enabled, ShownAny},
    {"actMoveDown", Steps(List), Property::Enabled, ShownAny},
    {"actMoveBottom", Steps(List), Property::Enabled, ShownAny},
    {"actProperties", Steps(List), Property::Enabled, ShownAny},
    {"actProperties", Steps(Tree), Property::Enabled, Found},
    {"cmdPreview", Steps(List), Property::Enabled, [](const MainState& s) { return s.shownAny && s.previewIdle; }},
    {"cmdPreview", Steps(Tree), Property::Enabled, Found},
    {"cmdPreview", Steps(PreviewBusy), Property::Enabled, Never},
    {"cmdPreview", Steps(PreviewDone), Property::Enabled, ShownAny},
    // TreeMatchButtons.
    {"cmdTreeCheck", Steps(Tree), Property::Enabled, Found},
    {"actExpandAll", Steps(Tree), Property::Enabled, Found},
    {"actCollapseAll", Steps(Tree), Property::Enabled, Found},
    {"mnuTreeCheck", Steps(Tree), Property::Visible, Found},
    {"actTreeRename", Steps(Tree, TreeCurrent), Property::Enabled,
     [](const MainState& s) { return s.scanFoundItems && s.treeItemCurrent; }},
    // MatchGUISettings: what folders-only mode hides.
    {"actAddFiles", Steps(FoldersOnly), Property::Visible, FilesMode},
    {"actRemovePhysically", Steps(FoldersOnly), Property::Visible, FilesMode},
    {"SizeSorts", Steps(FoldersOnly), Property::Visible, FilesMode},
    // MatchToInstantPreview.
    {"actUncheckInvalid", Steps(InstantPreview), Property::Visible, InstantPreviewOn},
    {"actRefresh", Steps(InstantPreview), Property::Visible, InstantPreviewOn},
    // The right-click menus.
    {"mnuListExport", Steps(ListMenuShown), Property::Enabled, ShownAny},
    {"mnuTreeExport", Steps(TreeMenuShown), Property::Enabled, ShownAny},
    // The tag editor: files only, with items shown.
    {"actEditID3", Steps(List), Property::Enabled, ShownFiles, "actEditID3"},
    {"actEditID3", Steps(Tree), Property::Enabled, FilesFound, "actEditID3"},
    {"actListEditID3", Steps(List), Property::Enabled, ShownFiles, "actListEditID3"},
    {"actListEditID3", Steps(List, FoldersOnly), Property::Visible, FilesMode, "actListEditID3"},
    {"actTreeEditID3", Steps(Tree), Property::Enabled, FilesFound, "actTreeEditID3"},
    {"actTreeEditID3", Steps(Tree), Property::Visible, FilesFound, "actTreeEditID3"},
    // Tag generation opens its wizard in either mode.
    {"actTagGenerator", Steps(List, Tree), Property::Enabled, Always, "actTagGenerator"},
};

// Other kinds of objects are ignored. A submenu is driven through its menuAction, which is a
// QAction.
void Apply(QObject* target, Property property, bool on)
{
    if (auto* act = qobject_cast<QAction*>(target))
        property == Property::Enabled ? act->setEnabled(on) : act->setVisible(on);
    else if (auto* widget = qobject_cast<QWidget*>(target))
        property == Property::Enabled ? widget->setEnabled(on) : widget->setVisible(on);
}

} // namespace

// buildActions must run first, because buildMenus and buildHelpMenu fetch actions by name and
// would get null otherwise.
MainActions::MainActions(QWidget* window) : QObject(window)
{
    buildActions(window);
    buildMenus(window);
    buildHelpMenu(window);
    // Until its window is connected an action that waits for one stays off, out of the menus.
    for (const Rule& rule : Rules) {
        // These targets are switched off whatever the state: for example, actEditID3 is disabled
        // and actListEditID3 is hidden until setHandler connects them.
        if (rule.needs)
            for (QObject* target : targets(rule.target))
                Apply(target, rule.property, false);
    }
}

void MainActions::buildActions(QWidget* window)
{
    for (const ActionRow& row : ActionTable()) {
        auto* act = new QAction(QString::fromUtf8(row.text), window);
        act->setObjectName(QString::fromLatin1(row.name));
        // Without a key, no shortcut is set and the context is left as it was.
        if (!row.key.isEmpty()) {
            QList<QKeySequence> keys{row.key};
            if (!row.secondKey.isEmpty())
                keys << row.secondKey;
            act->setShortcuts(keys);
            // Only Window scope gets WindowShortcut; the table gives keys only to rows with a
            // scope other than Menu, so every keyed list or tree action gets WidgetShortcut and
            // acts only inside a widget it is added to.
            act->setShortcutContext(row.scope == KeyScope::Window ? Qt::WindowShortcut : Qt::WidgetShortcut);
        }
        // A WindowShortcut acts only if the action belongs to a widget in the window, so it is
        // added to the window itself.
        if (row.scope == KeyScope::Window)
            window->addAction(act);
        // Keyed by object name; a second row with the same name would replace the first in the
        // lookup.
        actions_.insert(act->objectName(), act);
        // BothViews lands in both lists, as actProperties does, so Alt+Return works in either
        // view.
        if (row.scope == KeyScope::ListView || row.scope == KeyScope::BothViews)
            listViewActions_ << act;
        if (row.scope == KeyScope::TreeView || row.scope == KeyScope::BothViews)
            treeViewActions_ << act;
    }
}

void MainActions::buildMenus(QWidget* window)
{
    const auto add = [this](QMenu* menu, std::initializer_list<const char*> names) {
        for (const char* name : names)
            menu->addAction(action(name));
    };
    // A named separator is registered under its name, so targets() can find it; an unnamed one
    // stays anonymous.
    const auto separator = [this](QMenu* menu, const char* name) {
        QAction* sep = menu->addSeparator();
        if (name) {
            sep->setObjectName(QString::fromLatin1(name));
            others_[sep->objectName()] << sep;
        }
    };
    // Records the submenu under `which`, so the window can fetch it, and returns it for filling.
    const auto subMenu = [this](QMenu* parent, const char* text, MainMenu which) {
        QMenu* menu = parent->addMenu(QString::fromUtf8(text));
        menus_.insert(which, menu);
        return menu;
    };

    // The list menu has no title: it is a popup, and only its submenus have text.
    auto* list = new QMenu(window);
    menus_.insert(MainMenu::List, list);
    add(subMenu(list, "Add", MainMenu::ListAdd), {"actAddFiles", "actAddFolders", "actImportList"});
    QMenu* select = subMenu(list, "Select", MainMenu::ListSelect);
    add(select, {"actCtrlA", "actSelectNone", "actInvertSelection"});
    separator(select, nullptr);
    add(select, {"actSelectChecked", "actSelectUnchecked"});
    QMenu* check = subMenu(list, "Check", MainMenu::ListCheck);
    add(check, {"actCheckAll", "actUncheckAll", "actCheckSelected", "actUncheckSelected"});
    separator(check, "sepUncheckInvalid");
    add(check, {"actUncheckInvalid"});
    QMenu* remove = subMenu(list, "Remove", MainMenu::ListRemove);
    add(remove, {"actRemoveSelected", "actCropSelection", "actRemoveAll", "actRemoveDeadLinks"});
    separator(remove, "sepRemovePhysically");
    add(remove, {"actRemovePhysically"});
    separator(list, "sepRefresh");
    add(list, {"actRefresh"});
    separator(list, nullptr);
    // actProperties is also added to the tree menu; one QAction in several menus shares its
    // enabled and visible state across them.
    add(list, {"actListEditID3", "actProperties"});
    separator(list, nullptr);
    addExportMenu(list, "mnuListExport");

    auto* sort = new QMenu(window);
    menus_.insert(MainMenu::Sort, sort);
    for (const SortRow& row : SortTable) {
        QAction* act = sort->addAction(QString::fromLatin1(row.text));
        // The object name is "actSort" followed by the mode's integer value; a mode whose value is
        // 4 would give "actSort4".
        act->setObjectName(QStringLiteral("actSort") + QString::number(int(row.mode)));
        // The mode travels in the action's data, so one handler can serve every sort entry.
        act->setData(QVariant::fromValue(row.mode));
        sortActions_ << act;
        // The size sorts are collected under SizeSorts, so the FoldersOnly rule hides both of them
        // at once.
        if (IsSizeMode(row.mode))
            others_[SizeSorts] << act;
    }

    auto* tree = new QMenu(window);
    menus_.insert(MainMenu::Tree, tree);
    add(tree, {"actExpandAll", "actCollapseAll"});
    separator(tree, nullptr);
    QMenu* treeCheck = subMenu(tree, "C&heck Items", MainMenu::TreeCheck);
    // Naming the submenu's action lets the Visible rule for mnuTreeCheck hide the whole "Check
    // Items" submenu.
    treeCheck->menuAction()->setObjectName(QStringLiteral("mnuTreeCheck"));
    others_[treeCheck->menuAction()->objectName()] << treeCheck->menuAction();
    add(treeCheck, {"actTreeCheckAll", "actTreeUncheckAll", "actTreeInvert"});
    separator(tree, nullptr);
    add(tree, {"actTreeRename", "actTreeEditID3", "actProperties"});
    separator(tree, nullptr);
    addExportMenu(tree, "mnuTreeExport");
}

// The submenu's action is registered under `name` for the enabling rules; its two entries go into
// the action table as `name` plus "Text" or "Html", for example "mnuListExportText", so handlers
// can be connected to them by name.
void MainActions::addExportMenu(QMenu* parent, const char* name)
{
    QMenu* menu = parent->addMenu(QStringLiteral("Export List To"));
    menu->setObjectName(QString::fromLatin1(name));
    others_[menu->objectName()] << menu->menuAction();
    QAction* text = menu->addAction(QStringLiteral("Text File..."));
    text->setObjectName(menu->objectName() + QStringLiteral("Text"));
    QAction* html = menu->addAction(QStringLiteral("Web Page (HTML)..."));
    html->setObjectName(menu->objectName() + QStringLiteral("Html"));
    for (QAction* act : {text, html})
        actions_.insert(act->objectName(), act);
}

// The help menu is registered only under MainMenu::Help; its actions come from the table.
void MainActions::buildHelpMenu(QWidget* window)
{
    auto* help = new QMenu(window);
    help->setObjectName(QStringLiteral("mnuHelp"));
    menus_.insert(MainMenu::Help, help);
    for (const char* name : {"actHelp", "actCheckUpdate", "actWebSite", "actAbout"})
        help->addAction(action(name));
}

// Unknown names give a null pointer.
QAction* MainActions::action(const QString& name) const
{
    return actions_.value(name);
}

// In debug builds an unknown name asserts; otherwise the call does nothing.
void MainActions::setHandler(const char* name, std::function<void()> handler)
{
    QAction* act = action(name);
    Q_ASSERT_X(act, "MainActions::setHandler", name);
    if (!act)
        return;
    connect(act, &QAction::triggered, this, [handler = std::move(handler)] { handler(); });
    // Marks the name as handled, which match checks before letting a rule with `needs` hold.
    handled_.insert(act->objectName(), true);
    // The rules that waited for this window hold again from the last state matched.
    for (const Rule& rule : Rules) {
        if (!rule.needs || act->objectName() != QLatin1StringView(rule.needs))
            continue;
        // The mask a fresh match would have used: FoldersOnly always applies, plus List or Tree as
        // the last state's mode says. In list mode, both actListEditID3 rules fit (List and
        // List|FoldersOnly), but the actTreeEditID3 rules, on Tree alone, don't.
        const unsigned current = Steps(FoldersOnly) | (lastState_.listMode ? Steps(List) : Steps(Tree));
        // Before the first match there is no state to use, so targets stay off as the constructor
        // left them.
        if (matched_ && (rule.steps & current) != 0)
            for (QObject* target : targets(rule.target))
                Apply(target, rule.property, rule.holds(lastState_));
    }
}

// All three tag editor actions run the same handler, so each of them is released from its `needs`.
void MainActions::setEditID3Handler(const std::function<void()>& handler)
{
    for (const char* name : {"actEditID3", "actListEditID3", "actTreeEditID3"})
        setHandler(name, handler);
}

// Controls are appended under their object name, so several controls with one name are all driven
// by the same rules.
void MainActions::addControl(QWidget* control)
{
    others_[control->objectName()] << control;
}

// Sets the current state first, since enabledChanged only reports later changes; after that the
// button follows the action, and a click triggers it.
void MainActions::bindButton(QWidget* button, const char* name)
{
    QAction* act = action(name);
    button->setEnabled(act->isEnabled());
    connect(act, &QAction::enabledChanged, button, &QWidget::setEnabled);
    if (auto* clickable = qobject_cast<QAbstractButton*>(button))
        connect(clickable, &QAbstractButton::clicked, act, &QAction::trigger);
}

// An action wins over any other object with the same name; an unknown name gives an empty list, so
// the rule does nothing.
QList<QObject*> MainActions::targets(const char* name) const
{
    const QString key = QString::fromLatin1(name);
    if (QAction* act = actions_.value(key))
        return {act};
    return others_.value(key);
}

// The state is kept for setHandler, which reapplies rules for actions connected after this call.
void MainActions::match(MatchStep step, const MainState& state)
{
    lastState_ = state;
    matched_ = true;
    for (const Rule& rule : Rules) {
        // Rules that don't list this step keep their targets as they are.
        if ((rule.steps & unsigned(step)) == 0)
            continue;
        // For example, at step List with shownAny true and foldersOnly true, ShownFiles fails, so
        // actListEditID3 is disabled even when its handler is connected.
        const bool holds = rule.holds(state) && (!rule.needs || handled_.contains(QString::fromLatin1(rule.needs)));
        for (QObject* target : targets(rule.target))
            Apply(target, rule.property, holds);
    }
}

} // namespace quelt
