/*
 * Runs the platform layer's attribute and time functions against real items in the fixture's
 * temporary folder. ItemFixture makes items by their encoded byte path with chmod, mkdir and
 * symlink, and reads back the raw permission bits with stat, so each expectation sets the
 * library's answer against what the kernel holds. Parameterized tables map names and modes to
 * expected attribute bits, and check that ReadItemPresence agrees with PathExists and
 * ReadAttributes. Other tests round-trip the read-only bit and nanosecond times, and show that a
 * refused request returns code 75 and leaves the item's mode as it was.
 */
#include "platform/FileSystem.h"
#include "platform/NameCodec.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace quelt::platform;
using quelt::test::TempDir;

namespace {

// Gives each test name-based helpers over its own dir_. Items are built and inspected through the
// encoded bytes, so checks see the same bytes the system calls get.
class ItemFixture : public ::testing::Test {
protected:
    QString path(const char* name) const { return dir_.file(QString::fromUtf8(name)); }
    // Encodes the path to the bytes handed to POSIX calls, so a name with bytes that are not UTF-8
    // reaches the kernel unchanged.
    std::string raw(const char* name) const { return EncodeName(path(name)).toStdString(); }
    // The chmod afterwards sets the exact requested mode, whatever bits the process umask removed
    // when the file was written.
    void file(const char* name, mode_t mode = 0644) const
    {
        quelt::test::WriteBytes(raw(name), "x");
        // An ASSERT inside a void helper returns only from the helper, so the calling test goes on
        // even after a failed chmod.
        ASSERT_EQ(::chmod(raw(name).c_str(), mode), 0);
    }
    mode_t mode(const char* name) const
    {
        struct stat st {};
        // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
        // file-type bits, so a regular file's 0100644 compares as 0644. A failed stat also gives
        // 0, which cannot be told apart from mode 0000.
        return ::stat(raw(name).c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
    }

    TempDir dir_;
};

using Attributes = ItemFixture;
using Times = ItemFixture;

} // namespace

// One row of the read table: the label becomes the test name, name is the item below dir_ (it may
// end in "/"), and attributes is the exact bitmask expected.
struct ReadCase {
    const char* label;
    const char* name;
    unsigned attributes;
};

// gtest uses this to print the parameter in failure messages.
void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << c.name;
}

class AttributesRead : public ItemFixture, public ::testing::WithParamInterface<ReadCase> {};

