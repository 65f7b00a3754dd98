/*
 * Checks the codec that turns file name bytes into a QString and back without loss. Valid UTF-8
 * decodes as usual. Each byte that is not part of a valid sequence decodes to the unit 0xDC00 plus
 * that byte, so 0xFF becomes 0xDCFF. HasEscapedBytes reports such units, and EncodeName turns each
 * of them back into its single byte. A table of cases, every byte value, random byte strings and
 * Qt's own UTF-8 conversion all check the round trip.
 */
#include "platform/FileSystem.h"
#include "platform/NameCodec.h"
#include "RowName.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <vector>

using namespace quelt::platform;

namespace {

struct CodecCase {
    const char* label;
    QByteArray bytes;
    std::vector<char16_t> units; // the decoded UTF-16 code units
    // escaped is what HasEscapedBytes must report for the decoded text.
    bool escaped;
};

std::vector<char16_t> Units(const QString& s)
{
    return std::vector<char16_t>(s.utf16(), s.utf16() + s.size());
}

QString FromUnits(const std::vector<char16_t>& units)
{
    // Builds a QString from raw units, so that a case can feed escape units to EncodeName
    // directly.
    return QString(reinterpret_cast<const QChar*>(units.data()), qsizetype(units.size()));
}

void PrintTo(const CodecCase& c, std::ostream* os)
{
    *os << c.label;
}

} // namespace

class DecodeTable : public ::testing::TestWithParam<CodecCase> {};

TEST_P(DecodeTable, DecodesAndEncodesBack)
{
    const CodecCase& c = GetParam();
    const QString decoded = DecodeName(c.bytes);
    EXPECT_EQ(Units(decoded), c.units);
    EXPECT_EQ(HasEscapedBytes(decoded), c.escaped);
    EXPECT_EQ(EncodeName(decoded), c.bytes);
    // Encoding the expected units, not only the decoded text, tests EncodeName on its own.
    EXPECT_EQ(EncodeName(FromUnits(c.units)), c.bytes);
}

// Overlong forms, encoded surrogates, code points above U+10FFFF and truncated sequences are
// escaped byte by byte. A valid pair such as 0xD83D 0xDC80 keeps its low half, even though that
// half lies in the escape range, because it follows a high surrogate.
INSTANTIATE_TEST_SUITE_P(NameCodec, DecodeTable, ::testing::ValuesIn(std::vector<CodecCase>{
        {"empty", "", {}, false},
        {"ascii", "a.txt", {'a', '.', 't', 'x', 't'}, false},
        {"two-byte", "\xC3\xA9", {0xE9}, false},
        {"three-byte", "\xE2\x82\xAC", {0x20AC}, false},
        {"four-byte", "\xF0\x9F\x98\x80", {0xD83D, 0xDE00}, false},
        {"pair whose low half looks like an escape", "\xF0\x9F\x92\x80", {0xD83D, 0xDC80}, false},
        {"byte FF", "\xFF", {0xDCFF}, true},
        {"latin-1 e acute", "caf\xE9", {'c', 'a', 'f', 0xDCE9}, true},
        {"lone continuation", "\x80", {0xDC80}, true},
        {"overlong slash", "\xC0\xAF", {0xDCC0, 0xDCAF}, true},
        {"overlong three-byte", "\xE0\x80\xAF", {0xDCE0, 0xDC80, 0xDCAF}, true},
        {"encoded surrogate", "\xED\xA0\x80", {0xDCED, 0xDCA0, 0xDC80}, true},
        {"encoded escape code point", "\xED\xB2\x80", {0xDCED, 0xDCB2, 0xDC80}, true},
        {"above U+10FFFF", "\xF4\x90\x80\x80", {0xDCF4, 0xDC90, 0xDC80, 0xDC80}, true},
        {"truncated at end", "a\xE2\x82", {'a', 0xDCE2, 0xDC82}, true},
        {"truncated before ascii", "\xE2\x82z", {0xDCE2, 0xDC82, 'z'}, true},
        {"valid after invalid", "\xFF\xC3\xA9", {0xDCFF, 0xE9}, true},
        {"pair then escape", "\xF0\x9F\x92\x80\xFF", {0xD83D, 0xDC80, 0xDCFF}, true},
        {"F8 lead", "\xF8\x88\x80\x80\x80", {0xDCF8, 0xDC88, 0xDC80, 0xDC80, 0xDC80}, true},
        {"highest code point", "\xF4\x8F\xBF\xBF", {0xDBFF, 0xDFFF}, false},
}), quelt::test::ByLabel());

