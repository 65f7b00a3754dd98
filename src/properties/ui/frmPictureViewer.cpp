/*
 * A frameless modal dialog sized to its screen that shows one picture at a time, decoded through a
 * PictureLoader, and paints the picture's path over it. The Stepper given by the owner decides
 * where a step leads. An empty answer closes the dialog, the same path keeps the current picture,
 * and any other path is loaded. Loaded results for a path other than the current one are ignored.
 */
#include "properties/ui/frmPictureViewer.h"

#include "properties/ui/PictureLoader.h"
#include "ui/Units.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace quelt {
namespace {

constexpr int ExtraWidthTwips = 120;
constexpr int ExtraHeightTwips = 380;

} // namespace

frmPictureViewer::frmPictureViewer(const QString& path, Stepper step, QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint), step_(std::move(step)), loader_(new PictureLoader(this))
{
    setObjectName(QStringLiteral("frmPictureViewer"));
    setModal(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    setPalette(palette);
    setAutoFillBackground(true);
    connect(loader_, &PictureLoader::loaded, this,
            [this](const QString& loadedPath, const QImage& image, const QSize& original) {
                if (loadedPath != path_)
                    return;
                image_ = image;
                original_ = original;
                update();
                Q_EMIT pictureShown();
            });
    if (const QScreen* screen = this->screen())
        setGeometry(screen->geometry());
    LoadImageFullScreen(path);
}

void frmPictureViewer::LoadImageFullScreen(const QString& path)
{
    path_ = path;
    image_ = QImage();
    const QScreen* screen = this->screen();
    // The decode box is the whole screen in device pixels, or the dialog's own size when it has no
    // screen.
    const QSize box = (screen ? screen->size() : size()) * devicePixelRatioF();
    loader_->load(path, box);
    update();
}

void frmPictureViewer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!image_.isNull()) {
        // The decoded image is divided back to logical pixels and fitted to the dialog, then
        // centred.
        const QSize shown = PictureLoader::FittedSize(image_.size() / devicePixelRatioF(), size());
        painter.drawImage(QRect(QPoint((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown),
                          image_);
    }
    // The path in white over a grey shadow.
    const QRect text = rect().adjusted(8, 8, -8, -8);
    painter.setPen(Qt::gray);
    // TextWrapAnywhere breaks a long path at any character, so a path without spaces still wraps
    // inside the 8-pixel margin.
    painter.drawText(text.translated(1, 1), Qt::AlignLeft | Qt::AlignTop | Qt::TextWrapAnywhere, path_);
    painter.setPen(Qt::white);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextWrapAnywhere, path_);
}

void frmPictureViewer::stepBy(int direction)
{
    // Without a stepper the answer is empty, so any step closes the viewer.
    const QString next = step_ ? step_(direction) : QString();
    if (next.isEmpty())
        accept();
    else if (next != path_)
        LoadImageFullScreen(next);
}

void frmPictureViewer::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape: accept(); return;
    case Qt::Key_PageDown:
    case Qt::Key_Right: stepBy(+1); return;
    case Qt::Key_PageUp:
    case Qt::Key_Left: stepBy(-1); return;
    default: QDialog::keyPressEvent(event);
    }
}

void frmPictureViewer::mouseReleaseEvent(QMouseEvent* event)
{
    // A right click, once the picture's size is known, resizes the viewer to that size in logical
    // pixels plus 120 twips across and 380 down. A release of any other button closes the viewer.
    if (event->button() == Qt::RightButton && original_.isValid()) {
        const QSize own = original_ / devicePixelRatioF();
        resize(own.width() + TwipsToPixelsX(this, ExtraWidthTwips), own.height() + TwipsToPixelsY(this, ExtraHeightTwips));
        update();
        return;
    }
    accept();
}

} // namespace quelt
