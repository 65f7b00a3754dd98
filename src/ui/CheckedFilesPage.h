#pragma once
// The second page of the wizards: the scanned items as a checkable tree (folder
// nodes with their items) and a "Check" button whose menu checks all, unchecks
// all or inverts the marks.

#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;
class QTreeView;

namespace quelt {

class FileTreeItemModel;
class ItemList;

class CheckedFilesPage : public QWidget {
    Q_OBJECT
public:
    /// What differs between the wizards; empty tips leave a control without one.
    struct Options {
        QString treeTip;
        QString checkCaption;
        QString checkTip;
        /// Ctrl+A anywhere on the page checks all.
        bool checkAllShortcut = false;
        /// A label left of "Check" that shows what a running scan reads.
        bool scanningLabel = false;
    };

    /// Shows `tree`, which must outlive the page (or the page goes first).
    CheckedFilesPage(ItemList& tree, const Options& options, QWidget* parent = nullptr);
    ~CheckedFilesPage() override;

    QTreeView* view() const { return tvwFiles_; }
    /// The scan's label, or nullptr without one.
    QLabel* scanningLabel() const { return lblScanning_; }

    /// "Check" is off while the tree is being filled.
    void beginScan();
    /// "Check" works when there are items; the tree shows them all expanded.
    void showScanned();

Q_SIGNALS:
    /// The user changed check marks (in the tree or through the "Check" menu).
    void checksChanged();

private:
    void buildCheckMenu(bool checkAllShortcut);

    ItemList& tree_;
    FileTreeItemModel* treeModel_;
    QTreeView* tvwFiles_;
    QLabel* lblScanning_ = nullptr;
    QPushButton* cmdCheck_;
};

} // namespace quelt
