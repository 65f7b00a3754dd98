// One instance per user, between two real processes (offscreen): a second start
// hands its command line to the first and ends; a socket left by a killed
// instance is taken over by the next start.
#include "app/HandOver.h"
#include "platform/NameCodec.h"
#include "platform/ProgramFiles.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace quelt;
using namespace quelt::test;

namespace {

QString Q(const char* text) { return QString::fromUtf8(text); }

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteBytes(platform::EncodeName(home_.file(Q("options.ini"))).toStdString(),
                   "[General]\r\nSplashScreen=0\r\nAskOnExit=0\r\nShowTips=0\r\nShowWizard=0\r\n");
        for (const char* name : {"a_1.txt", "b_2.txt"})
            WriteBytes(platform::EncodeName(work_.file(Q(name))).toStdString(), "x");
        rules_ = work_.file(Q("r.rls"));
        WriteBytes(platform::EncodeName(rules_).toStdString(),
                   "#QUELT_RULES_FILE_V2.1\r\nTitle & Extension\r\nFind and replace text: <Find What=_> <Replace "
                   "With= > <Apply To=Title>\r\nTrue\r\n\r\n");
    }
    void TearDown() override
    {
        for (QProcess* p : {&first_, &next_}) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
        }
        QFile::remove(socketPath()); // left by a killed instance
    }

    void start(QProcess& p, const QStringList& arguments, const QString& workingFolder = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(Q("QUELT_HOME"), home_.path());
        if (runtimeFolder_.isEmpty())
            env.remove(Q("XDG_RUNTIME_DIR"));
        else
            env.insert(Q("XDG_RUNTIME_DIR"), runtimeFolder_);
        if (!workingFolder.isEmpty())
            p.setWorkingDirectory(workingFolder);
        env.insert(Q("QT_QPA_PLATFORM"), Q("offscreen"));
        env.insert(Q("DISPLAY"), Q(":quelt-offscreen")); // a display is said to be there; offscreen draws
        env.insert(Q("QUELT_TEST_HOOK"), hook_);
        env.remove(Q("WAYLAND_DISPLAY"));
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::SeparateChannels);
        p.start(Q(QUELT_EXECUTABLE), arguments);
        ASSERT_TRUE(p.waitForStarted(10000));
    }
    /// Waits until the first instance has written `line` to stderr (it keeps running).
    bool waitForLine(QProcess& p, const QString& line, int timeoutMs = 20000)
    {
        const QDeadlineTimer deadline(timeoutMs);
        while (!deadline.hasExpired()) {
            p.waitForReadyRead(100);
            output_ += QString::fromUtf8(p.readAllStandardError());
            if (output_.split(u'\n').contains(line))
                return true;
            if (p.state() == QProcess::NotRunning)
                return false;
        }
        return false;
    }
    int runSecond(const QStringList& arguments, const QString& workingFolder = {})
    {
        QProcess second;
        start(second, arguments, workingFolder);
        EXPECT_TRUE(second.waitForFinished(20000));
        secondErrors_ = QString::fromUtf8(second.readAllStandardError());
        return second.exitCode();
    }
    QString socketPath() const { return InstanceSocketPath(runtimeFolder_, home_.path(), uint(::getuid())); }

    TempDir home_;
    TempDir work_;
    TempDir runtime_;
    QString runtimeFolder_ = runtime_.path();
    QString hook_ = Q("print");
    QString rules_;
    QProcess first_;
    QProcess next_;
    QString output_;
    QString secondErrors_;
};

TEST_F(SingleInstanceTest, ASecondStartHandsItsCommandLineToTheFirst)
{
    ASSERT_EQ(::chmod(platform::EncodeName(runtime_.path()).constData(), 0700), 0);
    start(first_, {});
    ASSERT_TRUE(waitForLine(first_, Q("rules\t0"))) << output_.toStdString();
    EXPECT_TRUE(output_.contains(Q("mode\tmodeList")));
    // The socket is the user's alone, in the user's runtime folder.
    EXPECT_TRUE(socketPath().startsWith(runtime_.path())) << socketPath().toStdString();
    struct stat st {};
    ASSERT_EQ(::stat(platform::EncodeName(socketPath()).constData(), &st), 0) << socketPath().toStdString();
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_mode & 0077, 0u);

    output_.clear();
    EXPECT_EQ(runSecond({Q("/folder"), work_.path()}), 0);
    ASSERT_TRUE(waitForLine(first_, Q("item\t") + work_.file(Q("a_1.txt")))) << output_.toStdString();
    EXPECT_TRUE(output_.contains(Q("handover\t2")));
    EXPECT_TRUE(output_.contains(Q("mode\tmodeScan")));

    // Without arguments the first instance only comes forward.
    output_.clear();
    EXPECT_EQ(runSecond({}), 0);
    ASSERT_TRUE(waitForLine(first_, Q("handover\t0"))) << output_.toStdString();

    // A quick rename is never handed over: it renames beside the running window.
    output_.clear();
    EXPECT_EQ(runSecond({Q("/quickrename"), Q("folder=") + work_.path(), Q("rules=") + rules_}), 0)
        << secondErrors_.toStdString();
    EXPECT_FALSE(QFile::exists(work_.file(Q("a_1.txt"))));
    EXPECT_TRUE(QFile::exists(work_.file(Q("a 1.txt"))));
    QTest::qWait(300);
    output_ += QString::fromUtf8(first_.readAllStandardError());
    EXPECT_FALSE(output_.contains(Q("handover"))) << output_.toStdString();
    EXPECT_EQ(first_.state(), QProcess::Running);
    // One that cannot run says why, with status 2, and hands nothing over either.
    EXPECT_EQ(runSecond({Q("/quickrename"), Q("folder=") + work_.file(Q("missing")), Q("rules=") + rules_}), 2);
    EXPECT_TRUE(secondErrors_.contains(Q("does not exist"))) << secondErrors_.toStdString();
    QTest::qWait(300);
    output_ += QString::fromUtf8(first_.readAllStandardError());
    EXPECT_FALSE(output_.contains(Q("handover"))) << output_.toStdString();
}

