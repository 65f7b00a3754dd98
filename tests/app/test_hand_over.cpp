// The message a second start hands to the running one, and the arguments it sends.
#include "app/HandOver.h"
#include "app/StartUp.h"
#include "base/Settings.h"
#include "platform/NameCodec.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QtEndian>

#include <sys/stat.h>
#include <unistd.h>

using namespace quelt;

namespace {

// Shorthand for a UTF-8 QString.
QString Q(const char* text) { return QString::fromUtf8(text); }

TEST(HandOverTest, RoundTripKeepsEveryArgumentByteForByte)
{
    // DecodeName gives a QString that EncodeName turns back into the same 13 bytes, which the
    // check below confirms.
    const QString oddName = platform::DecodeName(QByteArrayView("/tmp/caf\xe9 dir", 13)); // not UTF-8
    // A newline and an empty string are included, so no separator character or missing value can
    // break the framing.
    const HandOverMessage message{HandOverCommandLine, {Q("/folder"), oddName, Q("with\nnewline"), QString()}};
    const std::optional<HandOverMessage> back = DecodeHandOver(EncodeHandOver(message));
    ASSERT_TRUE(back.has_value());
    // This assertion shows that HandOverCommandLine travels as code 3.
    EXPECT_EQ(back->code, 3u);
    EXPECT_EQ(back->arguments, message.arguments);
    EXPECT_EQ(platform::EncodeName(back->arguments[1]), QByteArray("/tmp/caf\xe9 dir", 13));
    // An empty argument list also has to round-trip, not be refused.
    const std::optional<HandOverMessage> none = DecodeHandOver(EncodeHandOver({HandOverCommandLine, {}}));
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(none->arguments.isEmpty());
}

TEST(HandOverTest, MalformedMessagesAreRefused)
{
    const QByteArray good = EncodeHandOver({HandOverCommandLine, {Q("/folder"), Q("/tmp")}});
    QByteArray hugeCount = good;
    // The offsets imply this layout: an 8-byte magic, the argument count as little-endian 32 bits
    // at byte 12, and the first argument's length at byte 16.
    qToLittleEndian<quint32>(MaxHandOverArguments + 1, hugeCount.data() + 12);
    QByteArray lengthPastEnd = good;
    // A length far past the buffer end has to be refused.
    qToLittleEndian<quint32>(0xFFFFFFF0u, lengthPastEnd.data() + 16);
    const QByteArray cases[] = {
        QByteArray(),
        good.left(7),                 // cut in the magic
        good.left(14),                // cut in the count
        good.chopped(1),              // cut in the last argument
        good + 'x',                   // bytes after the message
        QByteArray("QUELTHO2") + good.mid(8), // another magic
        hugeCount,
        lengthPastEnd,
        QByteArray(MaxHandOverBytes + 1, 'Q'),
    };
    // Every case must decode to nothing. A failure prints up to 40 leading bytes in hex.
    for (const QByteArray& bytes : cases)
        EXPECT_FALSE(DecodeHandOver(bytes).has_value()) << bytes.left(40).toHex().toStdString();
}

struct ArgumentsCase {
    const char* name;
    QStringList in;
    QStringList out;
};

class HandOverArguments : public ::testing::TestWithParam<ArgumentsCase> {};

TEST_P(HandOverArguments, PathsAreMadeAbsoluteAgainstTheSendersFolder)
{
    // Relative values resolve against the sender's folder /home/u/work; for example, ../x becomes
    // /home/u/x.
    EXPECT_EQ(ArgumentsForHandOver(GetParam().in, Q("/home/u/work")), GetParam().out);
}

// Switch names match in any case, and the value after /folder or /rulesfile is resolved. After
// "--", every argument is a name, even one starting with a dash.
INSTANTIATE_TEST_SUITE_P(
    Cases, HandOverArguments,
    ::testing::Values(
        ArgumentsCase{"FolderValue", {Q("/folder"), Q("music")}, {Q("/folder"), Q("/home/u/work/music")}},
        ArgumentsCase{"AnyCase", {Q("/FOLDER"), Q("../x")}, {Q("/FOLDER"), Q("/home/u/x")}},
        ArgumentsCase{"RulesFileForm", {Q("--rulesfile=r.rls")}, {Q("--rulesfile=/home/u/work/r.rls")}},
        ArgumentsCase{"AbsoluteStays", {Q("/rulesfile"), Q("/etc/r.rls")}, {Q("/rulesfile"), Q("/etc/r.rls")}},
        ArgumentsCase{"BarePath", {Q("a.txt")}, {Q("/home/u/work/a.txt")}},
        ArgumentsCase{"SwitchesStay", {Q("/disasterrecovery"), Q("--help")}, {Q("/disasterrecovery"), Q("--help")}},
        ArgumentsCase{"QuickRenameParametersStay",
                      {Q("/quickrename"), Q("folder=x"), Q("rules=r.rls")},
                      {Q("/quickrename"), Q("folder=x"), Q("rules=r.rls")}},
        // What the file-manager scripts pass: names after "--", some starting with "-".
        ArgumentsCase{"DashNamesAfterTheEnd",
                      {Q("--"), Q("-x.txt"), Q("--y"), Q("/abs/-z"), Q("plain")},
                      {Q("--"), Q("/home/u/work/-x.txt"), Q("/home/u/work/--y"), Q("/abs/-z"),
                       Q("/home/u/work/plain")}},
        ArgumentsCase{"DashDashAfterSwitches",
                      {Q("--folder=d"), Q("--"), Q("--folder=e")},
                      {Q("--folder=/home/u/work/d"), Q("--"), Q("/home/u/work/--folder=e")}},
        ArgumentsCase{"DashDashAsFolderValue", {Q("/folder"), Q("--")}, {Q("/folder"), Q("/home/u/work/--")}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HandOverTest, SocketNamesDifferByProgramFolder)
{
    // The name depends only on the program folder, so two starts of the same installation meet at
    // the same socket.
    const QString a = InstanceSocketName(Q("/home/a/.local/share/quelt/"));
    EXPECT_TRUE(a.startsWith(Q("quelt-")));
    EXPECT_NE(a, InstanceSocketName(Q("/tmp/portable/")));
    EXPECT_EQ(a, InstanceSocketName(Q("/home/a/.local/share/quelt/")));
}

// The socket never lies where another user could reach it (and listen first):
// $XDG_RUNTIME_DIR when it is the user's private folder, else a 0700 folder of
// the user's own in the program folder.
TEST(HandOverTest, TheSocketLiesInAFolderOnlyTheUserCanReach)
{
    const uint me = uint(::getuid());
    quelt::test::TempDir runtime;
    quelt::test::TempDir program;
    // A 0700 folder owned by the user qualifies as the runtime folder.
    ASSERT_EQ(::chmod(platform::EncodeName(runtime.path()).constData(), 0700), 0);
    const QString programFolder = program.path();
    const QString name = InstanceSocketName(programFolder);

    // An accepted runtime folder gets the name appended directly.
    EXPECT_EQ(InstanceSocketPath(runtime.path(), programFolder, me), runtime.path() + name);

    const QString own = programFolder + Q("run/");
    const struct {
        const char* why;
        QString runtimeFolder;
    } refused[] = {
        {"unset", QString()},
        {"shared /tmp", Q("/tmp")},
        {"relative", Q("relative/run")},
        {"missing", runtime.file(Q("missing"))},
    };
    for (const auto& c : refused) {
        // Each refused case falls back to programFolder plus "run/", created as a real directory
        // that lstat shows with mode 0700.
        EXPECT_EQ(InstanceSocketPath(c.runtimeFolder, programFolder, me), own + name) << c.why;
        struct stat st {};
        ASSERT_EQ(::lstat(platform::EncodeName(own).constData(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0700u) << c.why;
    }
    // A runtime folder others may enter, or of another user, is not taken.
    ASSERT_EQ(::chmod(platform::EncodeName(runtime.path()).constData(), 0755), 0);
    EXPECT_EQ(InstanceSocketPath(runtime.path(), programFolder, me), own + name);
    // A folder owned by the user but checked against another user id gives no path at all.
    EXPECT_EQ(InstanceSocketPath(own, programFolder, me + 1), QString());
}

TEST(HandOverTest, NoSocketWhereTheOwnFolderIsNotPrivate)
{
    const uint me = uint(::getuid());
    quelt::test::TempDir program;
    const QString programFolder = program.path();
    // A folder "run" that others may enter, or a link in its place, is not used.
    ASSERT_EQ(::mkdir(platform::EncodeName(programFolder + Q("run")).constData(), 0777), 0);
    ASSERT_EQ(::chmod(platform::EncodeName(programFolder + Q("run")).constData(), 0777), 0);
    // An empty string means that no socket is offered.
    EXPECT_EQ(InstanceSocketPath(QString(), programFolder, me), QString());
    ASSERT_EQ(::rmdir(platform::EncodeName(programFolder + Q("run")).constData()), 0);
    // lstat-style checks see the link itself, so even a link to a directory is refused.
    ASSERT_EQ(::symlink("/tmp", platform::EncodeName(programFolder + Q("run")).constData()), 0);
    EXPECT_EQ(InstanceSocketPath(QString(), programFolder, me), QString());
    // A path too long for a local socket gives no socket rather than a cut one.
    const QString deep = programFolder + QString(60, u'd') + u'/' + QString(60, u'e') + u'/';
    ASSERT_TRUE(QDir().mkpath(deep));
    EXPECT_EQ(InstanceSocketPath(QString(), deep, me), QString());
}

TEST(StartUpTest, StartModeFollowsTheSettingAndFolderSwitch)
{
    Settings settings;
    // In mode 1, scan mode starts only with a folder switch, either /Folder in any case or
    // --folder=. Mode 0 always starts in scan mode.
    settings.ScanningMode = 1;
    EXPECT_FALSE(StartsInScanMode(settings, {}));
    EXPECT_FALSE(StartsInScanMode(settings, {Q("/rulesfile"), Q("r.rls")}));
    EXPECT_TRUE(StartsInScanMode(settings, {Q("/Folder"), Q("/tmp")}));
    EXPECT_TRUE(StartsInScanMode(settings, {Q("--folder=/tmp")}));
    settings.ScanningMode = 0;
    EXPECT_TRUE(StartsInScanMode(settings, {}));
}

TEST(StartUpTest, AFailingStepIsSkipped)
{
    int after = 0;
    // A throwing step reports false, and later steps still run.
    EXPECT_FALSE(GuardedStep("throws", [] { throw std::runtime_error("broken"); }));
    EXPECT_TRUE(GuardedStep("next", [&] { ++after; }));
    EXPECT_EQ(after, 1);
}

} // namespace