// Every case builds the full set of items, so each lookup happens with its neighbours present.
TEST_P(AttributesRead, Table)
{
    file("plain.txt");
    file("locked.txt", 0444);
    // 0464 lets only the group write. The expected AttrReadOnly shows that the owner's write bit
    // alone decides.
    file("group-writable-only", 0464);
    file(".profile");
    ASSERT_EQ(::mkdir(raw("folder").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(raw(".config").c_str(), 0755), 0);
    // The link points at nothing. The table expects ok with no bits, so the link itself is read
    // and its missing target is no error.
    ASSERT_EQ(::symlink("nowhere", raw("dangling").c_str()), 0);

    const ReadCase& c = GetParam();
    const AttributeInfo info = ReadAttributes(path(c.name));
    EXPECT_TRUE(info.ok);
    EXPECT_EQ(info.attributes, c.attributes);
}

// The trailing-slash rows expect the same bits as their plain names, so ".config/" must still
// count as hidden from its last name part.
INSTANTIATE_TEST_SUITE_P(
    Attributes, AttributesRead,
    ::testing::Values(ReadCase{"Plain", "plain.txt", 0},
                      ReadCase{"Locked", "locked.txt", AttrReadOnly},
                      ReadCase{"OwnerBitDecides", "group-writable-only", AttrReadOnly},
                      ReadCase{"DotName", ".profile", AttrHidden},
                      ReadCase{"Folder", "folder", AttrDirectory},
                      ReadCase{"FolderWithSlash", "folder/", AttrDirectory},
                      ReadCase{"DotFolder", ".config", AttrDirectory | AttrHidden},
                      ReadCase{"DotFolderWithSlash", ".config/", AttrDirectory | AttrHidden},
                      ReadCase{"DanglingLink", "dangling", 0}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(Attributes, MissingItemIsNotRead)
{
    // A name with nothing behind it gives ok false rather than an empty attribute set.
    EXPECT_FALSE(ReadAttributes(path("missing")).ok);
}

// The rename's one-call check must give what PathExists and ReadAttributes give.
struct PresenceCase {
    // The expected result of ReadItemPresence for one name below dir_. exists counts a dangling or
    // looping link as present.
    const char* label;
    const char* name;
    bool exists;
    bool readOnly;
};

void PrintTo(const PresenceCase& c, std::ostream* os)
{
    *os << c.label;
}

class AttributesPresence : public ItemFixture, public ::testing::WithParamInterface<PresenceCase> {};

TEST_P(AttributesPresence, AgreesWithExistenceAndTheReadOnlyBit)
{
    file("plain.txt");
    file("locked.txt", 0444);
    file("group-writable-only", 0464);
    // Mode 0200 is owner write only: not readable, yet not read-only, since only write bits count.
    file("owner-writable-only", 0200);
    ASSERT_EQ(::mkdir(raw("folder").c_str(), 0755), 0);
    // A folder with no write bit is read-only like a file.
    ASSERT_EQ(::mkdir(raw("locked-folder").c_str(), 0555), 0);
    ASSERT_EQ(::symlink("locked.txt", raw("link-to-locked").c_str()), 0);
    ASSERT_EQ(::symlink("plain.txt", raw("link-to-plain").c_str()), 0);
    ASSERT_EQ(::symlink("nowhere", raw("dangling").c_str()), 0);
    // A link to itself. Following it would loop, yet it is expected to exist and not be read-only.
    ASSERT_EQ(::symlink("loop", raw("loop").c_str()), 0);
    // Names are bytes: this one is no UTF-8 and must reach the system call as it is.
    const std::string nonUtf8 = EncodeName(dir_.path()).toStdString() + "\xFF-locked";
    quelt::test::WriteBytes(nonUtf8, "x");
    ASSERT_EQ(::chmod(nonUtf8.c_str(), 0444), 0);

    const PresenceCase& c = GetParam();
    // Joining the encoded folder with the raw name bytes, then decoding, gives a path whose
    // re-encoding must give back the 0xFF byte for the non-UTF-8 row to find its file.
    const QString item = DecodeName(EncodeName(dir_.path()) + c.name);
    const ItemPresence presence = ReadItemPresence(item);
    EXPECT_EQ(presence.exists, c.exists);
    EXPECT_EQ(presence.readOnly, c.readOnly);
    // Besides the table, each case must agree with PathExists and with ReadAttributes. A failed
    // ReadAttributes (ok false) counts as not read-only.
    EXPECT_EQ(presence.exists, PathExists(item));
    const AttributeInfo info = ReadAttributes(item);
    EXPECT_EQ(presence.readOnly, info.ok && (info.attributes & AttrReadOnly) != 0);
}

INSTANTIATE_TEST_SUITE_P(
    Attributes, AttributesPresence,
    ::testing::Values(PresenceCase{"Plain", "plain.txt", true, false},
                      PresenceCase{"Locked", "locked.txt", true, true},
                      PresenceCase{"OwnerBitDecides", "group-writable-only", true, true},
                      PresenceCase{"OwnerWritableOnly", "owner-writable-only", true, false},
                      PresenceCase{"Folder", "folder", true, false},
                      PresenceCase{"FolderWithSlash", "folder/", true, false},
                      PresenceCase{"LockedFolder", "locked-folder", true, true},
                      // the target's permissions, as ReadAttributes reads them
                      PresenceCase{"LinkToLocked", "link-to-locked", true, true},
                      PresenceCase{"LinkToPlain", "link-to-plain", true, false},
                      PresenceCase{"DanglingLink", "dangling", true, false},
                      PresenceCase{"LinkLoop", "loop", true, false},
                      PresenceCase{"NonUtf8Name", "\xFF-locked", true, true},
                      PresenceCase{"Missing", "missing", false, false},
                      PresenceCase{"BelowAFile", "plain.txt/below", false, false}),
    [](const auto& info) { return std::string(info.param.label); });

// For a regular file and for the test folder only AttrReadOnly can be changed. A dangling link
// offers no changeable bit.
TEST_F(Attributes, OnlyReadOnlyIsChangeableOutsideFat)
{
    // The test folder is on ext4 or tmpfs, which keep no hidden, system or archive bit.
    file("owned");
    ASSERT_EQ(::symlink("nowhere", raw("dangling").c_str()), 0);
    EXPECT_EQ(ReadAttributes(path("owned")).changeable, unsigned(AttrReadOnly));
    EXPECT_EQ(ReadAttributes(dir_.path()).changeable, unsigned(AttrReadOnly));
    EXPECT_EQ(ReadAttributes(path("dangling")).changeable, 0u);
}

// start is the mode the file is made with; readOnly and cleared are the exact modes expected after
// setting and then clearing AttrReadOnly.
struct ModeCase {
    const char* label;
    mode_t start;
    mode_t readOnly;
    mode_t cleared;
};

void PrintTo(const ModeCase& c, std::ostream* os)
{
    *os << std::oct << c.start;
}

class ReadOnlyRoundTrip : public ItemFixture, public ::testing::WithParamInterface<ModeCase> {};

// Each step checks both the raw mode and what ReadAttributes reports, so the two views stay in
// step.
TEST_P(ReadOnlyRoundTrip, OverPermissionBits)
{
    const ModeCase& c = GetParam();
    file("item", c.start);
    EXPECT_TRUE(SetAttributes(path("item"), AttrReadOnly, AttrReadOnly).ok());
    EXPECT_EQ(mode("item"), c.readOnly);
    // A plain name with the owner write bit gone reads as exactly AttrReadOnly, with no hidden or
    // other bit added.
    EXPECT_EQ(ReadAttributes(path("item")).attributes, unsigned(AttrReadOnly));
    EXPECT_TRUE(SetAttributes(path("item"), 0, AttrReadOnly).ok());
    // For Mode620: setting drops both write bits, 0620 to 0400. Clearing adds back only the
    // owner's, 0400 to 0600, so the group write bit from the start is lost.
    EXPECT_EQ(mode("item"), c.cleared);
    EXPECT_EQ(ReadAttributes(path("item")).attributes, 0u);
}

// Setting removes every write bit; clearing adds the owner's.
INSTANTIATE_TEST_SUITE_P(Attributes, ReadOnlyRoundTrip,
                         ::testing::Values(ModeCase{"Mode666", 0666, 0444, 0644}, ModeCase{"Mode644", 0644, 0444, 0644},
                                           ModeCase{"Mode600", 0600, 0400, 0600}, ModeCase{"Mode755", 0755, 0555, 0755},
                                           ModeCase{"Mode620", 0620, 0400, 0600}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(Attributes, ReadOnlyFolder)
{
    ASSERT_EQ(::mkdir(raw("folder").c_str(), 0755), 0);
    EXPECT_TRUE(SetAttributes(path("folder"), AttrReadOnly, AttrReadOnly).ok());
    // The directory bit stays set next to read-only.
    EXPECT_EQ(ReadAttributes(path("folder")).attributes, unsigned(AttrDirectory | AttrReadOnly));
    EXPECT_TRUE(SetAttributes(path("folder"), 0, AttrReadOnly).ok());
    // Clearing brings 0555 back to 0755, the mode the folder had.
    EXPECT_EQ(mode("folder"), mode_t(0755));
}

// A request the file system cannot carry out. A null reason means any non-empty text passes.
struct RefusedCase {
    const char* label;
    unsigned attributes;
    unsigned mask;
    const char* reason;
};

void PrintTo(const RefusedCase& c, std::ostream* os)
{
    *os << c.label;
}

class BitsTheFileSystemLacks : public ItemFixture, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(BitsTheFileSystemLacks, FailWith75AndAReason)
{
    const RefusedCase& c = GetParam();
    file("item.txt", 0644);
    const OpResult r = SetAttributes(path("item.txt"), c.attributes, c.mask);
    EXPECT_EQ(r.code, 75);
    if (c.reason) {
        EXPECT_EQ(r.description, QString::fromUtf8(c.reason));
    }
    EXPECT_FALSE(r.description.isEmpty());
    // The mode is unchanged, so a refused bit stops the request before any permission is touched.
    EXPECT_EQ(mode("item.txt"), mode_t(0644));
    EXPECT_EQ(ReadAttributes(path("item.txt")).attributes, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Attributes, BitsTheFileSystemLacks,
    ::testing::Values(
        RefusedCase{"System", AttrSystem, AttrSystem, "the file system does not have the system attribute"},
        RefusedCase{"Archive", AttrArchive, AttrArchive, "the file system does not have the archive attribute"},
        RefusedCase{"Hidden", AttrHidden, AttrHidden, nullptr},
        RefusedCase{"Directory", AttrDirectory, AttrDirectory, "the directory attribute cannot be changed"},
        // A refused bit stops the whole request: read-only is not set either.
        RefusedCase{"ReadOnlyWithArchive", AttrReadOnly | AttrArchive, AttrReadOnly | AttrArchive,
                    "the file system does not have the archive attribute"}),
    [](const auto& info) { return std::string(info.param.label); });

// A leading dot makes the name hidden, so clearing AttrHidden is refused with code 75 and a text
// pointing to renaming. Setting it, already true, succeeds.
TEST_F(Attributes, HiddenByNameCannotBeClearedButAskingForItIsNoChange)
{
    file(".secret");
    const OpResult cleared = SetAttributes(path(".secret"), 0, AttrHidden);
    EXPECT_EQ(cleared.code, 75);
    EXPECT_TRUE(cleared.description.contains(QStringLiteral("rename"))) << cleared.description.toStdString();
    EXPECT_TRUE(SetAttributes(path(".secret"), AttrHidden, AttrHidden).ok());
    // Setting hidden on a dot name renames nothing: the item is still there under its name.
    EXPECT_TRUE(PathExists(path(".secret")));
}

TEST_F(Attributes, AskingForTheCurrentValueIsNoChange)
{
    file("item.txt", 0644);
    ASSERT_EQ(::mkdir(raw("folder").c_str(), 0755), 0);
    const unsigned all = AttrReadOnly | AttrHidden | AttrSystem | AttrArchive | AttrDirectory;
    // With every bit in the mask, values equal to the current state are accepted as no change,
    // even for bits that could not be changed.
    EXPECT_TRUE(SetAttributes(path("item.txt"), 0, all).ok());
    EXPECT_TRUE(SetAttributes(path("folder"), AttrDirectory, all).ok());
    // A zero mask makes the AttrSystem value irrelevant, so even an unsupported bit is accepted.
    EXPECT_TRUE(SetAttributes(path("item.txt"), AttrSystem, 0).ok()); // outside the mask
    EXPECT_EQ(mode("item.txt"), mode_t(0644));
    EXPECT_EQ(mode("folder"), mode_t(0755));
}

TEST_F(Attributes, MissingItemGives53)
{
    // A missing item gives code 53, distinct from the 75 of a refused bit.
    EXPECT_EQ(SetAttributes(path("missing"), AttrReadOnly, AttrReadOnly).code, 53);
}

// Modified and accessed times to write and then read back exactly, nanoseconds included.
struct TimesCase {
    const char* label;
    FileTime modified;
    FileTime accessed;
};

void PrintTo(const TimesCase& c, std::ostream* os)
{
    *os << c.modified.seconds;
}

class TimesRoundTrip : public ItemFixture, public ::testing::WithParamInterface<TimesCase> {};

TEST_P(TimesRoundTrip, WithNanoseconds)
{
    const TimesCase& c = GetParam();
    file("item");
    // The first argument is the created time. nullptr leaves it out of the request.
    ASSERT_TRUE(SetFileTimes(path("item"), nullptr, &c.modified, &c.accessed).ok());
    const FileTimes t = ReadFileTimes(path("item"));
    ASSERT_TRUE(t.ok);
    EXPECT_EQ(t.modified, c.modified);
    EXPECT_EQ(t.accessed, c.accessed);
    // Where no birth time is kept, created is reported as the modified time.
    if (!t.hasBirthTime) {
        EXPECT_EQ(t.created, t.modified);
    }
}

// 4102444800 is above the signed 32-bit maximum of 2147483647, and Before1970 has negative
// seconds, so seconds need a signed type wider than 32 bits.
INSTANTIATE_TEST_SUITE_P(Times, TimesRoundTrip,
                         ::testing::Values(TimesCase{"Recent", {1234567890, 123456789}, {1500000000, 987654321}},
                                           TimesCase{"NearTheEpoch", {0, 1}, {1, 999999999}},
                                           TimesCase{"Before1970", {-86400 * 365, 500}, {-1, 0}},
                                           TimesCase{"Year2100Past32Bits", {4102444800, 42}, {4102444800, 0}}),
                         [](const auto& info) { return std::string(info.param.label); });

// A null pointer for modified or accessed leaves that time as it was, while the other one is set.
TEST_F(Times, NullLeavesATimeUnchanged)
{
    file("item");
    const FileTime m{1000000000, 111};
    const FileTime a{1100000000, 222};
    ASSERT_TRUE(SetFileTimes(path("item"), nullptr, &m, &a).ok());
    const FileTime m2{1200000000, 333};
    ASSERT_TRUE(SetFileTimes(path("item"), nullptr, &m2, nullptr).ok());
    EXPECT_EQ(ReadFileTimes(path("item")).accessed, a);
    const FileTime a2{1300000000, 444};
    ASSERT_TRUE(SetFileTimes(path("item"), nullptr, nullptr, &a2).ok());
    EXPECT_EQ(ReadFileTimes(path("item")).modified, m2);
}

// With a birth time, created keeps its value after modified and accessed are set back, and stays
// later than them. Without one it follows modified.
TEST_F(Times, CreatedIsTheBirthTimeWhereKept)
{
    file("item");
    const FileTimes before = ReadFileTimes(path("item"));
    ASSERT_TRUE(before.ok);
    const FileTime old{946684800, 0};
    ASSERT_TRUE(SetFileTimes(path("item"), nullptr, &old, &old).ok());
    const FileTimes after = ReadFileTimes(path("item"));
    if (after.hasBirthTime) {
        EXPECT_EQ(after.created, before.created); // setting the others leaves it
        EXPECT_GT(after.created.seconds, old.seconds);
    } else {
        EXPECT_EQ(after.created, old);
    }
}

TEST_F(Times, SettingCreatedFailsWith75AndChangesNothing)
{
    file("item");
    const FileTime m{1234567890, 5};
    ASSERT_TRUE(SetFileTimes(path("item"), nullptr, &m, &m).ok());
    const FileTimes before = ReadFileTimes(path("item"));

    const FileTime created{1000000000, 0};
    const FileTime other{1111111111, 0};
    const OpResult r = SetFileTimes(path("item"), &created, &other, &other);
    // The request also carries modified and accessed, but nothing is applied: the check on created
    // runs before any time is written.
    EXPECT_EQ(r.code, 75);
    EXPECT_EQ(r.description, QStringLiteral("the file system does not allow setting the creation time"));
    const FileTimes after = ReadFileTimes(path("item"));
    EXPECT_EQ(after.modified, before.modified);
    EXPECT_EQ(after.accessed, before.accessed);

    // Handing back the created time as read is no change.
    EXPECT_TRUE(SetFileTimes(path("item"), &before.created, &other, nullptr).ok());
    EXPECT_EQ(ReadFileTimes(path("item")).modified, other);
}

// Nanoseconds must lie in 0 to 999999999. Both 1000000000 and -1 are refused with 75.
TEST_F(Times, BadInputs)
{
    file("item");
    const FileTime bad{1000, 1000000000};
    const FileTime negative{1000, -1};
    EXPECT_EQ(SetFileTimes(path("item"), nullptr, &bad, nullptr).code, 75);
    EXPECT_EQ(SetFileTimes(path("item"), nullptr, nullptr, &negative).code, 75);
    const FileTime ok{1000, 0};
    EXPECT_EQ(SetFileTimes(path("missing"), nullptr, &ok, nullptr).code, 53);
    // A missing item gives 53 even when only the unchangeable created time is asked for, so the
    // item is looked up before that refusal.
    EXPECT_EQ(SetFileTimes(path("missing"), &ok, nullptr, nullptr).code, 53);
    EXPECT_FALSE(ReadFileTimes(path("missing")).ok);
}

TEST_F(Times, FolderAndNonUtf8Name)
{
    const QString odd = dir_.path() + DecodeName("\xFF\xFE-dir");
    ASSERT_EQ(::mkdir(EncodeName(odd).constData(), 0755), 0);
    const FileTime m{1600000000, 123};
    EXPECT_TRUE(SetFileTimes(odd, nullptr, &m, nullptr).ok());
    // The folder's name is not UTF-8. It is read back with a trailing slash, which must resolve to
    // the same folder.
    EXPECT_EQ(ReadFileTimes(odd + u'/').modified, m);
}
