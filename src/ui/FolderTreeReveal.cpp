#include "ui/FolderTreeReveal.h"

#include "platform/FileSystem.h"

#include <QDir>
#include <QFileSystemModel>
#include <QItemSelectionModel>
#include <QTimer>
#include <QTreeView>

namespace quelt {
namespace {

/// Whether `path` is `folder` or lies inside it (both cleaned, "/"-separated).
bool IsSameOrInside(const QString& path, const QString& folder)
{
    return path == folder || path.startsWith(folder.endsWith(u'/') ? folder : folder + u'/');
}

} // namespace

FolderTreeReveal::FolderTreeReveal(QTreeView* tree, QFileSystemModel* model)
    : QObject(tree), tree_(tree), model_(model)
{
    for (const auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(model_, signal, this, &FolderTreeReveal::schedule);
    connect(model_, &QAbstractItemModel::layoutChanged, this, &FolderTreeReveal::schedule);
    connect(model_, &QFileSystemModel::directoryLoaded, this, &FolderTreeReveal::schedule);
    connect(tree_, &QAbstractItemView::pressed, this, [this] { pending_.clear(); });
    connect(tree_, &QTreeView::expanded, this, [this](const QModelIndex& index) {
        // Opening another folder than one on the way to the shown one.
        if (!IsSameOrInside(pending_, QDir::cleanPath(model_->filePath(index))))
            pending_.clear();
    });
    connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& index) { stopUnlessFollowed(model_->filePath(index)); });
}

void FolderTreeReveal::reveal(const QString& folder)
{
    pending_ = platform::FolderExists(folder) ? QDir::cleanPath(folder) : QString();
    apply();
}

void FolderTreeReveal::stopUnlessFollowed(const QString& path)
{
    if (QDir::cleanPath(path) != pending_)
        pending_.clear();
}

void FolderTreeReveal::schedule()
{
    if (pending_.isEmpty() || scheduled_)
        return;
    scheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        scheduled_ = false;
        apply();
    });
}

void FolderTreeReveal::apply()
{
    if (pending_.isEmpty())
        return;
    const QModelIndex index = model_->index(pending_);
    if (!index.isValid())
        return;
    for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
        tree_->expand(parent);
    if (tree_->currentIndex() != index)
        tree_->setCurrentIndex(index);
    tree_->scrollTo(index, QAbstractItemView::PositionAtCenter);
}

} // namespace quelt
