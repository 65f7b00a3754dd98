/*
 * Gives each move direction its icon: the theme's named icon when the theme has one, else an icon
 * backed by a drawing engine. The engine paints a filled triangle pointing up or down in the
 * palette's button-text colour. For top and bottom it adds a bar at the tip's end. Pixmaps are
 * made by painting into a transparent pixmap of the asked size, so nothing is scaled from a fixed
 * picture.
 */
#include "ui/MoveIcon.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

namespace quelt {
namespace {

// An arrow for the move buttons when the icon theme has none: up or down, with a
// bar for "to top" and "to bottom". Drawn at the size asked, so it stays sharp
// at any scale.
class MoveArrowEngine : public QIconEngine {
public:
    MoveArrowEngine(bool up, bool bar) : up_(up), bar_(bar) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        const QPalette palette = QApplication::palette();
        // Disabled mode takes the disabled group's colour, so a greyed button shows a greyed
        // arrow; every other mode uses the active group.
        const QColor colour = palette.color(mode == QIcon::Disabled ? QPalette::Disabled : QPalette::Active,
                                            QPalette::ButtonText);
        // A 20% margin on every side: for a 20×20 rect the box is 12×12 at (4,4).
        const QRectF box = QRectF(rect).adjusted(rect.width() * 0.2, rect.height() * 0.2, -rect.width() * 0.2,
                                                 -rect.height() * 0.2);
        // The bar is 16% of the box height, and the arrow gives up twice that, leaving a gap as
        // tall as the bar; for a 12-pixel box the bar is about 1.9 and the arrow about 8.2 pixels
        // tall.
        const qreal barHeight = box.height() * 0.16;
        QRectF arrow = box;
        QRectF bar;
        if (bar_) {
            bar = up_ ? QRectF(box.left(), box.top(), box.width(), barHeight)
                      : QRectF(box.left(), box.bottom() - barHeight, box.width(), barHeight);
            arrow = up_ ? box.adjusted(0, barHeight * 2, 0, 0) : box.adjusted(0, 0, 0, -barHeight * 2);
        }
        QPainterPath path;
        // The tip sits on the centre line at the edge the arrow points to, and the base spans the
        // arrow's full width at the opposite edge.
        const QPointF tip = up_ ? QPointF(arrow.center().x(), arrow.top()) : QPointF(arrow.center().x(), arrow.bottom());
        const qreal base = up_ ? arrow.bottom() : arrow.top();
        path.moveTo(tip);
        path.lineTo(arrow.right(), base);
        path.lineTo(arrow.left(), base);
        path.closeSubpath();
        // save and restore leave the caller's pen, brush and render hints as they were.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(colour);
        painter->drawPath(path);
        if (bar_)
            painter->drawRect(bar);
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }

    // A copy keeps the same direction and bar flags.
    QIconEngine* clone() const override { return new MoveArrowEngine(up_, bar_); }

private:
    bool up_;
    bool bar_;
};

} // namespace

QIcon MoveIcon(MoveDirection direction)
{
    struct Look {
        MoveDirection direction;
        const char* themeName;
        bool up;
        bool bar;
    };
    static constexpr Look looks[] = {{MoveDirection::Top, "go-top", true, true},
                                     {MoveDirection::Up, "go-up", true, false},
                                     {MoveDirection::Down, "go-down", false, false},
                                     {MoveDirection::Bottom, "go-bottom", false, true}};
    for (const Look& look : looks) {
        if (look.direction != direction)
            continue;
        const QIcon themed = QIcon::fromTheme(QString::fromLatin1(look.themeName));
        // The QIcon takes ownership of the new engine.
        return themed.isNull() ? QIcon(new MoveArrowEngine(look.up, look.bar)) : themed;
    }
    return {};
}

} // namespace quelt

