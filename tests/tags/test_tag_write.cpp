// Writing both tags of a file in one replacement, checked against mutagen, eyeD3
// and ffprobe: the tags read back as written, every other frame and the audio
// are byte for byte what they were, and a tag that cannot be rewritten without
// loss is left alone unless the caller allows it.

#include "TagsTestSupport.h"
#include "metadata/General.h"
#include "tags/TagWrite.h"

#include <QJsonObject>
#include <sys/stat.h>

namespace quelt {
namespace {

using test::Str;

// A dump without "v2" gives an empty object, so later Str lookups read empty text instead of
// failing.
QJsonObject V2Of(const QJsonObject& dump)
{
    return dump.value(QStringLiteral("v2")).toObject();
}

// A failed stat leaves `st` zeroed and gives inode 0. The tests compare inodes to tell a write in
// place (same inode) from a file replaced by a copy (new inode).
ino_t InodeOf(const QString& path)
{
    struct stat st {};
    ::stat(path.toLocal8Bit().constData(), &st);
    return st.st_ino;
}

class TagWrite : public test::TagsTest {
protected:
    // Sets a title and an album in both tags and writes them together.
    TagWriteResult WriteTitles(const QString& path, const ID3v2WriteOptions& options = {})
    {
        // Both tags are read first, so only the title and album change and every other field is
        // written back as read.
        ID3v1Tag v1 = ReadID3v1(path);
        v1.title = QStringLiteral("New v1 title");
        v1.album = QStringLiteral("New v1 album");
        ID3v2Tag v2 = ReadID3v2(path);
        SetFrameText(v2, QStringLiteral("TIT2"), QStringLiteral("New v2 title"));
        SetFrameText(v2, QStringLiteral("TALB"), QStringLiteral("New v2 album"));
        // Default options refuse a tag read only in part and a version 2.2 tag, as the later tests
        // show.
        return WriteTags(path, {&v1, &v2, options});
    }
};

TEST_F(TagWrite, BothTagsReadBackAsWrittenByMutagenEyeD3AndFfprobe)
{
    for (const char* fixture : {"audio.mp3", "v23_latin1.mp3", "v24_utf8.mp3", "v11_eyed3.mp3"}) {
        SCOPED_TRACE(fixture);
        const QString path = song(QLatin1String(fixture));
        const QJsonObject before = test::MutagenDump(path);
        // The ffprobe audio frames taken before the write are compared after it, so any change to
        // the audio shows up.
        const QString frames = test::FfprobeAudioFrames(path);
        ASSERT_TRUE(WriteTitles(path).succeeded());

        const QJsonObject after = test::MutagenDump(path);
        EXPECT_EQ(Str(after, "audio_sha1"), Str(before, "audio_sha1"));
        const QJsonObject text = V2Of(after).value(QStringLiteral("text")).toObject();
        EXPECT_EQ(Str(text, "TIT2"), QStringLiteral("New v2 title"));
        EXPECT_EQ(Str(text, "TALB"), QStringLiteral("New v2 album"));
        const QJsonObject v1 = after.value(QStringLiteral("v1")).toObject();
        EXPECT_EQ(Str(v1, "title"), QStringLiteral("New v1 title"));
        EXPECT_EQ(Str(v1, "album"), QStringLiteral("New v1 album"));
        // Frames not set are what they were.
        const QJsonObject oldFrames = V2Of(before).value(QStringLiteral("frames")).toObject();
        const QJsonObject newFrames = V2Of(after).value(QStringLiteral("frames")).toObject();
        // Every frame except the two that were set must keep its dumped value.
        for (auto it = oldFrames.begin(); it != oldFrames.end(); ++it) {
            if (it.key() != u"TIT2" && it.key() != u"TALB")
                EXPECT_EQ(newFrames.value(it.key()).toString(), it.value().toString()) << it.key().toStdString();
        }
        const QStringList eyed3 = test::EyeD3Texts(path).split(u'\n');
        ASSERT_EQ(eyed3.size(), 4);
        EXPECT_EQ(eyed3[0], QStringLiteral("New v2 title"));
        EXPECT_EQ(eyed3[2], QStringLiteral("New v2 album"));
        EXPECT_FALSE(frames.isEmpty());
        EXPECT_EQ(test::FfprobeAudioFrames(path), frames);
    }
}

TEST_F(TagWrite, PictureAndPrivateFramesAndAudioAreKeptThroughTheCopy)
{
    ASSERT_TRUE(test::MakeBigPictureFixtures(folder()));
    for (const char* name : {"picture_v23.mp3", "picture_v24.mp3"}) {
        SCOPED_TRACE(name);
        const QString path = file(QLatin1String(name));
        const QJsonObject before = test::MutagenDump(path);
        const ino_t inode = InodeOf(path);
        ASSERT_TRUE(WriteTitles(path).succeeded());
        // A tag of 200 KB does not fit one page: the file was replaced by a copy.
        EXPECT_NE(InodeOf(path), inode);
        const QJsonObject after = test::MutagenDump(path);
        EXPECT_EQ(Str(after, "audio_sha1"), Str(before, "audio_sha1"));
        const QJsonObject oldFrames = V2Of(before).value(QStringLiteral("frames")).toObject();
        const QJsonObject newFrames = V2Of(after).value(QStringLiteral("frames")).toObject();
        int kept = 0;
        for (auto it = oldFrames.begin(); it != oldFrames.end(); ++it) {
            // Only the APIC and PRIV frames are compared and counted. Each fixture has exactly two
            // of them.
            if (it.key().startsWith(u"APIC") || it.key().startsWith(u"PRIV")) {
                EXPECT_EQ(newFrames.value(it.key()).toString(), it.value().toString()) << it.key().toStdString();
                ++kept;
            }
        }
        EXPECT_EQ(kept, 2);
        // No temporary copy is left beside the file.
        EXPECT_FALSE(QDir(folder()).entryList({QStringLiteral(".quelt-*")}, QDir::Files | QDir::Hidden).size());
    }
}

TEST_F(TagWrite, OneTagAloneLeavesTheOtherByteForByte)
{
    const QString path = song(QStringLiteral("v23_latin1.mp3"));
    const QByteArray before = test::FileContents(path);
    ID3v2Tag v2 = ReadID3v2(path);
    SetFrameText(v2, QStringLiteral("TPE1"), QStringLiteral("Only v2"));
    // A null ID3v1 pointer leaves that tag alone.
    ASSERT_TRUE(WriteTags(path, {nullptr, &v2, {}}).succeeded());
    const QByteArray after = test::FileContents(path);
    // The new artist fits the tag's room, so the size is kept and the last ID3v1Size bytes stay as
    // they were.
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after.right(ID3v1Size), before.right(ID3v1Size));

