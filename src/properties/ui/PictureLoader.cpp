/*
 * Decodes pictures on the global thread pool at a size already fitted to a box, then emits loaded
 * on the application's main thread. A shared atomic counter numbers the requests, and each load
 * raises it. A decode whose number is no longer current skips reading, drops its result, or is not
 * emitted. The counter sits behind a shared pointer so pool tasks can still read it after the
 * loader is gone.
 */
#include "properties/ui/PictureLoader.h"

#include <QCoreApplication>
#include <QImageReader>
#include <QPointer>
#include <QThreadPool>

namespace quelt {

PictureLoader::PictureLoader(QObject* parent) : QObject(parent), generation_(std::make_shared<std::atomic<int>>(0)) {}

PictureLoader::~PictureLoader()
{
    // A decode still running finds its request outdated and answers nobody.
    ++*generation_;
}

// Width first, then height: a 4000x3000 picture in an 800x800 box becomes 800x600 and the height
// step leaves it. An empty picture or box gives an invalid size.
QSize PictureLoader::FittedSize(const QSize& picture, const QSize& box)
{
    if (picture.isEmpty() || box.isEmpty())
        return {};
    QSize size = picture;
    if (size.width() > box.width())
        size = QSize(box.width(), qMax(1, int(qint64(picture.height()) * box.width() / picture.width())));
    if (size.height() > box.height())
        size = QSize(qMax(1, int(qint64(picture.width()) * box.height() / picture.height())), box.height());
    return size;
}

void PictureLoader::load(const QString& path, const QSize& box)
{
    const int request = ++*generation_;
    const std::shared_ptr<std::atomic<int>> generation = generation_;
    const QPointer<PictureLoader> self(this);
    QThreadPool::globalInstance()->start([path, box, request, generation, self] {
        if (generation->load() != request)
            return;
        QImageReader reader(path);
        reader.setAutoTransform(true);
        QSize original = reader.size();
        // Turned pictures: the box applies to the picture as shown.
        if (reader.transformation() & QImageIOHandler::TransformationRotate90)
            original.transpose();
        QImage image;
        const QSize fitted = FittedSize(original, box);
        if (fitted.isValid() && !fitted.isEmpty()) {
            QSize decoded = fitted;
            if (reader.transformation() & QImageIOHandler::TransformationRotate90)
                decoded.transpose();
            reader.setScaledSize(decoded);
            image = reader.read();
        }
        if (generation->load() != request)
            return;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, path, image, original, request, generation] {
                if (self && generation->load() == request)
                    Q_EMIT self->loaded(path, image, original);
            },
            Qt::QueuedConnection);
    });
}

} // namespace quelt
