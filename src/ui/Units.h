#pragma once
// Conversions between the units options.ini stores and the ones windows use:
// twips (1440 per inch: 15 twips are one pixel at 96 dpi, scaled by the screen's
// logical dpi) and colours laid out 0x00BBGGRR.

#include <QColor>
#include <QtGlobal>

class QWidget;

namespace quelt {

/// The dpi at which 15 twips make one pixel.
inline constexpr qreal StandardDpi = 96.0;
inline constexpr qreal TwipsPerInch = 1440.0;

/// Pixels for a length in twips at `dpi`, rounded to the nearest pixel.
int TwipsToPixels(int twips, qreal dpi = StandardDpi);
/// Twips for a length in pixels at `dpi`, rounded to the nearest twip and held
/// within the 16-bit range options.ini stores (at 96 dpi about 2184 pixels), so
/// a wide window stores the largest value instead of one that reads back as 0.
qint16 PixelsToTwips(int pixels, qreal dpi = StandardDpi);

/// The same with the logical dpi of the screen `widget` is on: X for widths and
/// horizontal positions, Y for heights and vertical positions.
int TwipsToPixelsX(const QWidget* widget, int twips);
int TwipsToPixelsY(const QWidget* widget, int twips);
qint16 PixelsToTwipsX(const QWidget* widget, int pixels);
qint16 PixelsToTwipsY(const QWidget* widget, int pixels);

/// The colour of a 0x00BBGGRR value; the top byte is ignored.
QColor ColorFromBgr(qint32 bgr);
/// The 0x00BBGGRR value of a colour (its RGB part; alpha is dropped).
qint32 BgrFromColor(const QColor& color);

} // namespace quelt
