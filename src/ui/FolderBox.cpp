/*
 * Implements the drop and Enter helpers with two event filters, each parented to the widget it
 * watches, so the filter lives as long as that widget. LocalPathDropFilter handles drag enter,
 * drag move and drop: a drag with local file URLs is accepted or refused by a test, and only the
 * final drop hands its paths on; AcceptFolderDrops and AcceptLocalPathDrops differ only in that
 * test and in what they hand on. EnterFilter turns an Enter press without modifiers in a line edit
 * into a focus move.
 */
#include "ui/FolderBox.h"

#include "platform/FileSystem.h"

#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QUrl>
#include <QWidget>

namespace quelt {
namespace {

// Takes drags that carry local paths when `accepts` says yes to them, and hands
// the paths of the drop to `onDrop`; drags without local paths (text) are the
// target's own business.
class LocalPathDropFilter : public QObject {
public:
    using Paths = std::function<void(const QStringList&)>;
    using Test = std::function<bool(const QStringList&)>;
    LocalPathDropFilter(QWidget* target, Test accepts, Paths onDrop)
        : QObject(target), accepts_(std::move(accepts)), onDrop_(std::move(onDrop))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
            return QObject::eventFilter(watched, event);
        auto* drop = static_cast<QDropEvent*>(event);
        const QStringList paths = DroppedLocalPaths(drop->mimeData());
        if (paths.isEmpty())
            return false;
        // A refused drag is consumed too, so the target cannot take the same URLs as text.
        if (!accepts_(paths)) {
            drop->ignore();
            return true;
        }
        // Enter and move events must be accepted as well or no drop follows; only the drop itself
        // calls onDrop_.
        drop->acceptProposedAction();
        if (type == QEvent::Drop)
            onDrop_(paths);
        return true;
    }

private:
    Test accepts_;
    Paths onDrop_;
};

class EnterFilter : public QObject {
public:
    EnterFilter(QLineEdit* box, QWidget* next) : QObject(box), next_(next) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Enter with Ctrl, Shift or Alt goes on to the box; the keypad flag is masked out so
        // keypad Enter counts as plain; once next_ is destroyed the QPointer is null and keys pass
        // through.
        if (!enter || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || !next_)
            return false;
        next_->setFocus(Qt::TabFocusReason);
        return true;
    }

private:
    QPointer<QWidget> next_;
};

} // namespace

QStringList DroppedLocalPaths(const QMimeData* mime)
{
    QStringList paths;
    if (!mime || !mime->hasUrls())
        return paths;
    for (const QUrl& url : mime->urls()) {
        // URLs that are not local files, such as http ones, are skipped.
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    return paths;
}

QString FirstDroppedFolder(const QMimeData* mime)
{
    const QStringList paths = DroppedLocalPaths(mime);
    return !paths.isEmpty() && platform::FolderExists(paths.first()) ? paths.first() : QString();
}

void AcceptFolderDrops(QWidget* box, std::function<void(const QString&)> onFolder)
{
    box->setAcceptDrops(true);
    // The test only sees non-empty lists, since the filter returns before it on an empty one; only
    // the first path is tested and handed on.
    box->installEventFilter(new LocalPathDropFilter(
        box, [](const QStringList& paths) { return platform::FolderExists(paths.first()); },
        [onFolder = std::move(onFolder)](const QStringList& paths) { onFolder(paths.first()); }));
}

void AcceptLocalPathDrops(QWidget* target, std::function<void(const QStringList&)> onDrop)
{
    target->setAcceptDrops(true);
    target->installEventFilter(
        new LocalPathDropFilter(target, [](const QStringList&) { return true; }, std::move(onDrop)));
}

void EnterMovesFocusTo(QLineEdit* box, QWidget* next)
{
    box->installEventFilter(new EnterFilter(box, next));
}

} // namespace quelt
