// A multiple-file tag update killed with SIGKILL at several instants leaves
// every file with its old tags or its new ones, never a mix, and its audio byte
// for byte: checked with mutagen after each kill.

#include "TagsTestSupport.h"
#include "metadata/ID3v1.h"
#include "metadata/ID3v2.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <map>

namespace quelt {
namespace {

constexpr int FileCount = 2000;
constexpr int AudioCopies = 20; // about 22 KB of audio per file

struct Albums {
    QJsonValue v1;
    QJsonValue v2;
    bool operator==(const Albums&) const = default;
};

QJsonObject DumpFolder(const QString& folder)
{
    const QString out = test::ToolOutput(QStringLiteral("/usr/bin/python3"),
                                         {QStringLiteral(QUELT_SOURCE_DIR "/tests/tags/tag_folder_dump.py"), folder});
    return QJsonDocument::fromJson(out.toUtf8()).object();
}

class TagUpdateKill : public test::TagsTest {
protected:
    // Songs whose ID3v2 tag, audio and ID3v1 tag come from a fixture, with the
    // audio repeated so that a copy takes a moment.
    void MakeSongs()
    {
        const QByteArray bytes = test::FileContents(test::Id3Fixture(QStringLiteral("v23_latin1.mp3")));
        const qsizetype tagLength = ID3v2TagLength(bytes.left(ID3v2HeaderSize));
        const QByteArray audio = bytes.mid(tagLength, bytes.size() - tagLength - ID3v1Size);
        const QByteArray song = bytes.left(tagLength) + audio.repeated(AudioCopies) + bytes.right(ID3v1Size);
        for (int i = 0; i < FileCount; ++i)
            test::SetFileContents(file(QStringLiteral("song%1.mp3").arg(i, 4, 10, QLatin1Char('0'))), song);
    }

    // Starts the driver writing `album`; kills it `delayMs` after it started
    // updating (or lets it finish for a negative delay). True when it was killed
    // while it ran.
    bool RunDriver(const QString& album, int delayMs)
    {
        QProcess driver;
        driver.start(QStringLiteral(QUELT_TAG_DRIVER), {folder(), album});
        EXPECT_TRUE(driver.waitForStarted(10'000));
        EXPECT_TRUE(driver.waitForReadyRead(30'000));
        if (delayMs < 0) {
            EXPECT_TRUE(driver.waitForFinished(300'000));
            EXPECT_EQ(driver.exitCode(), 0) << driver.readAllStandardError().toStdString();
            return false;
        }
        QThread::msleep(delayMs);
        const bool running = driver.state() == QProcess::Running;
        driver.kill();
        driver.waitForFinished(30'000);
        return running;
    }
};

TEST_F(TagUpdateKill, EveryFileHasItsOldTagsOrItsNewOnes)
{
    MakeSongs();
    const QJsonObject start = DumpFolder(folder());
    ASSERT_EQ(start.size(), FileCount);
    std::map<QString, Albums> albums;
    for (auto it = start.begin(); it != start.end(); ++it) {
        const QJsonObject f = it.value().toObject();
        albums[it.key()] = {f.value(QStringLiteral("v1album")), f.value(QStringLiteral("v2album"))};
    }

    int killedMidRun = 0;
    const int delays[] = {15, 80, 250, 700, -1};
    for (int round = 0; round < int(std::size(delays)); ++round) {
        SCOPED_TRACE(round);
        const QString album = QStringLiteral("Round %1").arg(round);
        killedMidRun += RunDriver(album, delays[round]) ? 1 : 0;
        const QJsonObject now = DumpFolder(folder());
        ASSERT_EQ(now.size(), FileCount);
        int updated = 0;
        for (auto it = now.begin(); it != now.end(); ++it) {
            const QJsonObject f = it.value().toObject();
            const std::string name = it.key().toStdString();
            EXPECT_FALSE(f.contains(QStringLiteral("error"))) << name << ' ' << test::Str(f, "error").toStdString();
            EXPECT_EQ(test::Str(f, "audio_sha1"), test::Str(start.value(it.key()).toObject(), "audio_sha1")) << name;
            const Albums found{f.value(QStringLiteral("v1album")), f.value(QStringLiteral("v2album"))};
            const Albums fresh{album, album};
            EXPECT_TRUE(found == albums[it.key()] || found == fresh)
                << name << ": v1 " << found.v1.toString().toStdString() << ", v2 " << found.v2.toString().toStdString();
            updated += found == fresh ? 1 : 0;
            albums[it.key()] = found;
        }
        if (delays[round] < 0)
            EXPECT_EQ(updated, FileCount);
    }
    // The kills are timed, not synchronised: most of them land mid-run on any machine.
    EXPECT_GE(killedMidRun, 1);
}

} // namespace
} // namespace quelt
