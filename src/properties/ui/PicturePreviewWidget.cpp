/*
 * Shows one picture centred in the widget and fitted into its room, with the decoding handed to a
 * PictureLoader. showPicture clears the old picture and asks for a decode. Resize and show events
 * ask again, but only while the widget is visible and only when the room in device pixels differs
 * from the last request. A result for any path other than the current one is ignored, so a slow
 * earlier decode cannot replace a newer picture.
 */
#include "properties/ui/PicturePreviewWidget.h"

#include "properties/ui/PictureLoader.h"
#include "ui/Units.h"

#include <QMouseEvent>
#include <QPainter>

namespace quelt {
namespace {

// The page less 400 twips each way.
constexpr int MarginTwips = 400;

} // namespace

PicturePreviewWidget::PicturePreviewWidget(QWidget* parent) : QWidget(parent), loader_(new PictureLoader(this))
{
    setToolTip(QStringLiteral("Click to enlarge..."));
    setCursor(Qt::PointingHandCursor);
    connect(loader_, &PictureLoader::loaded, this,
            [this](const QString& path, const QImage& image, const QSize& original) {
                if (path != path_)
                    return;
                image_ = image;
                original_ = original;
                update();
                Q_EMIT pictureShown();
            });
}

QSize PicturePreviewWidget::room() const
{
    // Half of the 400 twips comes off each side, so the room is 400 twips narrower and lower than
    // the widget in total. expandedTo keeps it at least 1x1 so fitting never meets an empty box.
    const int margin = TwipsToPixelsX(this, MarginTwips) / 2;
    return size().shrunkBy(QMargins(margin, margin, margin, margin)).expandedTo(QSize(1, 1));
}

void PicturePreviewWidget::showPicture(const QString& path)
{
    path_ = path;
    image_ = QImage();
    original_ = QSize();
    // Clearing the last requested box makes the next request go out even when the widget's size is
    // unchanged.
    requestedRoom_ = QSize();
    update();
    request();
}

void PicturePreviewWidget::request()
{
    if (path_.isEmpty() || !isVisible())
        return;
    // The box is counted in device pixels so a high-density screen gets a sharp decode; paintEvent
    // divides by the same ratio to get back to widget units.
    const QSize box = room() * devicePixelRatioF();
    if (box == requestedRoom_)
        return;
    requestedRoom_ = box;
    loader_->load(path_, box);
}

void PicturePreviewWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    request();
}

// A page behind another tab decodes nothing until it is shown.
void PicturePreviewWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    request();
}

void PicturePreviewWidget::paintEvent(QPaintEvent*)
{
    if (image_.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSize shown = PictureLoader::FittedSize(image_.size() / devicePixelRatioF(), room());
    const QRect target(QPoint((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown);
    painter.drawImage(target, image_);
}

void PicturePreviewWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
    QWidget::mouseReleaseEvent(event);
}

} // namespace quelt
