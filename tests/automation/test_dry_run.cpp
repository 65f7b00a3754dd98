/*
 * Checks the dry-run output of a PreviewItem in two forms. DryRunTextLine gives one line of
 * status, folder, old name and new name separated by tabs, with tab, newline and backslash
 * escaped; DryRunTextWriter appends the same lines into one buffer across many items;
 * DryRunJsonLine gives one JSON object per line. Items are built with Item, and names decoded by
 * platform::DecodeName from bytes that are not UTF-8 must come out with their original bytes.
 */
#include "automation/DryRun.h"
#include "platform/NameCodec.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <vector>

using namespace quelt;

namespace {
// Sets only the folder, the names and validity; every other field keeps its default, so the reason
// stays empty.
PreviewItem Item(const QString& folder, const QString& oldName, const QString& newName, bool valid)
{
    PreviewItem item;
    item.folder = folder;
    item.oldName = oldName;
    item.newName = newName;
    item.valid = valid;
    return item;
}
} // namespace

TEST(DryRunOutput, TextLineEscapesSeparators)
{
    const PreviewItem item = Item(QStringLiteral("/a b/"), QStringLiteral("x\ty.txt"), QStringLiteral("back\\slash\nz"), true);
    // Traced: the tab in "x\ty.txt" becomes backslash-t, the backslash in the new name is doubled
    // and its newline becomes backslash-n, and the line ends in a real newline; "OK" marks a valid
    // item and "Failed" an invalid one.
    EXPECT_EQ(DryRunTextLine(item), QByteArray("OK\t/a b/\tx\\ty.txt\tback\\\\slash\\nz\n"));
    EXPECT_TRUE(DryRunTextLine(Item(QStringLiteral("/"), QStringLiteral("a"), QStringLiteral("b"), false)).startsWith("Failed\t"));
}

// One writer for many items escapes a folder once, yet each line names its own.
TEST(DryRunOutput, WriterForManyItemsGivesEachItemsOwnLine)
{
    const QString shared = QStringLiteral("/a\tb/");
    // The folders repeat, change, come back as equal text in a separately built string and end
    // empty, so a writer that reuses an escaped folder must still match the per-item line in each
    // case.
    const std::vector<PreviewItem> items{
        Item(shared, QStringLiteral("x.txt"), QStringLiteral("y.txt"), true),
        Item(shared, QStringLiteral("back\\slash"), QStringLiteral("z"), false),
        Item(QStringLiteral("/c/"), QStringLiteral("p"), QStringLiteral("q"), true),
        Item(QStringLiteral("/a\tb/"), QStringLiteral("r"), QStringLiteral("s\n"), true), // equal text, own string
        Item(QString(), QStringLiteral("t"), QStringLiteral("u"), true),
    };
    QByteArray expected;
    QByteArray written;
    DryRunTextWriter writer;
    for (const PreviewItem& item : items) {
        expected += DryRunTextLine(item);
        writer.append(written, item);
    }
    EXPECT_EQ(written, expected);
    EXPECT_TRUE(written.startsWith("OK\t/a\\tb/\tx.txt\ty.txt\nFailed\t/a\\tb/\tback\\\\slash\tz\nOK\t/c/\tp\tq\n"));
    // An empty folder leaves an empty field between two tabs.
    EXPECT_TRUE(written.endsWith("OK\t\tt\tu\n"));
}

TEST(DryRunOutput, NamesThatAreNotUtf8KeepTheirBytes)
{
    const QString name = platform::DecodeName(QByteArray("caf\xff.txt"));
    const QByteArray line = DryRunTextLine(Item(QStringLiteral("/d/"), name, QStringLiteral("cafe.txt"), true));
    EXPECT_TRUE(line.contains(QByteArray("\tcaf\xff.txt\t")));
    const QByteArray json = DryRunJsonLine(Item(QStringLiteral("/d/"), name, QStringLiteral("cafe.txt"), true));
    EXPECT_TRUE(json.contains("caf\\udcff.txt"));
}

TEST(DryRunOutput, JsonLineParsesBack)
{
    // A quote, a character beyond the basic plane, a tab and a non-ASCII folder must all survive a
    // round trip through QJsonDocument; toBool(true) makes a missing "valid" key fail.
    const PreviewItem item = Item(QStringLiteral("/m\u00fcsik/"), QStringLiteral("\"q\".mp3"),
                                  QStringLiteral("\U0001F600 tab\t.mp3"), false);
    const QByteArray line = DryRunJsonLine(item);
    ASSERT_TRUE(line.endsWith('\n'));
    QJsonParseError error{};
    const QJsonObject o = QJsonDocument::fromJson(line, &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
    EXPECT_EQ(o.value(QStringLiteral("valid")).toBool(true), false);
    EXPECT_EQ(o.value(QStringLiteral("folder")).toString(), item.folder);
    EXPECT_EQ(o.value(QStringLiteral("oldName")).toString(), item.oldName);
    EXPECT_EQ(o.value(QStringLiteral("newName")).toString(), item.newName);
}

TEST(DryRunOutput, JsonCarriesTheExactBytesOfNamesThatAreNotUtf8)
{
    // For names that are not UTF-8, base64 fields carry the exact bytes beside the text fields,
    // and decoding them gives back the bytes first given.
    const QByteArray oldBytes("caf\xe9 \xff.txt");
    const QByteArray folderBytes("/d/\xfe/");
    const PreviewItem item = Item(platform::DecodeName(folderBytes), platform::DecodeName(oldBytes),
                                  QStringLiteral("caf\u00e9.txt"), true);
    QJsonParseError error{};
    const QJsonObject o = QJsonDocument::fromJson(DryRunJsonLine(item), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError);
    EXPECT_EQ(QByteArray::fromBase64(o.value(QStringLiteral("oldNameBytes")).toString().toLatin1()), oldBytes);
    EXPECT_EQ(QByteArray::fromBase64(o.value(QStringLiteral("folderBytes")).toString().toLatin1()), folderBytes);
    EXPECT_FALSE(o.contains(QStringLiteral("newNameBytes"))) << "a valid UTF-8 name needs no byte form";

    const QJsonObject plain =
        QJsonDocument::fromJson(DryRunJsonLine(Item(QStringLiteral("/d/"), QStringLiteral("a"), QStringLiteral("b"), true)))
            .object();
    // QJsonObject::keys returns the keys sorted, so a plain item has exactly these five fields and
    // no byte fields.
    EXPECT_EQ(plain.keys(), (QStringList{"folder", "newName", "oldName", "reason", "valid"}));
}

// The JSON line says why a name failed; a valid one has an empty reason.
TEST(DryRunOutput, JsonGivesTheReason)
{
    PreviewItem item = Item(QStringLiteral("/d/"), QStringLiteral("a.txt"), QStringLiteral("b.txt"), true);
    // The "?" default makes a missing reason fail instead of reading as empty.
    EXPECT_EQ(QJsonDocument::fromJson(DryRunJsonLine(item)).object().value(QStringLiteral("reason")).toString(QStringLiteral("?")),
              QString());
    // invalidate marks the item failed and gives a reason built from the variable name; the text
    // line still carries no reason column.
    item.invalidate(InvalidReason::NoValue, QStringLiteral("%id3v1_artist%"));
    const QJsonObject o = QJsonDocument::fromJson(DryRunJsonLine(item)).object();
    EXPECT_EQ(o.value(QStringLiteral("reason")).toString(), QStringLiteral("the variable %id3v1_artist% has no value for this item"));
    EXPECT_EQ(DryRunTextLine(item), QByteArray("Failed\t/d/\ta.txt\tb.txt\n"));
}
