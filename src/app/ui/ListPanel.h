#pragma once
// List mode of the main window: the " Add Files " frame with the file list, its
// move buttons, the instant preview's progress panel, the buttons that open the
// list menus, and the "Folders Only" and "Instant Preview" boxes; and the list's
// own commands (add, import, add folders, drops, sort, remove, select, check,
// move), connected to their actions by name. The window tells the panel what to
// do around a change through its Host: cancel or request the instant preview,
// match the buttons, show a status text; and whether the list is shown and with
// which options a folder is scanned into it.

#include "base/ItemList.h"
#include "base/MoveSelectedRows.h"
#include "engine/ItemListSort.h"
#include "engine/ScanFolder.h"

#include <QWidget>

#include <functional>
#include <vector>

class QCheckBox;
class QFileSystemModel;
class QGridLayout;
class QLabel;
class QGroupBox;
class QTreeView;

namespace quelt {

struct Settings;
struct ScanState;
class UserPrompt;
class MainActions;
class ColumnShares;
class FileListItemModel;

class ListPanel : public QWidget {
    Q_OBJECT
public:
    struct Host {
        std::function<void()> cancelPreview;
        std::function<void()> requestPreview;
        std::function<void()> matchButtons;
        std::function<void(const QString&)> setStatus;
        /// The window shows the list (list mode).
        std::function<bool()> shown;
        std::function<ScanOptions(bool recurse, bool attributeFilter)> scanOptions;
    };
    struct Services {
        ItemList& list;
        Settings& settings;
        ScanState& scanState;
        UserPrompt& prompt;
        MainActions& actions;
        /// The instant preview's progress panel, shown below the list.
        QWidget* progressPanel;
    };
    ListPanel(const Services& services, Host host, QWidget* parent = nullptr);
    ~ListPanel() override;

    QTreeView* view() const { return view_; }
    FileListItemModel* model() const { return model_; }
    QCheckBox* foldersOnlyBox() const { return foldersOnly_; }
    QCheckBox* instantPreviewBox() const { return instantPreview_; }
    bool foldersOnly() const;
    bool instantPreviewOn() const;

    /// " Add Folders " or " Add Files ".
    void showFoldersTitle(bool folders);
    /// The two preview columns and their shares of the width, or the two of the names.
    void showPreviewColumns(bool on);
    /// The list's rows as selected in the view.
    std::vector<bool> selectedRows() const;
    /// Takes the rows marked in `rows` out of the selection.
    void deselectRows(const std::vector<bool>& rows);
    /// Selects the row at `position` and scrolls to it.
    void selectRow(qsizetype position);
    /// The status text with the list's item count.
    void showCount();

    // The list's commands; the menus' and buttons' actions reach them by name.
    /// Adds dropped files and folders (folders with everything below them).
    void addDroppedPaths(const QStringList& paths);
    /// " Add Folder(s)" over the shared folder model; `status`: the window's status text.
    void addFolders(QFileSystemModel* folders, QLabel* status);
    /// Sorts the shown list (this one, or the tree in scan mode) as "Sort by..." chose.
    void sortList(ItemList& shown, DisplaySortMode mode);
    void addFiles();
    void importList();
    void removeSelected();
    void cropSelection();
    void removeAll();
    void removeDeadLinks();
    void removeFilesPhysically();
    void selectAll();
    void selectNone();
    void invertSelection();
    void selectChecked(bool checked);
    void checkRows(bool all, bool checked);
    void uncheckInvalid();
    void moveRows(MoveDirection direction);

private:
    void buildButtons(QGridLayout* layout);
    void connectActions();

    ItemList& list_;
    Settings& settings_;
    ScanState& scanState_;
    UserPrompt& prompt_;
    MainActions& actions_;
    Host host_;
    QGroupBox* frame_ = nullptr;
    FileListItemModel* model_ = nullptr;
    QTreeView* view_ = nullptr;
    ColumnShares* columns_ = nullptr;
    QCheckBox* foldersOnly_ = nullptr;
    QCheckBox* instantPreview_ = nullptr;
};

} // namespace quelt
