#pragma once
// The full-screen viewer: a borderless black window with the item's path at the
// top left and the picture fitted to the screen. A click or Esc closes it; Page
// Down or Right steps to the next item, Page Up or Left to the previous one; a
// right click shrinks the viewer to the picture's own size.

#include <QDialog>
#include <QImage>

#include <functional>

namespace quelt {

class PictureLoader;

class frmPictureViewer : public QDialog {
    Q_OBJECT
public:
    /// `step(+1 or -1)` moves the properties window and returns the new picture's
    /// path, or empty when the viewer should close.
    using Stepper = std::function<QString(int direction)>;
    frmPictureViewer(const QString& path, Stepper step, QWidget* parent = nullptr);

    /// LoadImageFullScreen: fills the viewer with the picture at `path`.
    void LoadImageFullScreen(const QString& path);
    const QString& path() const { return path_; }
    const QImage& image() const { return image_; }

Q_SIGNALS:
    void pictureShown();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void stepBy(int direction);

    Stepper step_;
    PictureLoader* loader_;
    QString path_;
    QImage image_;
    QSize original_;
};

} // namespace quelt
