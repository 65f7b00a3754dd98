#pragma once
// Scan mode of the main window: the " Scan " frame with the folder box, the
// folder tree and its places, the file tree, the filter and its options, and
// "&Scan"; and the tree's own commands (scan, in-place rename, expand, collapse,
// check, drops), connected to their actions by name. The window answers through
// its Host: the status text, the buttons, whether the tree is shown, the options
// a scan runs with.

#include "engine/ScanFolder.h"

#include <QWidget>

#include <functional>
#include <memory>

class QAbstractFileIconProvider;
class QCheckBox;
class QComboBox;
class QFileSystemModel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QTreeView;

namespace quelt {

class ItemList;
struct Settings;
struct ScanState;
class UserPrompt;
class MainActions;
class FileTreeItemModel;
class FolderTreeReveal;

class ScanPanel : public QWidget {
    Q_OBJECT
public:
    struct Host {
        std::function<void(const QString&)> setStatus;
        std::function<void()> matchButtons;
        std::function<ScanOptions(bool recurse, bool attributeFilter)> scanOptions;
        /// The window shows the tree (scan mode).
        std::function<bool()> shown;
    };
    struct Services {
        ItemList& tree;
        ScanCounters& counters;
        Settings& settings;
        ScanState& scanState;
        UserPrompt& prompt;
        MainActions& actions;
    };
    ScanPanel(const Services& services, Host host, QWidget* parent = nullptr);
    ~ScanPanel() override;

    QTreeView* view() const { return view_; }
    FileTreeItemModel* model() const { return model_; }
    QFileSystemModel* folderModel() const { return folderModel_; }
    QSplitter* splitter() const { return splitter_; }
    QCheckBox* foldersOnlyBox() const { return foldersOnly_; }
    bool foldersOnly() const;
    /// The folder box's text.
    QString folder() const;
    /// The filter box's text.
    QString filter() const;
    bool includeSubfolders() const;

    /// Entering scan mode: the boxes show the scan state.
    void showScanState(const ScanState& state);
    /// Leaving scan mode: the scan state takes the boxes' folder, filter,
    /// folders-only and sub-folders.
    void storeScanState(ScanState& state) const;
    /// The filter box refilled with the standard filters: at "*.*" in folders-only
    /// mode (the filter shown before is remembered), else at `filter`.
    void refillFilters(bool foldersOnly, const QString& filter);
    /// The start's boxes: the stored ones (SaveState on), or the defaults in `folder`.
    void showStartOptions(const Settings& settings);
    void showDefaultOptions(const QString& folder);
    /// "Check" under the tree (and Ctrl+A in scan mode) pops up the check menu when enabled.
    void popUpCheckMenu();

    /// The folder box and the folder tree at `folder`.
    void setFolderBox(const QString& folder);
    /// "&Scan": scans the folder of the folder box into the tree, in the scan
    /// window; only while the tree is shown and neither a scan nor the engine runs.
    void scan();
    /// The tree's current node is an item node.
    bool currentNodeIsItem() const;
    /// "&Rename" of the tree: edits the current item node's name.
    void renameSelected();
    /// Selects the node at `position` and scrolls to it.
    void selectNode(qsizetype position);
    /// The status text with what the last scan found.
    void showCount();

private:
    enum class DropOn { Tree, FolderBox };

    QWidget* buildFolderSide();
    void buildOptions(QLayout* frameLayout);
    void connectControls();
    void connectActions();
    void chooseFolder(const QModelIndex& index);
    void folderBoxEdited();
    /// Paths dropped from a file manager: the first folder among them is scanned
    /// (on the folder box only the first path counts).
    void takeDrop(const QStringList& paths, DropOn target);

    ItemList& tree_;
    ScanCounters& counters_;
    Settings& settings_;
    ScanState& scanState_;
    UserPrompt& prompt_;
    MainActions& actions_;
    Host host_;
    QLineEdit* folder_ = nullptr;
    QString folderBefore_;
    // The filter shown before folders-only mode set the box to "*.*".
    QString filterBeforeFolders_;
    QSplitter* splitter_ = nullptr;
    // The folder model's icons; the model asks for them only while it handles
    // events, never while the window is being destroyed.
    std::unique_ptr<QAbstractFileIconProvider> folderIcons_;
    QFileSystemModel* folderModel_ = nullptr;
    QTreeView* folderTree_ = nullptr;
    // Brings the folder tree to the folder of the folder box.
    FolderTreeReveal* folderReveal_ = nullptr;
    FileTreeItemModel* model_ = nullptr;
    QTreeView* view_ = nullptr;
    QComboBox* filter_ = nullptr;
    QCheckBox* attributes_ = nullptr;
    QPushButton* editFilter_ = nullptr;
    QCheckBox* subfolders_ = nullptr;
    QCheckBox* foldersOnly_ = nullptr;
    QPushButton* scan_ = nullptr;
    QPushButton* treeCheck_ = nullptr;
};

} // namespace quelt
