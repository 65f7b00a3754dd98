/*
 * Converts twips to pixels and back, either at a given dpi or at the logical dpi of a widget's
 * screen. It also converts 0x00BBGGRR integers to colours and back. A null widget, a widget
 * without a screen, or a dpi of zero or less counts as 96 dpi.
 */
#include "ui/Units.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <limits>

namespace quelt {
namespace {

qreal DpiX(const QWidget* widget)
{
    const QScreen* screen = widget ? widget->screen() : nullptr;
    return screen ? screen->logicalDotsPerInchX() : StandardDpi;
}

qreal DpiY(const QWidget* widget)
{
    const QScreen* screen = widget ? widget->screen() : nullptr;
    return screen ? screen->logicalDotsPerInchY() : StandardDpi;
}

// A screen that reports no dpi counts as a standard one.
qreal UsableDpi(qreal dpi) { return dpi > 0 ? dpi : StandardDpi; }

} // namespace

int TwipsToPixels(int twips, qreal dpi)
{
    // At 144 dpi, 1500 twips give 1500 × 144 / 1440 = 150 pixels; halves round away from zero.
    return int(std::lround(twips * UsableDpi(dpi) / TwipsPerInch));
}

qint16 PixelsToTwips(int pixels, qreal dpi)
{
    const double twips = std::round(pixels * TwipsPerInch / UsableDpi(dpi));
    // Clamped as a double before the cast, so 3000 pixels at 96 dpi (45000 twips) store 32767
    // rather than a wrapped value.
    return qint16(std::clamp(twips, double(std::numeric_limits<qint16>::min()),
                             double(std::numeric_limits<qint16>::max())));
}

int TwipsToPixelsX(const QWidget* widget, int twips) { return TwipsToPixels(twips, DpiX(widget)); }
int TwipsToPixelsY(const QWidget* widget, int twips) { return TwipsToPixels(twips, DpiY(widget)); }
qint16 PixelsToTwipsX(const QWidget* widget, int pixels) { return PixelsToTwips(pixels, DpiX(widget)); }
qint16 PixelsToTwipsY(const QWidget* widget, int pixels) { return PixelsToTwips(pixels, DpiY(widget)); }

QColor ColorFromBgr(qint32 bgr)
{
    // Unsigned, so the shifts work on the bit pattern even for a negative value; 0x00336699 gives
    // red 0x99, green 0x66 and blue 0x33.
    const auto value = quint32(bgr);
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

qint32 BgrFromColor(const QColor& color)
{
    // toRgb converts first, so a colour held as HSV or CMYK still gives its RGB bytes.
    const QColor rgb = color.toRgb();
    return qint32(quint32(rgb.red()) | quint32(rgb.green()) << 8 | quint32(rgb.blue()) << 16);
}

} // namespace quelt
