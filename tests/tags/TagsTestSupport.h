#pragma once
// Shared by the tag tools' tests: a fresh program folder with an open event log,
// songs copied from the ID3 fixtures, and what real tools read from a file.

#include "TestSupport.h"
#include "base/EventLog.h"
#include "base/Settings.h"
#include "metadata/Id3TestSupport.h"
#include "platform/NameCodec.h"

#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>

namespace quelt::test {

class TagsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedHome_ = qgetenv("QUELT_HOME");
        qputenv("QUELT_HOME", platform::EncodeName(home_.path()));
        AppSettings() = Settings{};
        SetLogFolder(home_.path());
        OpenLog();
    }
    void TearDown() override
    {
        CloseLog();
        SetLogFolder({});
        AppSettings() = Settings{};
        qputenv("QUELT_HOME", savedHome_);
    }

    /// A copy of the ID3 fixture `fixture` named `name` in the work folder.
    QString song(const QString& fixture, const QString& name = QStringLiteral("song.mp3")) const
    {
        const QString path = work_.file(name);
        SetFileContents(path, FileContents(Id3Fixture(fixture)));
        return path;
    }
    QString file(const QString& name) const { return work_.file(name); }
    QString folder() const { return work_.path(); }

    /// The texts of the log's lines, without level and time.
    QStringList logTexts() const
    {
        FlushLog();
        QStringList out;
        const QString text = QString::fromUtf8(FileContents(home_.file(QStringLiteral("events.log"))));
        for (const QString& line : text.split(QStringLiteral("\r\n"))) {
            const qsizetype end = line.indexOf(QStringLiteral("] "));
            if (line.startsWith(u'[') && end > 0)
                out.append(line.left(line.indexOf(u' ')).mid(1) + u' ' + line.mid(end + 2));
        }
        return out;
    }

private:
    TempDir home_;
    TempDir work_;
    QByteArray savedHome_;
};

/// Runs a program; its stdout trimmed, or an empty text (and a test failure) when it fails.
inline QString ToolOutput(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60'000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: " << process.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

/// The number of audio frames ffprobe decodes from the file: the play time, exactly
/// (its duration estimate counts the ID3v1 tag as audio).
inline QString FfprobeAudioFrames(const QString& path)
{
    return ToolOutput(QStringLiteral("/usr/bin/ffprobe"),
                      {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_frames"),
                       QStringLiteral("-select_streams"), QStringLiteral("a:0"), QStringLiteral("-show_entries"),
                       QStringLiteral("stream=nb_read_frames"), QStringLiteral("-of"), QStringLiteral("csv=p=0"),
                       path});
}

/// What eyeD3 reads: the ID3v2 title, artist and album, and the version, one a line.
inline QString EyeD3Texts(const QString& path)
{
    return ToolOutput(QStringLiteral("/usr/bin/python3"),
                      {QStringLiteral("-c"),
                       QStringLiteral("import sys, eyed3\n"
                                      "eyed3.log.setLevel('ERROR')\n"
                                      "t = eyed3.load(sys.argv[1]).tag\n"
                                      "print(t.title, t.artist, t.album, '%d.%d' % t.version[:2], sep='\\n')"),
                       path});
}

inline QString Str(const QJsonObject& o, const char* key)
{
    return o.value(QLatin1String(key)).toString();
}

} // namespace quelt::test