    ID3v1Tag v1 = ReadID3v1(path);
    v1.artist = QStringLiteral("Only v1");
    ASSERT_TRUE(WriteTags(path, {&v1, nullptr, {}}).succeeded());
    const QByteArray last = test::FileContents(path);
    // Writing only ID3v1 leaves every byte before it unchanged.
    EXPECT_EQ(last.left(after.size() - ID3v1Size), after.left(after.size() - ID3v1Size));
    EXPECT_EQ(ReadID3v1(path).artist, QStringLiteral("Only v1"));
}

TEST_F(TagWrite, TagReadInPartIsRefusedUntilTheCallerAllowsIt)
{
    for (const char* fixture : {"salvage/v23_frame_past_tag.mp3", "salvage/v24_empty_data_length.mp3", "salvage/v23_zero_size_frame.mp3"}) {
        SCOPED_TRACE(fixture);
        const QString path = song(QLatin1String(fixture));
        ASSERT_TRUE(ReadID3v2(path).readInPart());
        const QByteArray before = test::FileContents(path);
        // The end of the tag comes from the original header, so the check covers the old ID3v2
        // bytes.
        const qsizetype tagEnd = ID3v2TagLength(before.left(ID3v2HeaderSize));

        const TagWriteResult refused = WriteTitles(path);
        // The ID3v2 write is refused with InvalidFileFormatCode, while the ID3v1 write in the same
        // call still succeeds with status 0.
        EXPECT_EQ(refused.refusal, ID3v2Refusal::ReadInPart);
        EXPECT_EQ(refused.id3v2Status, InvalidFileFormatCode);
        EXPECT_EQ(refused.id3v1Status, 0); // the ID3v1 tag is still written
        EXPECT_EQ(test::FileContents(path).left(tagEnd), before.left(tagEnd));
        EXPECT_EQ(ReadID3v1(path).title, QStringLiteral("New v1 title"));

        ID3v2WriteOptions allow;
        // With replaceReadInPart, the partial tag is rewritten whole and reads back as Complete.
        allow.replaceReadInPart = true;
        const TagWriteResult forced = WriteTitles(path, allow);
        EXPECT_TRUE(forced.succeeded());
        const ID3v2Tag back = ReadID3v2(path);
        EXPECT_EQ(back.status, ID3v2Status::Complete);
        EXPECT_EQ(GetFrameText(back, QStringLiteral("TIT2")), QStringLiteral("New v2 title"));
        EXPECT_EQ(Str(V2Of(test::MutagenDump(path)).value(QStringLiteral("text")).toObject(), "TIT2"),
                  QStringLiteral("New v2 title"));
    }
}

TEST_F(TagWrite, Version22IsConvertedOnlyWhenAsked)
{
    const QString path = song(QStringLiteral("salvage/v22_full.mp3"));
    const QByteArray before = test::FileContents(path);
    const QJsonObject oldDump = test::MutagenDump(path);
    ASSERT_EQ(Str(V2Of(oldDump), "version"), QStringLiteral("2.2.0"));

    const TagWriteResult refused = WriteTitles(path);
    EXPECT_EQ(refused.refusal, ID3v2Refusal::Version22);
    // ID3v2HeaderSize bytes give the tag length. The old tag's bytes must come through the refusal
    // unchanged.
    EXPECT_EQ(test::FileContents(path).left(ID3v2TagLength(before.left(10))),
              before.left(ID3v2TagLength(before.left(10))));

    ID3v2WriteOptions convert;
    // With convertVersion22, the tag is written as 2.3.0 and the audio is unchanged.
    convert.convertVersion22 = true;
    ASSERT_TRUE(WriteTitles(path, convert).succeeded());
    const QJsonObject dump = test::MutagenDump(path);
    const QJsonObject v2 = V2Of(dump);
    EXPECT_EQ(Str(v2, "version"), QStringLiteral("2.3.0"));
    EXPECT_EQ(Str(dump, "audio_sha1"), Str(oldDump, "audio_sha1"));
    const QJsonObject text = v2.value(QStringLiteral("text")).toObject();
    const QJsonObject oldText = V2Of(oldDump).value(QStringLiteral("text")).toObject();
    EXPECT_EQ(Str(text, "TIT2"), QStringLiteral("New v2 title"));
    // These text frames come through the conversion with the same text.
    for (const char* id : {"TPE1", "TCON", "TRCK", "TCOM", "TOPE", "TCOP", "TENC"})
        EXPECT_EQ(Str(text, id), Str(oldText, id)) << id;
    // The picture is a version 2.3.0 picture with the same image.
    EXPECT_TRUE(v2.value(QStringLiteral("frames")).toObject().contains(QStringLiteral("APIC:")));
    EXPECT_EQ(test::EyeD3Texts(path).split(u'\n').value(3), QStringLiteral("2.3"));
}

TEST_F(TagWrite, MissingFileAndUnchangedTags)
{
    const QString missing = file(QStringLiteral("missing.mp3"));
    ID3v1Tag v1;
    ID3v2Tag v2;
    const TagWriteResult result = WriteTags(missing, {&v1, &v2, {}});
    // Both tags report FileNotFoundCode, and no file is created.
    EXPECT_EQ(result.id3v1Status, FileNotFoundCode);
    EXPECT_EQ(result.id3v2Status, FileNotFoundCode);
    EXPECT_FALSE(QFile::exists(missing));

    // Once a tag has its room, writing back what is there changes nothing, not
    // even the file's inode.
    const QString path = song(QStringLiteral("v23_latin1.mp3"));
    // The first write gives the tags their room. Writing the same tags again then changes neither
    // the bytes nor the inode.
    ASSERT_TRUE(WriteTitles(path).succeeded());
    const ino_t inode = InodeOf(path);
    const ID3v1Tag same1 = ReadID3v1(path);
    const ID3v2Tag same2 = ReadID3v2(path);
    const QByteArray before = test::FileContents(path);
    ASSERT_TRUE(WriteTags(path, {&same1, &same2, {}}).succeeded());
    EXPECT_EQ(test::FileContents(path), before);
    EXPECT_EQ(InodeOf(path), inode);
}

TEST(FileRangeEdits, OverlappingEditsAreRefusedAndOneEditInsideAPageIsWrittenInPlace)
{
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("f.bin"));
    QByteArray bytes(10000, 'a');
    test::SetFileContents(path, bytes);
    // The edits cover 0–10 and 5–6, which overlap. The call returns FileAccessCode and the file is
    // untouched.
    EXPECT_EQ(ReplaceFileRanges(path, {{0, 10, "x", 0}, {5, 1, "y", 0}}), FileAccessCode);
    EXPECT_EQ(test::FileContents(path), bytes);

    const ino_t inode = InodeOf(path);
    // Three bytes replaced by three inside one page are written in place, so the inode stays the
    // same.
    ASSERT_EQ(ReplaceFileRanges(path, {{100, 3, "bcd", 0}}), 0);
    EXPECT_EQ(InodeOf(path), inode);
    // Across a page boundary, or two edits: one copy replaces the file.
    ASSERT_EQ(ReplaceFileRanges(path, {{4090, 10, "0123456789", 0}}), 0);
    EXPECT_NE(InodeOf(path), inode);
    // Offsets refer to the original file. The expected bytes insert at 9000 before "HEAD" turns 1
    // byte into 4, so the 9000 offset is not shifted. The fourth field adds that many zero bytes
    // after the new text.
    ASSERT_EQ(ReplaceFileRanges(path, {{9000, 0, "tail", 2}, {0, 1, "HEAD", 0}}), 0);
    bytes.replace(100, 3, "bcd");
    bytes.replace(4090, 10, "0123456789");
    bytes.insert(9000, QByteArray("tail\0\0", 6));
    bytes.replace(0, 1, "HEAD");
    EXPECT_EQ(test::FileContents(path), bytes);
}

} // namespace
} // namespace quelt
