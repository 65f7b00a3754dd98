// The message a second start hands to the running one, and the arguments it sends.
#include "app/HandOver.h"
#include "app/StartUp.h"
#include "base/Settings.h"
#include "platform/NameCodec.h"

#include <gtest/gtest.h>

#include <QtEndian>

using namespace quelt;

namespace {

QString Q(const char* text) { return QString::fromUtf8(text); }

TEST(HandOverTest, RoundTripKeepsEveryArgumentByteForByte)
{
    const QString oddName = platform::DecodeName(QByteArrayView("/tmp/caf\xe9 dir", 13)); // not UTF-8
    const HandOverMessage message{HandOverCommandLine, {Q("/folder"), oddName, Q("with\nnewline"), QString()}};
    const std::optional<HandOverMessage> back = DecodeHandOver(EncodeHandOver(message));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->code, 3u);
    EXPECT_EQ(back->arguments, message.arguments);
    EXPECT_EQ(platform::EncodeName(back->arguments[1]), QByteArray("/tmp/caf\xe9 dir", 13));
    const std::optional<HandOverMessage> none = DecodeHandOver(EncodeHandOver({HandOverCommandLine, {}}));
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(none->arguments.isEmpty());
}

TEST(HandOverTest, MalformedMessagesAreRefused)
{
    const QByteArray good = EncodeHandOver({HandOverCommandLine, {Q("/folder"), Q("/tmp")}});
    QByteArray hugeCount = good;
    qToLittleEndian<quint32>(MaxHandOverArguments + 1, hugeCount.data() + 12);
    QByteArray lengthPastEnd = good;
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
    EXPECT_EQ(ArgumentsForHandOver(GetParam().in, Q("/home/u/work")), GetParam().out);
}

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
                      {Q("/quickrename"), Q("folder=x"), Q("rules=r.rls")}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HandOverTest, ServerNamesDifferByUserAndProgramFolder)
{
    const QString a = InstanceServerName(1000, Q("/home/a/.local/share/quelt"));
    EXPECT_TRUE(a.startsWith(Q("quelt-1000-")));
    EXPECT_NE(a, InstanceServerName(1001, Q("/home/a/.local/share/quelt")));
    EXPECT_NE(a, InstanceServerName(1000, Q("/tmp/portable")));
    EXPECT_EQ(a, InstanceServerName(1000, Q("/home/a/.local/share/quelt")));
}

TEST(StartUpTest, StartModeFollowsTheSettingAndFolderSwitch)
{
    Settings settings;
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
    EXPECT_FALSE(GuardedStep("throws", [] { throw std::runtime_error("broken"); }));
    EXPECT_TRUE(GuardedStep("next", [&] { ++after; }));
    EXPECT_EQ(after, 1);
}

} // namespace
