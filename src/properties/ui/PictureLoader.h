#pragma once
// Decodes a picture off the window thread, already scaled to fit a box (the JPEG
// decoder then scales while it decodes), so a 50-megapixel photo never sits in
// memory whole. Only the newest request is answered.

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

#include <atomic>
#include <memory>

namespace quelt {

class PictureLoader : public QObject {
    Q_OBJECT
public:
    explicit PictureLoader(QObject* parent = nullptr);
    ~PictureLoader() override;

    /// Starts decoding `path` to fit within `box` (never enlarged), keeping its
    /// proportions; `loaded` follows on the window thread.
    void load(const QString& path, const QSize& box);

    /// The size that fits `picture` into `box` keeping its proportions, first to
    /// the width, then to the height, never larger than the picture.
    static QSize FittedSize(const QSize& picture, const QSize& box);

Q_SIGNALS:
    /// The picture (null when it cannot be read) and its own size.
    void loaded(const QString& path, const QImage& image, const QSize& originalSize);

private:
    std::shared_ptr<std::atomic<int>> generation_;
};

} // namespace quelt
