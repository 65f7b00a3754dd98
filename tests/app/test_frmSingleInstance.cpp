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

    void start(QProcess& p, const QStringList& arguments)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(Q("QUELT_HOME"), home_.path());
        env.insert(Q("QT_QPA_PLATFORM"), Q("offscreen"));
        env.insert(Q("DISPLAY"), Q(":quelt-offscreen")); // a display is said to be there; offscreen draws
        env.insert(Q("QUELT_TEST_HOOK"), Q("print"));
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
    int runSecond(const QStringList& arguments)
    {
        QProcess second;
        start(second, arguments);
        EXPECT_TRUE(second.waitForFinished(20000));
        return second.exitCode();
    }
    QString socketPath() const
    {
        const QByteArray saved = qgetenv("QUELT_HOME");
        qputenv("QUELT_HOME", platform::EncodeName(home_.path()));
        const QString name = InstanceServerName(uint(::getuid()), platform::ProgramFolder());
        qputenv("QUELT_HOME", saved);
        return QDir::tempPath() + u'/' + name;
    }

    TempDir home_;
    TempDir work_;
    QString rules_;
    QProcess first_;
    QProcess next_;
    QString output_;
};

TEST_F(SingleInstanceTest, ASecondStartHandsItsCommandLineToTheFirst)
{
    start(first_, {});
    ASSERT_TRUE(waitForLine(first_, Q("rules\t0"))) << output_.toStdString();
    EXPECT_TRUE(output_.contains(Q("mode\tmodeList")));
    // The socket is the user's alone.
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

    // A quick rename is handed over and ignored.
    output_.clear();
    EXPECT_EQ(runSecond({Q("/quickrename"), Q("folder=") + work_.path(), Q("rules=") + rules_}), 0);
    ASSERT_TRUE(waitForLine(first_, Q("handover\t3"))) << output_.toStdString();
    QTest::qWait(300);
    EXPECT_TRUE(QFile::exists(work_.file(Q("a_1.txt"))));
    EXPECT_FALSE(QFile::exists(work_.file(Q("a 1.txt"))));
    EXPECT_EQ(first_.state(), QProcess::Running);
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
