#pragma once
// The picture of the "Preview" page: shown centred and fitted into the page less
// a margin, never enlarged, decoded off the window thread; a click asks for the
// full-screen viewer.

#include <QImage>
#include <QWidget>

namespace quelt {

class PictureLoader;

class PicturePreviewWidget : public QWidget {
    Q_OBJECT
public:
    explicit PicturePreviewWidget(QWidget* parent = nullptr);

    /// Loads `path` (empty: shows nothing).
    void showPicture(const QString& path);
    const QString& path() const { return path_; }
    /// The picture shown now (null while it loads).
    const QImage& image() const { return image_; }
    /// The picture's own size, once read.
    QSize originalSize() const { return original_; }
    /// The room the picture is fitted into: the page less the margin each way.
    QSize room() const;

Q_SIGNALS:
    void clicked();
    /// The picture arrived and is shown.
    void pictureShown();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void request();

    PictureLoader* loader_;
    QString path_;
    QImage image_;
    QSize original_;
    QSize requestedRoom_;
};

} // namespace quelt
