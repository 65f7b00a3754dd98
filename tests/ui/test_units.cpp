/*
 * Checks the conversions between twips and pixels and between packed BGR integers and colours. At
 * 1440 twips to the inch, 96 dpi gives 15 twips per pixel, and the tables trace rounding, clamping
 * of twips to the signed 16-bit range, and a zero dpi counting as 96. A round-trip test sweeps
 * every pixel length that 16-bit twips can hold at several dpi values. The widget overloads must
 * match the plain functions at the screen's logical dpi, and the colour cases check byte order and
 * that the top byte and alpha are dropped.
 */
#include "ui/Units.h"
#include "ui/KitTestSupport.h"

#include <QScreen>
#include <QWidget>

#include <limits>

using namespace quelt;

namespace {

struct TwipsCase {
    const char* name;
    int twips;
    qreal dpi;
    int pixels;
};

void PrintTo(const TwipsCase& c, std::ostream* out) { *out << c.name; }

class TwipsToPixelsCases : public ::testing::TestWithParam<TwipsCase> {};

TEST_P(TwipsToPixelsCases, RoundToTheNearestPixel)
{
    EXPECT_EQ(TwipsToPixels(GetParam().twips, GetParam().dpi), GetParam().pixels);
}

INSTANTIATE_TEST_SUITE_P(
    Units, TwipsToPixelsCases,
    ::testing::Values(TwipsCase{"FifteenAreOnePixel", 15, 96, 1},
                      TwipsCase{"SevenRoundDown", 7, 96, 0},
                      TwipsCase{"EightRoundUp", 8, 96, 1},
                      TwipsCase{"MinimumWidth", 11025, 96, 735},
                      TwipsCase{"MinimumHeight", 7950, 96, 530},
                      TwipsCase{"LargestStored", 32767, 96, 2184},
                      TwipsCase{"NegativeRoundsAwayFromZero", -8, 96, -1},
                      TwipsCase{"DoubleDpi", 15, 192, 2},
                      TwipsCase{"LargeFonts", 1440, 120, 120},
                      TwipsCase{"NoDpiCountsAsStandard", 150, 0, 10}),
    [](const auto& info) { return std::string(info.param.name); });

class PixelsToTwipsCases : public ::testing::TestWithParam<TwipsCase> {};

TEST_P(PixelsToTwipsCases, RoundToTheNearestTwipWithinSixteenBits)
{
    EXPECT_EQ(PixelsToTwips(GetParam().pixels, GetParam().dpi), GetParam().twips);
}

// 2184 pixels give 32760 twips, while 2185 pixels (32775), 3840 pixels and -3000 pixels (-45000)
// fall outside 16 bits and are held at 32767 or -32768; one pixel is 7.5 twips at 192 dpi,
// rounding to 8, and about 13.09 at 110 dpi, giving 13.
INSTANTIATE_TEST_SUITE_P(
    Units, PixelsToTwipsCases,
    ::testing::Values(TwipsCase{"OnePixel", 15, 96, 1},
                      TwipsCase{"MinimumWidth", 11025, 96, 735},
                      TwipsCase{"WidestThatFits", 32760, 96, 2184},
                      TwipsCase{"OnePixelWiderIsHeld", 32767, 96, 2185},
                      TwipsCase{"FourKWideIsHeld", 32767, 96, 3840},
                      TwipsCase{"FarLeftIsHeld", -32768, 96, -3000},
                      TwipsCase{"HalfTwipRoundsUp", 8, 192, 1},
                      TwipsCase{"LargeFonts", 1440, 120, 120},
                      TwipsCase{"OddDpi", 13, 110, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Units, EveryStorablePixelLengthSurvivesTheRoundTrip)
{
    for (const qreal dpi : {72.0, 96.0, 110.0, 120.0, 144.0, 192.0}) {
        // The pixel length that 32767 twips maps to at this dpi, e.g. 2184 at 96; sweeping from
        // its negative up to it covers every value that fits, so lossy rounding either way shows
        // as a mismatch.
        const int widest = TwipsToPixels(std::numeric_limits<qint16>::max(), dpi);
        for (int pixels = -widest; pixels <= widest; ++pixels)
            ASSERT_EQ(TwipsToPixels(PixelsToTwips(pixels, dpi), dpi), pixels) << "dpi " << dpi;
    }
}

using UnitsOnScreen = quelt::test::KitTest;

TEST_F(UnitsOnScreen, WidgetConversionsUseTheScreensLogicalDpi)
{
    QWidget window;
    // X and Y are read separately, because the X overloads must use the horizontal dpi and the Y
    // overloads the vertical one.
    const qreal dpiX = window.screen()->logicalDotsPerInchX();
    const qreal dpiY = window.screen()->logicalDotsPerInchY();
    EXPECT_EQ(TwipsToPixelsX(&window, 11025), TwipsToPixels(11025, dpiX));
    EXPECT_EQ(TwipsToPixelsY(&window, 7950), TwipsToPixels(7950, dpiY));
    EXPECT_EQ(PixelsToTwipsX(&window, 735), PixelsToTwips(735, dpiX));
    EXPECT_EQ(PixelsToTwipsY(&window, 530), PixelsToTwips(530, dpiY));
    // With no widget the conversion uses 96 dpi: 11025 / 15 = 735.
    EXPECT_EQ(TwipsToPixelsX(nullptr, 11025), 735);
}

struct ColorCase {
    const char* name;
    qint32 bgr;
    QColor color;
};

void PrintTo(const ColorCase& c, std::ostream* out) { *out << c.name; }

class BgrColorCases : public ::testing::TestWithParam<ColorCase> {};

TEST_P(BgrColorCases, ConvertBothWays)
{
    EXPECT_EQ(ColorFromBgr(GetParam().bgr), GetParam().color);
    EXPECT_EQ(BgrFromColor(GetParam().color), GetParam().bgr);
}

// Red sits in the lowest byte and blue in the third: 0x00123456 is red 0x56, green 0x34, blue
// 0x12, and 16711680 (0xFF0000) is pure blue.
INSTANTIATE_TEST_SUITE_P(
    Units, BgrColorCases,
    ::testing::Values(ColorCase{"ValidBlue", 16711680, QColor(0, 0, 255)},
                      ColorCase{"InvalidRed", 255, QColor(255, 0, 0)},
                      ColorCase{"SkippedSilver", 12632256, QColor(192, 192, 192)},
                      ColorCase{"Black", 0, QColor(0, 0, 0)},
                      ColorCase{"BytesInOrder", 0x00123456, QColor(0x56, 0x34, 0x12)},
                      ColorCase{"White", 0x00FFFFFF, QColor(255, 255, 255)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Units, ColourTopByteAndAlphaAreDropped)
{
    // The top byte 0xFF is ignored, giving the same colour as 0x00123456.
    EXPECT_EQ(ColorFromBgr(qint32(0xFF123456u)), QColor(0x56, 0x34, 0x12));
    // Alpha 4 is dropped; red 1, green 2 and blue 3 pack as 0x00030201.
    EXPECT_EQ(BgrFromColor(QColor(1, 2, 3, 4)), 0x00030201);
    // A colour built in HSV converts by its RGB value; hue 240 at full saturation and value is
    // pure blue.
    EXPECT_EQ(BgrFromColor(QColor::fromHsv(240, 255, 255)), 16711680);
}

} // namespace
