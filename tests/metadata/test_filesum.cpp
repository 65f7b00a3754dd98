/*
 * Checks that clsFileSum reads and writes the summary properties of compound documents, and that
 * OleCompoundFile copies such files with streams replaced or added. Expected values come from
 * olefile.json made with olefile, or from running python3 with olefile and LibreOffice at test
 * time, and those tests skip when the tools are missing. Any test that writes first copies its
 * fixture into a TempDir. Streams() and CopyWith() work below clsFileSum to compare or build raw
 * streams, and the Le32 helpers patch FAT entries to make damaged chains. Write tests load, change
 * and save, then load again with a second object so the checks see what reached the disk.
 */
#include "metadata/FileSum.h"
#include "metadata/General.h"
#include "metadata/OleCompoundFile.h"
#include "metadata/PropertySet.h"
#include "platform/ItemFile.h"

#include "Id3TestSupport.h"
#include "TestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QtEndian>
#include <gtest/gtest.h>

namespace quelt {
namespace {

using test::FileContents;
using test::SetFileContents;
using test::TempDir;

// A fixed interpreter path, used both for the olefile checks and for the fixture script.
const QString Python = QStringLiteral("/usr/bin/python3");
// Exit status of make_ole_fixtures.py when LibreOffice cannot make the document
// (a presentation where it is installed without Impress).
constexpr int CannotMakeDocument = 77;

// QUELT_FIXTURES is a string literal and is joined to "/ole/" at compile time.
QString OleFixture(const QString& name)
{
    return QStringLiteral(QUELT_FIXTURES "/ole/") + name;
}

// The copy keeps the fixture's file name but lives in the temporary folder, so saving never
// touches the fixture itself.
QString Copy(const QString& fixture, const TempDir& dir)
{
    const QString path = dir.file(QFileInfo(fixture).fileName());
    SetFileContents(path, FileContents(fixture));
    return path;
}

// QProcess::execute returns the exit code, so only a successful import of olefile counts. If
// python3 cannot start, the result is negative.
bool HasOlefile()
{
    return QProcess::execute(Python, {QStringLiteral("-c"), QStringLiteral("import olefile")}) == 0;
}

// Empty when soffice is not on the search path, and the callers test for that.
QString Soffice()
{
    return QStandardPaths::findExecutable(QStringLiteral("soffice"));
}

// Gives UTC to the second with no zone suffix, in the form the fixture JSON uses. A missing date
// gives an empty string, which matches a missing or null key.
QString Iso(const std::optional<QDateTime>& date)
{
    return date ? date->toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) : QString();
}

// Our properties against what olefile read (see tests/fixtures/make_ole_fixtures.py).
void ExpectOlefileValues(const clsFileSum& sum, const QJsonObject& e)
{
    // A missing or null key gives an empty string, and number() gives 0 for one, so absent
    // properties compare equal to empty ones.
    const auto text = [&](const char* key) { return e.value(QLatin1String(key)).toVariant().toString(); };
    const auto number = [&](const char* key) { return e.value(QLatin1String(key)).toInt(); };
    EXPECT_EQ(sum.Title(), text("title"));
    EXPECT_EQ(sum.Subject(), text("subject"));
    EXPECT_EQ(sum.Author(), text("author"));
    EXPECT_EQ(sum.Keywords(), text("keywords"));
    EXPECT_EQ(sum.Comments(), text("comments"));
    EXPECT_EQ(sum.Template(), text("template"));
    EXPECT_EQ(sum.LastEditedBy(), text("last_saved_by"));
    EXPECT_EQ(sum.RevisionNumber(), text("revision_number"));
    EXPECT_EQ(sum.Application(), text("creating_application"));
    EXPECT_EQ(sum.Category(), text("category"));
    EXPECT_EQ(sum.PresentationFormat(), text("presentation_target"));
    EXPECT_EQ(sum.Manager(), text("manager"));
    EXPECT_EQ(sum.Company(), text("company"));
    EXPECT_EQ(sum.PageCount(), number("num_pages"));
    EXPECT_EQ(sum.WordCount(), number("num_words"));
    EXPECT_EQ(sum.CharacterCount(), number("num_chars"));
    EXPECT_EQ(sum.ByteCount(), number("bytes"));
    EXPECT_EQ(sum.LineCount(), number("lines"));
    EXPECT_EQ(sum.ParagraphCount(), number("paragraphs"));
    EXPECT_EQ(sum.SlideCount(), number("slides"));
    EXPECT_EQ(sum.HiddenSlides(), number("hidden_slides"));
    EXPECT_EQ(sum.MultimediaClips(), number("mm_clips"));
    EXPECT_EQ(sum.CharacterCountWithSpaces(), number("chars_with_spaces"));
    // Notes are compared only when olefile reported them. Otherwise our value must be empty.
    EXPECT_EQ(sum.PresentationNotes(), e.contains(QStringLiteral("notes")) ? text("notes") : QString());
    EXPECT_EQ(Iso(sum.DateCreated()), text("create_time"));
    EXPECT_EQ(Iso(sum.DateLastSaved()), text("last_saved_time"));
    EXPECT_EQ(Iso(sum.DateLastPrinted()), text("last_printed"));
    // A missing edit time counts as 0 on our side, to match the 0 that toInteger() gives for a
    // missing key.
    EXPECT_EQ(sum.TotalEditTime().value_or(0), e.value(QStringLiteral("total_edit_time")).toInteger());
}

// The parameter is the fixture file name, which is also its key in olefile.json.
class OlefileAgreement : public testing::TestWithParam<const char*> {};

TEST_P(OlefileAgreement, SummaryMatches)
{
    const QJsonObject all = QJsonDocument::fromJson(FileContents(OleFixture(QStringLiteral("olefile.json")))).object();
    const QJsonObject expected = all.value(QLatin1String(GetParam())).toObject();
    // A name absent from the JSON would otherwise be compared against empty values and could pass.
    ASSERT_FALSE(expected.isEmpty());
    clsFileSum sum;
    sum.setFilename(OleFixture(QLatin1String(GetParam())));
    // LoadSummary returns 0 on success and an error code otherwise.
    ASSERT_EQ(sum.LoadSummary(), 0);
    ExpectOlefileValues(sum, expected);
    // The user-defined properties the fixture script sets.
    ASSERT_EQ(sum.CustomProperties().size(), 2u);
    EXPECT_EQ(sum.CustomProperties()[0].first, QStringLiteral("Project"));
    EXPECT_EQ(sum.CustomProperties()[0].second.toString(), QStringLiteral("Quelt"));
    EXPECT_EQ(sum.CustomProperties()[1].first, QStringLiteral("Reviewed"));
    EXPECT_EQ(sum.CustomProperties()[1].second, QVariant(true));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, OlefileAgreement, testing::Values("writer.doc", "calc.xls"),
                         [](const testing::TestParamInfo<const char*>& p) {
                             // Test names may not contain a dot, so each name is the part before
                             // the first dot: "writer" and "calc".
                             return std::string(p.param).substr(0, std::string(p.param).find('.'));
                         });

// The presentation is made here (its thumbnail is too big to keep as a fixture).
TEST(FileSum, PresentationMatchesOlefile)
{
    if (Soffice().isEmpty() || !HasOlefile())
        GTEST_SKIP() << "soffice or olefile is not installed";
    TempDir dir;
    QProcess maker;
    maker.start(Python, {QStringLiteral(QUELT_FIXTURES "/make_ole_fixtures.py"), QStringLiteral("--impress"), dir.path()});
    // Allows 300 seconds, because the script runs LibreOffice.
    ASSERT_TRUE(maker.waitForFinished(300'000));
    const QString makerErrors = QString::fromUtf8(maker.readAllStandardError()).trimmed();
    // Exit code 77 means skip only after a normal exit. After a crash the exit code means nothing.
    if (maker.exitStatus() == QProcess::NormalExit && maker.exitCode() == CannotMakeDocument)
        GTEST_SKIP() << makerErrors.toStdString();
    ASSERT_EQ(maker.exitCode(), 0) << makerErrors.toStdString();
    // The script writes its own olefile.json next to the presentation it made.
    const QJsonObject all = QJsonDocument::fromJson(FileContents(dir.file(QStringLiteral("olefile.json")))).object();
    clsFileSum sum;
    sum.setFilename(dir.file(QStringLiteral("impress.ppt")));
    ASSERT_EQ(sum.LoadSummary(), 0);
    ExpectOlefileValues(sum, all.value(QStringLiteral("impress.ppt")).toObject());
    EXPECT_EQ(sum.Title(), QStringLiteral("Impress title"));

    // Its summary stream is big enough for sectors of its own; a write keeps it.
    sum.setTitle(QStringLiteral("Changed"));
    // The title is changed in the presentation just made, whose summary stream sits in regular
    // sectors. A second object then reads it back from the disk.
    ASSERT_EQ(sum.SaveSummary(), 0);
    clsFileSum back;
    back.setFilename(sum.Filename());
    ASSERT_EQ(back.LoadSummary(), 0);
    EXPECT_EQ(back.Title(), QStringLiteral("Changed"));
    EXPECT_EQ(back.Author(), QStringLiteral("Ann Author"));
}

// Every stream of a compound file, by path, with its bytes.
std::map<QString, QByteArray> Streams(const QString& path)
{
    // Maps each entry of type Stream, keyed by its entry name, to its bytes, reading up to 1 << 30
    // bytes. A stream that cannot be read maps to "unreadable", so a failed read shows up as a
    // mismatch and not as a missing key.
    platform::ItemFile file;
    EXPECT_TRUE(file.open(path));
    OleCompoundFile ole;
    EXPECT_EQ(ole.open(FileSource(file)), 0);
    std::map<QString, QByteArray> out;
    for (std::size_t i = 0; i < ole.entries().size(); ++i) {
        if (ole.entries()[i].type == OleDirectoryEntry::Stream)
            out[ole.entries()[i].name] = ole.readStream(int(i), 1 << 30).value_or(QByteArray("unreadable"));
    }
    return out;
}

// The leading 0x05 character is part of the standard names of property set streams.
const QString Summary = QStringLiteral("\u0005SummaryInformation");
const QString DocumentSummary = QStringLiteral("\u0005DocumentSummaryInformation");

TEST(FileSum, SavingChangesOnlyWhatWasAsked)
{
    TempDir dir;
    const QString path = Copy(OleFixture(QStringLiteral("writer.doc")), dir);
    const auto before = Streams(path);
    clsFileSum sum;
    sum.setFilename(path);
    ASSERT_EQ(sum.LoadSummary(), 0);
    // A Cyrillic title with a check mark, so the saved text cannot be plain ASCII.
    sum.setTitle(QStringLiteral(u"Новый заголовок ✓"));
    ASSERT_EQ(sum.SaveSummary(), 0);

    const auto after = Streams(path);
    // The stream count must not change, and every stream other than the summary must match byte
    // for byte.
    ASSERT_EQ(before.size(), after.size());
    for (const auto& [name, bytes] : before) {
        if (name != Summary) {
            EXPECT_EQ(after.at(name), bytes) << name.toStdString();
        }
    }
    // In the summary stream only the title's bytes changed.
    const auto oldSet = ParsePropertySetStream(before.at(Summary));
    const auto newSet = ParsePropertySetStream(after.at(Summary));
    ASSERT_TRUE(oldSet && newSet);
    ASSERT_EQ(oldSet->sections.size(), newSet->sections.size());
    EXPECT_EQ(oldSet->header, newSet->header);
    const auto& oldProps = oldSet->sections[0].properties;
    const auto& newProps = newSet->sections[0].properties;
    ASSERT_EQ(oldProps.size(), newProps.size());
    for (std::size_t i = 0; i < oldProps.size(); ++i) {
        EXPECT_EQ(oldProps[i].first, newProps[i].first);
        // Property 2 of the summary set is the title. Every other property must keep its id, order
        // and value.
        if (oldProps[i].first != 2) {
            EXPECT_EQ(oldProps[i].second, newProps[i].second) << "property " << oldProps[i].first;
        }
    }
    clsFileSum back;
    back.setFilename(path);
    ASSERT_EQ(back.LoadSummary(), 0);
    EXPECT_EQ(back.Title(), QStringLiteral(u"Новый заголовок ✓"));
    EXPECT_EQ(back.Author(), QStringLiteral("Ann Author"));
    // The creation date read back from the disk equals the one loaded before saving, so the save
    // did not touch it.
    EXPECT_EQ(back.DateCreated(), sum.DateCreated());
}

TEST(FileSum, SavingWithoutChangesWritesNothing)
{
    TempDir dir;
    const QString path = Copy(OleFixture(QStringLiteral("calc.xls")), dir);
    const QByteArray before = FileContents(path);
    // The modification time is taken before loading, to show that the file was not even rewritten
    // with the same bytes.
    const QDateTime modified = QFileInfo(path).lastModified();
    clsFileSum sum;
    sum.setFilename(path);
    ASSERT_EQ(sum.LoadSummary(), 0);
    ASSERT_EQ(sum.SaveSummary(), 0);
    EXPECT_EQ(FileContents(path), before);
    EXPECT_EQ(QFileInfo(path).lastModified(), modified);
}

TEST(FileSum, UnopenedOrClosedDocumentsAreNotSaved)
{
    clsFileSum never;
    // A summary that was never loaded cannot be saved, and its getters give defaults: 0 and no
    // date.
    EXPECT_EQ(never.SaveSummary(), clsFileSum::NotOpenCode);
    EXPECT_EQ(never.HiddenSlides(), 0);
    EXPECT_FALSE(never.DateCreated().has_value());

    TempDir dir;
    clsFileSum sum;
    sum.setFilename(Copy(OleFixture(QStringLiteral("writer.doc")), dir));
    ASSERT_EQ(sum.LoadSummary(), 0);
    // After CloseFile a later change cannot be saved, even though the summary had been loaded.
    sum.CloseFile();
    sum.setTitle(QStringLiteral("x"));
    EXPECT_EQ(sum.SaveSummary(), clsFileSum::NotOpenCode);
}

TEST(FileSum, OtherFilesFailToLoad)
{
    TempDir dir;
    clsFileSum sum;
    sum.setFilename(dir.file(QStringLiteral("missing.doc")));
    EXPECT_EQ(sum.LoadSummary(), FileNotFoundCode);
    // 2000 bytes of 'x' are not a compound file. The load fails with a different code than a
    // missing file, and no title is left over.
    SetFileContents(dir.file(QStringLiteral("text.doc")), QByteArray(2000, 'x'));
    sum.setFilename(dir.file(QStringLiteral("text.doc")));
    EXPECT_EQ(sum.LoadSummary(), InvalidFileFormatCode);
    EXPECT_TRUE(sum.Title().isEmpty());
}

std::uint32_t Le32At(const QByteArray& bytes, qsizetype at)
{
    return qFromLittleEndian<std::uint32_t>(bytes.constData() + at);
}

void PutLe32(QByteArray& bytes, qsizetype at, std::uint32_t v)
{
    qToLittleEndian(v, bytes.data() + at);
}

// The FAT entry of `sector` in a version 3 file whose first FAT sector covers it.
qsizetype FatEntryOffset(const QByteArray& file, std::uint32_t sector)
{
    // Header offset 76 holds the first DIFAT entry, which is the first FAT sector. With 512-byte
    // sectors, sector n starts at (n + 1) * 512, and each FAT entry takes 4 bytes. For a first FAT
    // sector 5 and sector 10: 6 * 512 + 40 = 3112.
    return qsizetype(Le32At(file, 76) + 1) * 512 + qsizetype(sector) * 4;
}

// A directory whose sector chain loops back to itself is a damaged file, not an
// endless read.
TEST(FileSum, LoopingChainsFailTheRead)
{
    TempDir dir;
    const QString path = Copy(OleFixture(QStringLiteral("writer.doc")), dir);
    QByteArray bytes = FileContents(path);
    // Header offset 48 holds the first directory sector. Pointing its FAT entry at itself turns
    // the chain into a one-sector loop.
    const std::uint32_t directory = Le32At(bytes, 48);
    PutLe32(bytes, FatEntryOffset(bytes, directory), directory);
    SetFileContents(path, bytes);
    clsFileSum sum;
    sum.setFilename(path);
    EXPECT_EQ(sum.LoadSummary(), InvalidFileFormatCode);
}

// Writes a copy of the compound file `from` to `to` with streams replaced or added.
void CopyWith(const QString& from, const QString& to, const std::map<QString, QByteArray>& replaced)
{
    // Opens the source, writes a full copy with the given streams into a temporary beside `to`,
    // then puts that temporary in place of `to`. `to` is created empty before the temporary is
    // made beside it.
    platform::ItemFile in;
    ASSERT_TRUE(in.open(from));
    OleCompoundFile ole;
    ASSERT_EQ(ole.open(FileSource(in)), 0);
    SetFileContents(to, {});
    platform::ItemFile out;
    ASSERT_TRUE(out.createTemporaryBeside(to));
    ASSERT_EQ(ole.writeCopy(out, replaced), 0);
    ASSERT_TRUE(out.replace(to));
}

// A summary whose section has code page 1200 keeps its texts as UTF-16 in
// 8-bit string properties: read, written and read back unchanged, and olefile
// finds the same bytes.
TEST(FileSum, Utf16CodePageTextsReadBackUnchanged)
{
    TempDir dir;
    // A new summary set starts with code page 1200, which is asserted, so its 8-bit string
    // properties hold UTF-16 bytes.
    PropertySetStream stream = NewPropertySetStream(SummaryInformationFmtid());
    ASSERT_EQ(stream.sections.front().codePage(), CodePageUtf16);
    // 𝄞 lies outside the Basic Multilingual Plane and takes a surrogate pair in UTF-16.
    const QString first = QStringLiteral(u"Ünïcödé title Ω ✓ 𝄞");
    SetPropertyText(stream.sections.front(), 2, first);
    SetPropertyText(stream.sections.front(), 4, QStringLiteral("Ann Author"));
    const QString path = dir.file(QStringLiteral("utf16.doc"));
    // The copy of writer.doc gets this hand-built summary in place of its own.
    CopyWith(OleFixture(QStringLiteral("writer.doc")), path, {{Summary, FormatPropertySetStream(stream)}});

    clsFileSum sum;
    sum.setFilename(path);
    ASSERT_EQ(sum.LoadSummary(), 0);
    EXPECT_EQ(sum.Title(), first);
    EXPECT_EQ(sum.Author(), QStringLiteral("Ann Author"));
    const QString second = QStringLiteral(u"Второй заголовок — 第二");
    sum.setTitle(second);
    sum.setSubject(QStringLiteral("Plain subject"));
    ASSERT_EQ(sum.SaveSummary(), 0);
    clsFileSum back;
    back.setFilename(path);
    ASSERT_EQ(back.LoadSummary(), 0);
    EXPECT_EQ(back.Title(), second);
    EXPECT_EQ(back.Subject(), QStringLiteral("Plain subject"));
    EXPECT_EQ(back.Author(), QStringLiteral("Ann Author"));

    if (!HasOlefile())
        GTEST_SKIP() << "olefile is not installed";
    // olefile drops every NUL byte of an 8-bit string, which leaves ASCII texts
    // of a UTF-16 section readable; the title is decoded from the stream olefile
    // hands out.
    QProcess olefile;
    // The script reads the raw summary stream. Offset 44 holds the first section's offset. The
    // section's count sits at +4, followed by (id, offset) pairs. Each property has its type at
    // +0, its byte size at +4 and its data from +8. The title is decoded as UTF-16LE with trailing
    // NULs removed, while subject and author come from olefile's own reading.
    olefile.start(Python, {QStringLiteral("-c"), QStringLiteral(R"(
import json, struct, sys, olefile
o = olefile.OleFileIO(sys.argv[1])
m = o.get_metadata()
s = o.openstream('\x05SummaryInformation').read()
section = struct.unpack_from('<I', s, 44)[0]
count = struct.unpack_from('<I', s, section + 4)[0]
where = dict(struct.unpack_from('<II', s, section + 8 + 8 * i) for i in range(count))
at = section + where[2]
kind, size = struct.unpack_from('<H', s, at)[0], struct.unpack_from('<I', s, at + 4)[0]
title = s[at + 8:at + 8 + size].decode('utf-16-le').rstrip('\0')
print(json.dumps({'codepage': m.codepage, 'type': kind, 'title': title,
                  'subject': m.subject.decode('ascii'), 'author': m.author.decode('ascii')}))
)"), path});
    ASSERT_TRUE(olefile.waitForFinished(60'000));
    const QJsonObject theirs = QJsonDocument::fromJson(olefile.readAllStandardOutput()).object();
    ASSERT_FALSE(theirs.isEmpty()) << olefile.readAllStandardError().toStdString();
    EXPECT_EQ(theirs.value(QStringLiteral("codepage")).toInt(), CodePageUtf16);
    // The title must still be stored as an 8-bit string type and not switched to a wide string
    // type.
    EXPECT_EQ(theirs.value(QStringLiteral("type")).toInt(), VtLpStr);
    EXPECT_EQ(theirs.value(QStringLiteral("title")).toString(), second);
    EXPECT_EQ(theirs.value(QStringLiteral("subject")).toString(), QStringLiteral("Plain subject"));
    EXPECT_EQ(theirs.value(QStringLiteral("author")).toString(), QStringLiteral("Ann Author"));
}

// A document with a damaged stream reads its summary, but a write would lose the
// damaged stream: it is refused and the document stays as it was.
TEST(FileSum, DamagedDocumentsAreNotRewritten)
{
    TempDir dir;
    const QString path = dir.file(QStringLiteral("damaged.doc"));
    // Adds a 10000-byte stream, large enough to live in regular sectors, so its chain can be
    // damaged without touching the summary.
    CopyWith(OleFixture(QStringLiteral("writer.doc")), path, {{QStringLiteral("Big"), QByteArray(10000, 'b')}});
    QByteArray bytes = FileContents(path);
    std::uint32_t start = 0;
    {
        platform::ItemFile file;
        ASSERT_TRUE(file.open(path));
        OleCompoundFile ole;
        ASSERT_EQ(ole.open(FileSource(file)), 0);
        // The scope closes the file before its bytes are rewritten below.
        start = ole.entries()[std::size_t(ole.findRootStream(QStringLiteral("Big")))].start;
    }
    // The FAT entry of the stream's second sector points back to its first sector, so the chain
    // loops. Reading the summary never follows it, but writing a copy would.
    PutLe32(bytes, FatEntryOffset(bytes, start + 1), start); // the chain loops
    SetFileContents(path, bytes);
    clsFileSum sum;
    sum.setFilename(path);
    ASSERT_EQ(sum.LoadSummary(), 0);
    EXPECT_EQ(sum.Title(), QStringLiteral(u"Writer title éè €"));
    sum.setTitle(QStringLiteral("New"));
    EXPECT_EQ(sum.SaveSummary(), InvalidFileFormatCode);
    EXPECT_EQ(FileContents(path), bytes);
    // The refused save leaves only damaged.doc in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1); // no temporary left behind
}

// Properties of the document summary set that the document does not have are
// added; texts outside the section's code page are stored too.
TEST(FileSum, AddsMissingProperties)
{
    TempDir dir;
    const QString path = Copy(OleFixture(QStringLiteral("calc.xls")), dir);
    clsFileSum sum;
    sum.setFilename(path);
    ASSERT_EQ(sum.LoadSummary(), 0);
    EXPECT_TRUE(sum.Company().isEmpty());
    // The company has characters outside ASCII. Keywords are set to empty, which must read back as
    // empty.
    sum.setCompany(QStringLiteral(u"Société €"));
    sum.setManager(QStringLiteral("Mia Manager"));
    sum.setCategory(QStringLiteral("Reports"));
    sum.setKeywords(QString());
    sum.setLastEditedBy(QStringLiteral("Quelt"));
    ASSERT_EQ(sum.SaveSummary(), 0);
    clsFileSum back;
    back.setFilename(path);
    ASSERT_EQ(back.LoadSummary(), 0);
    EXPECT_EQ(back.Company(), QStringLiteral(u"Société €"));
    EXPECT_EQ(back.Manager(), QStringLiteral("Mia Manager"));
    EXPECT_EQ(back.Category(), QStringLiteral("Reports"));
    EXPECT_EQ(back.Keywords(), QString());
    EXPECT_EQ(back.LastEditedBy(), QStringLiteral("Quelt"));
    EXPECT_EQ(back.Title(), QStringLiteral("Calc title"));
    // The two custom properties survive the rewrite.
    ASSERT_EQ(back.CustomProperties().size(), 2u);

    if (!HasOlefile())
        GTEST_SKIP() << "olefile is not installed";
    QProcess olefile;
    olefile.start(Python, {QStringLiteral("-c"), QStringLiteral(R"(
import sys, olefile
o = olefile.OleFileIO(sys.argv[1])
m = o.get_metadata()
d = lambda v: v.decode('utf-8') if isinstance(v, bytes) else str(v)
print(d(m.company)); print(d(m.manager)); print(d(m.category)); print(d(m.last_saved_by)); print(d(m.title))
for s in sorted(o.listdir()): print('/'.join(s), o.get_size('/'.join(s)))
)"), path});
    ASSERT_TRUE(olefile.waitForFinished(60'000));
    ASSERT_EQ(olefile.exitCode(), 0) << olefile.readAllStandardError().toStdString();
    // The first five lines are company, manager, category, last saved by and title, in that order.
    // After them comes one line per stream, giving its path and size.
    const QStringList lines = QString::fromUtf8(olefile.readAllStandardOutput()).split(u'\n');
    ASSERT_GE(lines.size(), 5);
    EXPECT_EQ(lines[0], QStringLiteral(u"Société €"));
    EXPECT_EQ(lines[1], QStringLiteral("Mia Manager"));
    EXPECT_EQ(lines[2], QStringLiteral("Reports"));
    EXPECT_EQ(lines[3], QStringLiteral("Quelt"));
    EXPECT_EQ(lines[4], QStringLiteral("Calc title"));
    // olefile sees every stream with the size we wrote.
    const auto streams = Streams(path);
    // Each stream we read must appear in olefile's listing with the same size. The match uses the
    // entry name, which equals olefile's joined path for streams at the root.
    for (const auto& [name, data] : streams) {
        const QString line = name + u' ' + QString::number(data.size());
        EXPECT_TRUE(lines.contains(line)) << line.toStdString();
    }
}

// LibreOffice opens what we wrote and finds its text and new title.
TEST(FileSum, LibreOfficeOpensTheWrittenDocument)
{
    if (Soffice().isEmpty())
        GTEST_SKIP() << "soffice is not installed";
    TempDir dir;
    const QString path = Copy(OleFixture(QStringLiteral("writer.doc")), dir);
    clsFileSum sum;
    sum.setFilename(path);
    ASSERT_EQ(sum.LoadSummary(), 0);
    sum.setTitle(QStringLiteral("Written by us"));
    sum.setCompany(QStringLiteral("Quelt Ltd"));
    ASSERT_EQ(sum.SaveSummary(), 0);
    QProcess office;
    // A profile under the temporary folder keeps the conversion away from the user's own
    // LibreOffice profile.
    office.start(Soffice(), {QStringLiteral("-env:UserInstallation=file://") + dir.path() + QStringLiteral("profile"),
                             QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("fodt"),
                             QStringLiteral("--outdir"), dir.path() + QStringLiteral("out"), path});
    ASSERT_TRUE(office.waitForFinished(180'000));
    // The flat ODF output must hold both the body text and the new title, so LibreOffice read the
    // document and the summary we wrote.
    const QByteArray converted = FileContents(dir.path() + QStringLiteral("out/writer.fodt"));
    EXPECT_TRUE(converted.contains("Hello world, this is a small document.")) << converted.left(300).toStdString();
    EXPECT_TRUE(converted.contains("<dc:title>Written by us</dc:title>"));
}

// A stream of its own sectors and a file big enough for DIFAT sectors both
// survive a copy.
TEST(OleCompoundFile, CopiesBigStreamsAndLongTables)
{
    TempDir dir;
    const QString source = Copy(OleFixture(QStringLiteral("writer.doc")), dir);
    // 9 MiB are 18432 sectors of 512 bytes. At 128 entries per FAT sector that needs 144 FAT
    // sectors, more than the 109 the header can list. The bytes vary with their position, so a
    // misplaced sector would show.
    QByteArray big(9 << 20, '\0');
    for (qsizetype i = 0; i < big.size(); ++i)
        big[i] = char((i * 7919) >> 5);
    const QString withBig = dir.file(QStringLiteral("big.doc"));
    CopyWith(source, withBig, {{QStringLiteral("Big"), big}, {QStringLiteral("Medium"), QByteArray(5000, 'm')}});
    const auto first = Streams(withBig);
    EXPECT_EQ(first.at(QStringLiteral("Big")), big);
    EXPECT_EQ(first.at(QStringLiteral("Medium")), QByteArray(5000, 'm'));
    const QString again = dir.file(QStringLiteral("again.doc"));
    // The second copy starts from the big file and replaces only Medium with a smaller stream. Big
    // and WordDocument must come through unchanged.
    CopyWith(withBig, again, {{QStringLiteral("Medium"), QByteArray(10, 's')}});
    const auto second = Streams(again);
    EXPECT_EQ(second.at(QStringLiteral("Big")), big);
    EXPECT_EQ(second.at(QStringLiteral("Medium")), QByteArray(10, 's'));
    EXPECT_EQ(second.at(QStringLiteral("WordDocument")), Streams(source).at(QStringLiteral("WordDocument")));
    // More than 109 FAT sectors: the header's DIFAT is not enough.
    EXPECT_GT(Le32At(FileContents(again), 72), 0u);

    if (!HasOlefile())
        GTEST_SKIP() << "olefile is not installed";
    QProcess olefile;
    olefile.start(Python, {QStringLiteral("-c"),
                           QStringLiteral("import sys, olefile, hashlib; o = olefile.OleFileIO(sys.argv[1]); "
                                          "print(hashlib.sha256(o.openstream('Big').read()).hexdigest())"),
                           again});
    ASSERT_TRUE(olefile.waitForFinished(60'000));
    // Both sides give lowercase hex, so the SHA-256 of olefile's Big stream can be compared byte
    // for byte.
    EXPECT_EQ(olefile.readAllStandardOutput().trimmed(), QCryptographicHash::hash(big, QCryptographicHash::Sha256).toHex());
}

} // namespace
} // namespace quelt
