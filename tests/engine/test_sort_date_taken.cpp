// Sorting by the EXIF date taken, in the "Sort the list" rule and in the main
// list's "Sort by..." menu: pictures with a date by date, the others after them
// in name order.

#include "engine/ItemListSort.h"
#include "engine/PreviewEngine.h"
#include "engine/RuleCatalogue.h"
#include "engine/Sorting.h"

#include "TestSupport.h"
#include "support/QtTestSupport.h"
#include "base/ItemList.h"
#include "base/Settings.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace quelt;
using quelt::test::TempDir;
using quelt::test::WriteBytes;

namespace {

// A JPEG holding one EXIF entry: 9003 (date taken) in the Exif IFD, little-endian.
QByteArray JpegTakenAt(const QByteArray& date)
{
    QByteArray tiff("II*\0\x08\0\0\0", 8);
    auto u16 = [&tiff](int v) { tiff.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); };
    auto u32 = [&u16](int v) { u16(v & 0xFFFF); u16((v >> 16) & 0xFFFF); };
    u16(1);                    // IFD0 at 8: one entry
    u16(0x8769); u16(4); u32(1); u32(26); // the Exif IFD is at 26
    u32(0);
    u16(1);                    // Exif IFD at 26: one entry
    u16(0x9003); u16(2); u32(20); u32(44); // 20 ASCII bytes at 44
    u32(0);
    QByteArray text = date.left(19);
    text.append(QByteArray(20 - text.size(), '\0'));
    tiff += text;
    QByteArray app1 = QByteArray("Exif\0\0", 6) + tiff;
    const int length = int(app1.size()) + 2;
    return QByteArray("\xFF\xD8\xFF\xE1", 4) + char(length >> 8) + char(length & 0xFF) + app1
        + QByteArray("\xFF\xD9", 2);
}

class DateTakenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Name order differs from date order; two pictures share a date; two items
        // have none (a text file, a picture whose date is zeros).
        const std::pair<const char*, QByteArray> files[] = {
            {"d.jpg", JpegTakenAt("2021:07:04 10:00:00")}, {"a.txt", "plain"},
            {"c.jpg", JpegTakenAt("2019:01:02 08:30:00")}, {"z.jpg", JpegTakenAt("0000:00:00 00:00:00")},
            {"b.jpg", JpegTakenAt("2021:07:04 10:00:00")}, {"e.jpg", JpegTakenAt("2019:01:02 08:29:59")},
        };
        for (const auto& [name, bytes] : files) {
            WriteBytes(dir.file(QString::fromUtf8(name)).toStdString(), bytes);
            names << QString::fromUtf8(name);
        }
    }
    ItemList list() const
    {
        ItemList l(ItemList::Shape::Flat);
        for (const QString& name : names)
            l.appendItem(dir.path(), name, true);
        return l;
    }
    QStringList sortedByRule(const char* type)
    {
        const RuleLine rule{QStringLiteral("Sorting"),
                            QStringLiteral("Sort the list: <Sorting Type=%1> <Sorting Source=Old Name>").arg(QString::fromUtf8(type)),
                            QString(), true};
        PreviewArray items;
        test::RecordingSink sink;
        RunControl control;
        GeneratePreview(items, list(), {rule}, sink, control);
        QStringList order;
        for (const PreviewItem& item : items)
            order << item.oldName;
        return order;
    }
    QStringList sortedByMenu(DisplaySortMode mode)
    {
        ItemList l = list();
        SortDisplayedList(l, mode);
        QStringList order;
        for (const ListRow& row : l.rows())
            order << row.name;
        return order;
    }

    TempDir dir;
    QStringList names;
};

} // namespace

TEST_F(DateTakenTest, KeyIsTheExifDateAsANumber)
{
    EXPECT_EQ(DateTakenKey(dir.file(QStringLiteral("d.jpg"))), 20210704100000);
    EXPECT_EQ(DateTakenKey(dir.file(QStringLiteral("a.txt"))), 0);
    EXPECT_EQ(DateTakenKey(dir.file(QStringLiteral("z.jpg"))), 0) << "the cameras' empty date";
    EXPECT_EQ(DateTakenKey(dir.file(QStringLiteral("missing.jpg"))), 0);
}

TEST_F(DateTakenTest, TheRuleSortsByDateWithTheUndatedLastInNameOrder)
{
    EXPECT_EQ(sortedByRule("Date Taken (Ascending)"), (QStringList{"e.jpg", "c.jpg", "b.jpg", "d.jpg", "a.txt", "z.jpg"}));
    EXPECT_EQ(sortedByRule("Date Taken (Descending)"), (QStringList{"b.jpg", "d.jpg", "c.jpg", "e.jpg", "a.txt", "z.jpg"}));
}

TEST_F(DateTakenTest, TheMenuSortsAsTheRule)
{
    EXPECT_EQ(sortedByMenu(DisplaySortMode::DateTakenAscending),
              (QStringList{"e.jpg", "c.jpg", "b.jpg", "d.jpg", "a.txt", "z.jpg"}));
    EXPECT_EQ(sortedByMenu(DisplaySortMode::DateTakenDescending),
              (QStringList{"b.jpg", "d.jpg", "c.jpg", "e.jpg", "a.txt", "z.jpg"}));
    EXPECT_EQ(DisplaySortModeFromCaption(u"Date Taken (Descending)"), DisplaySortMode::DateTakenDescending);
}

// The rule editor offers the kinds of the catalogue; the original kinds keep
// their order and an unknown kind still sorts nothing.
TEST_F(DateTakenTest, TheCatalogueOffersTheKindsAfterTheOriginalOnes)
{
    EditorParamTable table;
    ASSERT_TRUE(LoadSortingParams(u"Sort the list", table, false));
    const QStringList types = SplitAllowedValues(table.params[0].allowedValues);
    ASSERT_EQ(types.size(), 10);
    EXPECT_EQ(types[7], QStringLiteral("Numeric Value (Descending)"));
    EXPECT_EQ(types.mid(8), (QStringList{"Date Taken (Ascending)", "Date Taken (Descending)"}));
    EXPECT_EQ(sortedByRule("Shot Order (Ascending)"), names);
}