TEST(NameCodec, EveryByteValueRoundTrips)
{
    // Byte 0 is left out. Each other byte sits between 'x' and 'y', and only bytes from 0x80 up,
    // which cannot stand alone in UTF-8, come back escaped.
    for (int b = 1; b < 256; ++b) {
        const QByteArray bytes = QByteArray("x") + char(b) + "y";
        EXPECT_EQ(EncodeName(DecodeName(bytes)), bytes) << "byte " << b;
        EXPECT_EQ(HasEscapedBytes(DecodeName(bytes)), b >= 0x80) << "byte " << b;
    }
}

TEST(NameCodec, RandomByteStringsRoundTrip)
{
    // A fixed seed, so that a failing case repeats.
    QRandomGenerator rng(20240601);
    for (int i = 0; i < 20000; ++i) {
        QByteArray bytes(qsizetype(rng.bounded(24)), Qt::Uninitialized);
        for (char& c : bytes) {
            // Mostly high bytes, so that near-valid sequences are common.
            const quint32 r = rng.bounded(8);
            // One byte in eight is ASCII; the rest lie from 0x80 to 0xFF.
            c = char(r == 0 ? rng.bounded(0x80) : 0x80 + rng.bounded(0x80));
        }
        const QString decoded = DecodeName(bytes);
        ASSERT_EQ(EncodeName(decoded), bytes) << "case " << i << ": " << bytes.toHex().toStdString();
        // Decoding the encoded bytes again must give the same text, so the round trip holds in
        // both directions.
        ASSERT_EQ(DecodeName(EncodeName(decoded)), decoded) << "case " << i;
    }
}

TEST(NameCodec, ValidUtf8MatchesQt)
{
    const QString names[] = {
        QStringLiteral("Straße – 東京 😀.mp3"),
        QStringLiteral("Ελληνικά"),
        QString(),
    };
    for (const QString& name : names) {
        // For valid UTF-8 the codec must match Qt's toUtf8 and fromUtf8, the null QString
        // included.
        EXPECT_EQ(EncodeName(name), name.toUtf8());
        EXPECT_EQ(DecodeName(name.toUtf8()), name);
        EXPECT_FALSE(HasEscapedBytes(name));
    }
}

TEST(NameCodec, RuleMadeNameWithEscapesMovedAroundStillEncodes)
{
    // Rules may cut and join decoded names; an escape keeps standing for its byte.
    const QString odd = DecodeName("\xE9t\xE9");
    const QString joined = QStringLiteral("Été ") + odd.mid(1) + odd.left(1);
    // 'Été ' is real text and encodes as UTF-8. The moved escapes for the byte 0xE9 each still
    // encode as that single byte.
    EXPECT_EQ(EncodeName(joined), QByteArray("\xC3\x89t\xC3\xA9 t\xE9\xE9"));
}

TEST(SystemPathTest, PathWithNulNamesNoFile)
{
    const quelt::test::TempDir dir;
    const QString withNul = dir.path() + QStringLiteral("a") + QChar(0) + QStringLiteral("b");
    EXPECT_TRUE(quelt::platform::PathExists(dir.path()));
    EXPECT_FALSE(quelt::platform::PathExists(withNul)) << "must not be cut short at the NUL";
    // If the name were cut at the NUL, it would become the folder itself, which exists; so
    // FolderExists must refuse the whole name.
    EXPECT_FALSE(quelt::platform::FolderExists(dir.path() + QChar(0)));
    EXPECT_FALSE(quelt::platform::RenameNoReplace(withNul, dir.path() + QStringLiteral("c")).ok());
}