// Names after "--" are the sender's files, also those starting with "-" (as the
// file managers' scripts pass them), not files of the running window's folder.
TEST_F(SingleInstanceTest, NamesAfterTheEndOfSwitchesAreMadeAbsoluteBeforeTheHandOver)
{
    TempDir elsewhere;
    for (const TempDir* folder : {&elsewhere, &work_})
        WriteBytes(platform::EncodeName(folder->file(Q("-x.txt"))).toStdString(), "x");
    start(first_, {}, elsewhere.path());
    ASSERT_TRUE(waitForLine(first_, Q("rules\t0"))) << output_.toStdString();
    output_.clear();
    EXPECT_EQ(runSecond({Q("--"), Q("-x.txt")}, work_.path()), 0);
    ASSERT_TRUE(waitForLine(first_, Q("rules\t0"))) << output_.toStdString();
    EXPECT_TRUE(output_.contains(Q("item\t") + work_.file(Q("-x.txt")))) << output_.toStdString();
    EXPECT_FALSE(output_.contains(Q("item\t") + elsewhere.file(Q("-x.txt")))) << output_.toStdString();
}

// Without a runtime folder the socket lies in a 0700 folder in the program folder,
// never in /tmp where another user could listen first.
TEST_F(SingleInstanceTest, WithoutARuntimeFolderTheSocketIsInTheProgramFolder)
{
    runtimeFolder_.clear();
    start(first_, {});
    ASSERT_TRUE(waitForLine(first_, Q("rules\t0"))) << output_.toStdString();
    EXPECT_EQ(socketPath(), home_.file(Q("run/")) + InstanceSocketName(home_.path()));
    struct stat st {};
    ASSERT_EQ(::stat(platform::EncodeName(socketPath()).constData(), &st), 0) << socketPath().toStdString();
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    ASSERT_EQ(::stat(platform::EncodeName(home_.file(Q("run"))).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    output_.clear();
    EXPECT_EQ(runSecond({Q("/folder"), work_.path()}), 0);
    EXPECT_TRUE(waitForLine(first_, Q("item\t") + work_.file(Q("a_1.txt")))) << output_.toStdString();
}

// A process of another user listening on the socket gets nothing: the start
// checks the server's credentials, and runs its own window. Needs root, to be
// the other user.
TEST_F(SingleInstanceTest, AServerOfAnotherUserGetsNothing)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "needs root to listen as another user";
    ASSERT_EQ(::chmod(platform::EncodeName(runtime_.path()).constData(), 0700), 0);
    QProcess impostor;
    impostor.start(Q("/usr/bin/python3"), {Q("-c"), Q(R"(
import os, socket, sys
s = socket.socket(socket.AF_UNIX)
s.bind(sys.argv[1])
os.setuid(65534)
s.listen(4)
print("ready", flush=True)
s.settimeout(20)
received = 0
try:
    while True:
        c, _ = s.accept()
        c.settimeout(5)
        while True:
            data = c.recv(65536)
            if not data:
                break
            received += len(data)
        c.close()
        print("received", received, flush=True)
except socket.timeout:
    pass
)"), socketPath()});
    ASSERT_TRUE(impostor.waitForReadyRead(10000));
    ASSERT_EQ(impostor.readLine().trimmed(), QByteArray("ready"));

    hook_ = Q("print-and-quit");
    EXPECT_EQ(runSecond({Q("/folder"), work_.path()}), 0);
    EXPECT_TRUE(secondErrors_.contains(Q("another user"))) << secondErrors_.toStdString();
    // It did the work itself.
    EXPECT_TRUE(secondErrors_.contains(Q("item\t") + work_.file(Q("a_1.txt")))) << secondErrors_.toStdString();
    impostor.kill();
    impostor.waitForFinished(5000);
    const QString heard = QString::fromUtf8(impostor.readAllStandardOutput());
    EXPECT_FALSE(heard.contains(QRegularExpression(Q("received [1-9]")))) << heard.toStdString();
}

TEST_F(SingleInstanceTest, TheSocketOfAKilledInstanceIsTakenOver)
{
    start(first_, {});
    ASSERT_TRUE(waitForLine(first_, Q("rules\t0"))) << output_.toStdString();
    first_.kill();
    first_.waitForFinished(5000);
    ASSERT_TRUE(QFile::exists(socketPath())); // left behind

    output_.clear();
    start(next_, {});
    ASSERT_TRUE(waitForLine(next_, Q("rules\t0"))) << output_.toStdString();
    EXPECT_EQ(next_.state(), QProcess::Running);
    // ... and it answers a second start.
    output_.clear();
    EXPECT_EQ(runSecond({}), 0);
    EXPECT_TRUE(waitForLine(next_, Q("handover\t0"))) << output_.toStdString();
}

} // namespace
