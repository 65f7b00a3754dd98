#pragma once
// The first page of the wizards: where to scan (a folder box that takes drops, the
// folder tree, the name filter) and how (sub-folders, optionally folders only, and
// the attribute filter of the scan state with its "&Edit Filter" dialog).

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

class QFileSystemModel;
class QPushButton;
class QTreeView;

namespace quelt {

struct ScanState;
struct Settings;
class FolderTreeIcons;
class FolderTreeReveal;

class ScanChoicePage : public QWidget {
    Q_OBJECT
public:
    /// What differs between the wizards; empty tips leave a control without one.
    struct Options {
        QString folderTip;
        QString subFoldersTip;
        QString attributesTip;
        /// The "Folders only" box (a scan for folders filters nothing by name).
        bool foldersOnly = false;
        /// "Desktop" and "Home" buttons over the folder tree.
        bool places = false;
        /// The kit's folder icons in the tree instead of the model's own.
        bool folderIcons = false;
    };

    /// `filters` fill the filter box; the attribute filter reads and writes `scanState`.
    ScanChoicePage(const Options& options, const QStringList& filters, ScanState& scanState,
                   const Settings& settings, QWidget* parent = nullptr);
    ~ScanChoicePage() override;

    /// The choices the wizard opens with; the attribute filter comes from the scan state.
    void open(const QString& folder, const QString& filter, bool includeSubFolders, bool foldersOnly = false);
    /// Shows `folder` in the box and in the tree.
    void setFolder(const QString& folder);

    QString folder() const { return txtFolder_->text(); }
    QString filter() const { return cboFilter_->currentText(); }
    bool includeSubFolders() const { return chkIncludeSubFolders_->isChecked(); }
    bool foldersOnly() const { return chkFoldersOnly_ && chkFoldersOnly_->isChecked(); }
    /// A filter box left empty shows "*.*" again (after a scan, which used "*.*").
    void fillEmptyFilter();
    /// Writes the folder, the filter, the sub-folder and the attribute filter choices
    /// back to the scan state.
    void storeScanState() const;

Q_SIGNALS:
    /// The folder in the box changed (by the tree, a drop or setFolder).
    void folderChanged();

private:
    void buildFolderTree(bool folderIcons);
    QLayout* buildPlaces();
    void setFoldersOnly(bool on);

    ScanState& scanState_;
    const Settings& settings_;
    QStringList filters_;
    QString rememberedFilter_;
    std::unique_ptr<FolderTreeIcons> folderIcons_;
    QLineEdit* txtFolder_;
    QComboBox* cboFilter_;
    QFileSystemModel* folderModel_ = nullptr;
    QTreeView* tvwFolders_ = nullptr;
    FolderTreeReveal* folderReveal_ = nullptr;
    QCheckBox* chkIncludeSubFolders_;
    QCheckBox* chkFoldersOnly_ = nullptr;
    QCheckBox* chkFilterByAttributes_;
    QPushButton* cmdEditFilter_;
};

} // namespace quelt
