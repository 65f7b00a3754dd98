#include "ui/BalloonTip.h"

#include <QEvent>
#include <QScreen>
#include <QStyleOption>
#include <QStylePainter>
#include <QToolTip>

#include <algorithm>

namespace quelt {
namespace {

// Where a tip appears relative to the mouse pointer, below the pointer's image.
constexpr QPoint PointerOffset(2, 16);

QString LiteralHtml(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    return text.toHtmlEscaped().replace(u'\n', QLatin1String("<br>"));
}

} // namespace

QString BalloonTipHtml(const QString& title, const QString& text)
{
    return QLatin1String("<p style=\"white-space:pre\"><b>") + LiteralHtml(title) + QLatin1String("</b><br>")
        + LiteralHtml(text) + QLatin1String("</p>");
}

BalloonTip::BalloonTip(QWidget* owner, const QString& title)
    : QLabel(owner, Qt::ToolTip | Qt::BypassGraphicsProxyWidget), owner_(owner), title_(title)
{
    setObjectName(QStringLiteral("BalloonTip"));
    setForegroundRole(QPalette::ToolTipText);
    setBackgroundRole(QPalette::ToolTipBase);
    setPalette(QToolTip::palette());
    setFont(QToolTip::font());
    setMargin(1 + style()->pixelMetric(QStyle::PM_ToolTipLabelFrameWidth, nullptr, this));
    setFrameStyle(QFrame::NoFrame);
    setAlignment(Qt::AlignLeft);
    setIndent(1);
    setTextFormat(Qt::RichText);
    setWindowOpacity(style()->styleHint(QStyle::SH_ToolTipLabel_Opacity, nullptr, this) / 255.0);

    // Precise timers: a coarse one may fire up to 5% early.
    for (QTimer* timer : {&showTimer_, &keepTimer_}) {
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
    }
    setTimings(DefaultShowDelay, DefaultKeepTime);
    connect(&showTimer_, &QTimer::timeout, this, &BalloonTip::appear);
    connect(&keepTimer_, &QTimer::timeout, this, &BalloonTip::hideTip);

    owner_->setMouseTracking(true);
    owner_->installEventFilter(this);
}

void BalloonTip::setTimings(int showDelay, int keepTime)
{
    showTimer_.setInterval(showDelay);
    keepTimer_.setInterval(keepTime);
}

void BalloonTip::showTip(const QString& text, const QPoint& globalPos)
{
    text_ = text;
    position_ = globalPos;
    if (isVisible())
        appear();
    else
        showTimer_.start();
}

void BalloonTip::hideTip()
{
    showTimer_.stop();
    keepTimer_.stop();
    hide();
}

void BalloonTip::appear()
{
    setText(BalloonTipHtml(title_, text_));
    // The tooltip font and margins come with polishing: size the tip with them.
    ensurePolished();
    adjustSize();
    // With its native window made, the frame (if the platform draws one) counts.
    create();
    placeNear(position_);
    show();
    keepTimer_.start();
}

void BalloonTip::placeNear(const QPoint& globalPos)
{
    QPoint topLeft = globalPos + PointerOffset;
    if (const QScreen* screen = owner_->screen()) {
        const QRect area = screen->availableGeometry();
        const QSize outer = frameGeometry().size();
        // Above the pointer when there is no room below, and within the screen sideways.
        if (topLeft.y() + outer.height() - 1 > area.bottom())
            topLeft.setY(globalPos.y() - outer.height() - PointerOffset.y() / 4);
        topLeft.setX(std::clamp(topLeft.x(), area.left(), std::max(area.left(), area.right() - outer.width() + 1)));
        topLeft.setY(std::max(topLeft.y(), area.top()));
    }
    move(topLeft);
}

bool BalloonTip::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == owner_) {
        switch (event->type()) {
        case QEvent::MouseMove:
            // The pointer has to rest for the whole delay before a tip appears.
            if (showTimer_.isActive())
                showTimer_.start();
            break;
        case QEvent::Leave:
        case QEvent::Hide:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
            hideTip();
            break;
        default:
            break;
        }
    }
    return QLabel::eventFilter(watched, event);
}

void BalloonTip::paintEvent(QPaintEvent* event)
{
    QStylePainter painter(this);
    QStyleOptionFrame option;
    option.initFrom(this);
    painter.drawPrimitive(QStyle::PE_PanelTipLabel, option);
    painter.end();
    QLabel::paintEvent(event);
}

} // namespace quelt
