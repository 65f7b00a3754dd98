#include "ui/FolderTreeReveal.h"

#include "platform/FileSystem.h"

#include <QDir>
#include <QEvent>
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
    // Once the user acts in the tree (a click anywhere, also on a branch arrow,
    // the wheel, a key), nothing moves its selection or its scroll position.
    tree_->installEventFilter(this);
    tree_->viewport()->installEventFilter(this);
    connect(tree_, &QTreeView::expanded, this, [this](const QModelIndex& index) {
        // Opening another folder than one on the way to the shown one.
        if (!IsSameOrInside(pending_, QDir::cleanPath(model_->filePath(index))))
            pending_.clear();
    });
    connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& index) { stopUnlessFollowed(model_->filePath(index)); });
}

bool FolderTreeReveal::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress: pending_.clear(); break;
    default: break;
    }
    return QObject::eventFilter(watched, event);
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
