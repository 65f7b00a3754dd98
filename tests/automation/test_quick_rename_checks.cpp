// The read-only check of a quick rename, which the program makes on a helper
// thread while it generates the preview: a read-only file among many stays as it
// is, is logged and counted, and every other file is renamed.
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include <sys/stat.h>

using quelt::test::TempDir;

namespace {

void Touch(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

TEST(QuickRenameChecks, ReadOnlyFileAmongManyIsLeftAloneAndLogged)
{
    TempDir home;
    TempDir files;
    const QString folder = files.path() + QStringLiteral("many/");
    ASSERT_TRUE(QDir().mkpath(folder));
    constexpr int Count = 3000; // more than one journal block
    for (int i = 0; i < Count; ++i)
        Touch(folder + QStringLiteral("f%1.dat").arg(i, 5, 10, QChar(u'0')));
    const QString readOnly = folder + QStringLiteral("f01234.dat");
    ASSERT_EQ(::chmod(QFile::encodeName(readOnly).constData(), 0444), 0);

    const QString rules = files.path() + QStringLiteral("rules.rls");
    QFile rulesFile(rules);
    ASSERT_TRUE(rulesFile.open(QIODevice::WriteOnly));
    rulesFile.write("#QUELT_RULES_FILE_V2.1\r\nTitle & Extension\r\n"
                    "Find and replace text: <Find What=f> <Replace With=g> <Apply To=Title>\r\nTrue\r\n\r\n");
    rulesFile.close();

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QUELT_HOME"), home.path());
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(QUELT_EXECUTABLE),
            {QStringLiteral("/quickrename"), QStringLiteral("folder=") + folder, QStringLiteral("rules=") + rules});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 1) << p.readAllStandardError().toStdString();

    const QStringList left = QDir(folder).entryList({QStringLiteral("f*")}, QDir::Files);
    EXPECT_EQ(left, QStringList{QStringLiteral("f01234.dat")});
    EXPECT_EQ(QDir(folder).entryList({QStringLiteral("g*")}, QDir::Files).size(), Count - 1);

    QFile log(home.path() + QStringLiteral("events.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    EXPECT_TRUE(text.contains("Read-only file: \"" + QFile::encodeName(readOnly) + '"'));
    EXPECT_TRUE(text.contains("Renaming complete. 1 file[s] failed!"));
}

} // namespace
