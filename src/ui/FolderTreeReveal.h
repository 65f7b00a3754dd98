#pragma once
// Keeps a folder tree over a QFileSystemModel showing one folder (current, its
// parents expanded, scrolled into view). The model reads folders in the
// background, adds their rows in batches and sorts them afterwards, so the tree
// is brought back to the folder after each such change, until the user acts in
// the tree (clicks, scrolls, types) or opens another folder.

#include <QObject>
#include <QString>

class QFileSystemModel;
class QTreeView;

namespace quelt {

class FolderTreeReveal : public QObject {
    Q_OBJECT
public:
    /// Belongs to `tree`.
    FolderTreeReveal(QTreeView* tree, QFileSystemModel* model);

    /// Shows `folder`; a path that is not an existing folder stops following.
    void reveal(const QString& folder);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void schedule();
    void apply();
    void stopUnlessFollowed(const QString& path);

    QTreeView* tree_;
    QFileSystemModel* model_;
    QString pending_;
    bool scheduled_ = false;
};

} // namespace quelt
