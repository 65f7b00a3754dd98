#pragma once
// " Add Folder(s)": a folder box and tree, a filter, "Add &sub-folders" and the
// attribute filter; "&OK" scans the chosen folder into the list while the
// caption counts the items found, and "&Cancel" (or Escape) stops that scan.
// Closing it in any way stores the choices in the scan state.

#include "engine/ScanFolder.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;

namespace quelt {

class FolderTreeReveal;
class ItemList;
struct ScanState;
struct Settings;

class frmAddFolders : public QDialog {
    Q_OBJECT
public:
    struct Services {
        const Settings& settings;
        ScanState& scanState;
        QFileSystemModel* folderModel; ///< the main window's, shared
        ItemList& list;                ///< the flat list the scan adds to
        QLabel* status = nullptr;      ///< the main window's status text
    };
    /// `options`: folders-only, auto-select and yield interval of the list; the
    /// dialog adds recursion and the attribute filter.
    frmAddFolders(const Services& services, const ScanOptions& options, QWidget* parent);

    /// True once a scan ran (also one that was stopped).
    bool scanned() const { return scanned_; }

    void accept() override;
    void reject() override;
    void done(int result) override;

private:
    void buildControls();
    void folderBoxLeft();
    void scanChosenFolder();
    void storeChoices();

    Services services_;
    ScanOptions options_;
    QLineEdit* folderBox_ = nullptr;
    QTreeView* tree_ = nullptr;
    FolderTreeReveal* reveal_ = nullptr;
    QComboBox* filter_ = nullptr;
    QCheckBox* subFolders_ = nullptr;
    QCheckBox* attributes_ = nullptr;
    QPushButton* editFilter_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QString folderBefore_;
    ScanCounters counters_;
    bool scanning_ = false;
    bool scanned_ = false;
};

} // namespace quelt
