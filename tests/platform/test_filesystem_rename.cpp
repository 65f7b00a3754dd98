/*
 * Checks each route to a rename that never replaces an existing item, using real files in a
 * temporary folder. The Routes table puts the public RenameNoReplace,
 * FolderHandle::renameNoReplace and three internal routes behind one byte-path signature, so the
 * RenameRoute tests run unchanged against each. Results are judged by error code, sorted folder
 * listing, file content and inode. Further tests cover case-only renames through a temporary name,
 * spotting one item under two letter cases, and FolderHandle answering presence and time queries
 * as the full-path functions do while it stays bound to the folder it opened.
 */
#include "platform/FileSystem.h"
#include "platform/FileSystemInternal.h"
#include "platform/NameCodec.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <algorithm>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace quelt::platform;
using quelt::test::ReadBytes;
using quelt::test::TempDir;
using quelt::test::WriteBytes;

namespace {

// Helpers name items below dir_ as QString paths for the public functions and as encoded bytes for
// the internal ones and for POSIX calls.
class Rename : public ::testing::Test {
protected:
    QString path(const char* name) const { return dir_.file(QString::fromUtf8(name)); }
    QByteArray bytes(const char* name) const { return EncodeName(path(name)); }
    std::string raw(const char* name) const { return bytes(name).toStdString(); }

    void file(const char* name, const QByteArray& content) const { WriteBytes(raw(name), content); }
    QByteArray content(const char* name) const { return ReadBytes(raw(name)); }
    void folder(const char* name) const { ASSERT_EQ(::mkdir(raw(name).c_str(), 0755), 0) << name; }

    // Sorted so comparisons do not depend on the order the folder is read in. EXPECT, not ASSERT,
    // because the helper returns a value.
    QStringList names() const
    {
        std::vector<DirEntry> entries;
        EXPECT_TRUE(ListFolder(dir_.path(), entries));
        QStringList out;
        for (const DirEntry& e : entries)
            out << e.name;
        out.sort();
        return out;
    }

    // lstat reads a link's own inode. 0 means the name could not be read.
    ino_t inode(const char* name) const
    {
        struct stat st {};
        return ::lstat(raw(name).c_str(), &st) == 0 ? st.st_ino : 0;
    }

    TempDir dir_;
};

// The three ways a rename can go; each must leave an existing target alone.
using RenameFn = std::function<OpResult(const QByteArray&, const QByteArray&)>;
// A labelled rename route. Every route takes encoded source and target paths.
struct Route {
    const char* label;
    RenameFn fn;
};

void PrintTo(const Route& r, std::ostream* os)
{
    *os << r.label;
}

// Fallback, Link and Check already take bytes. The first two wrap the QString functions by
// decoding.
const Route Routes[] = {
    {"Renameat2", [](const QByteArray& a, const QByteArray& b) {
         return RenameNoReplace(DecodeName(a), DecodeName(b));
     }},
    {"FolderHandle", [](const QByteArray& a, const QByteArray& b) {
         // Names below the handle's folder; one with a "/" takes the full-path way.
         const QByteArray folder = a.left(a.lastIndexOf('/') + 1);
         if (!b.startsWith(folder))
             return RenameNoReplace(DecodeName(a), DecodeName(b));
         return FolderHandle(DecodeName(folder)).renameNoReplace(a.mid(folder.size()), b.mid(folder.size()));
     }},
    {"Fallback", internal::RenameWithoutNoReplaceFlag},
    {"Link", internal::RenameByLink},
    {"Check", internal::RenameAfterCheck},
};

class RenameRoute : public Rename, public ::testing::WithParamInterface<Route> {};

} // namespace

TEST_P(RenameRoute, FileToFreeName)
{
    const Route& r = GetParam();
    file("old", "payload");
    // On failure the code and description are printed to show which route failed how.
    const OpResult result = r.fn(bytes("old"), bytes("new"));
    EXPECT_TRUE(result.ok()) << result.code << ' ' << result.description.toStdString();
    EXPECT_EQ(names(), QStringList{QStringLiteral("new")});
    EXPECT_EQ(content("new"), "payload");
}

TEST_P(RenameRoute, ExistingTargetFileGives58AndBothStayIntact)
{
    const Route& r = GetParam();
    file("a", "first file");
    file("b", "second file");
    // Code 58 with a description, and both files keep their own content under their own names.
    const OpResult result = r.fn(bytes("a"), bytes("b"));
    EXPECT_EQ(result.code, 58);
    EXPECT_FALSE(result.description.isEmpty());
    EXPECT_EQ(content("a"), "first file");
    EXPECT_EQ(content("b"), "second file");
    EXPECT_EQ(names(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}

TEST_P(RenameRoute, ExistingEmptyFolderIsNotReplacedByAFolder)
{
    // A plain rename() would silently replace the empty target folder.
    const Route& r = GetParam();
    folder("src");
    file("src/inside", "kept");
    folder("dst");
    // The inode taken here proves afterwards that "dst" is still the same folder, not one that
    // took its place.
    const ino_t target = inode("dst");
    EXPECT_EQ(r.fn(bytes("src"), bytes("dst")).code, 58);
    EXPECT_EQ(content("src/inside"), "kept");
    EXPECT_EQ(inode("dst"), target);
}

TEST_F(Rename, FileOntoFolderAndFolderOntoFileGive58)
{
    file("f", "file");
    folder("d");
    // A file onto a folder and a folder onto a file both give 58 rather than replacing.
    EXPECT_EQ(RenameNoReplace(path("f"), path("d")).code, 58);
    EXPECT_EQ(RenameNoReplace(path("d"), path("f")).code, 58);
    EXPECT_EQ(internal::RenameWithoutNoReplaceFlag(bytes("f"), bytes("d")).code, 58);
    EXPECT_EQ(internal::RenameWithoutNoReplaceFlag(bytes("d"), bytes("f")).code, 58);
    EXPECT_EQ(content("f"), "file");
    EXPECT_TRUE(FolderExists(path("d")));
}

// A separate suite so only the first two routes are instantiated for it.
class FolderRenameRoute : public RenameRoute {};

TEST_P(FolderRenameRoute, FolderWithContents)
{
    const Route& r = GetParam();
    folder("album");
    file("album/track.mp3", "music");
    EXPECT_TRUE(r.fn(bytes("album"), bytes("Album 2001")).ok());
    EXPECT_EQ(content("Album 2001/track.mp3"), "music");
    EXPECT_FALSE(PathExists(path("album")));
}

// The ways that rename a folder with what it holds; the others take files and
// empty folders only.
INSTANTIATE_TEST_SUITE_P(Routes, FolderRenameRoute, ::testing::Values(Routes[0], Routes[1]),
                         [](const ::testing::TestParamInfo<Route>& info) { return std::string(info.param.label); });

TEST_F(Rename, FolderIntoItselfFails)
{
    folder("x");
    const OpResult result = RenameNoReplace(path("x"), path("x/y"));
    // Moving a folder below itself gives 75, not 58 or 53, and the folder stays.
    EXPECT_EQ(result.code, 75);
    EXPECT_EQ(internal::RenameWithoutNoReplaceFlag(bytes("x"), bytes("x/y")).code, 75);
    EXPECT_TRUE(FolderExists(path("x")));
}

TEST_P(RenameRoute, MissingSourceGives53)
{
    EXPECT_EQ(GetParam().fn(bytes("missing"), bytes("new")).code, 53);
}

TEST_F(Rename, MissingFolderOnTheWayGives53)
{
    // A missing folder along the source path gives 53 like a missing source.
    EXPECT_EQ(RenameNoReplace(path("missing/inner"), path("new")).code, 53);
}

TEST_P(RenameRoute, SymlinkIsRenamedNotItsTarget)
{
    const Route& r = GetParam();
    ASSERT_EQ(::symlink("nowhere", raw("link").c_str()), 0);
    EXPECT_TRUE(r.fn(bytes("link"), bytes("renamed")).ok());
    char target[64] = {};
    // readlink does not add a terminator. The zeroed buffer and the size less one keep it
    // terminated, and 7 is the length of "nowhere".
    ASSERT_EQ(::readlink(raw("renamed").c_str(), target, sizeof target - 1), 7);
    EXPECT_STREQ(target, "nowhere");
}

INSTANTIATE_TEST_SUITE_P(Routes, RenameRoute, ::testing::ValuesIn(Routes),
                         [](const ::testing::TestParamInfo<Route>& info) { return std::string(info.param.label); });

TEST_F(Rename, SameNameIsNoChange)
{
    file("same", "data");
    // Source equal to target succeeds without touching the file, but only if it exists: a missing
    // name gives 53.
    EXPECT_TRUE(RenameNoReplace(path("same"), path("same")).ok());
    EXPECT_EQ(content("same"), "data");
    EXPECT_EQ(RenameNoReplace(path("gone"), path("gone")).code, 53);
}

TEST_F(Rename, CaseChangeOnlyRenames)
{
    file("photo.jpg", "jpeg");
    // Only the letter case differs, and the listing shows one entry, so no temporary name is left
    // behind.
    EXPECT_TRUE(RenameNoReplace(path("photo.jpg"), path("Photo.JPG")).ok());
    EXPECT_EQ(names(), QStringList{QStringLiteral("Photo.JPG")});
    EXPECT_EQ(content("Photo.JPG"), "jpeg");
}

TEST_F(Rename, CaseChangeOntoAnotherFileGives58)
{
    // Case-sensitive file system: "a.txt" and "A.txt" are two files.
    file("a.txt", "lower");
    file("A.txt", "upper");
    // Two distinct files differing in case: the rename must not treat it as a case-only change of
    // one item.
    EXPECT_EQ(RenameNoReplace(path("a.txt"), path("A.txt")).code, 58);
    EXPECT_EQ(content("a.txt"), "lower");
    EXPECT_EQ(content("A.txt"), "upper");
}

TEST_F(Rename, SameItemInOtherCaseGoesThroughTemporaryAndNeverReplaces)
{
    // A hard link in other letter case looks like a case-insensitive file system's
    // view of one file: same inode. Here it is a real second name, so the rename
    // must fail with both names still there and no temporary name left over.
    file("song.mp3", "music");
    ASSERT_EQ(::link(raw("song.mp3").c_str(), raw("SONG.mp3").c_str()), 0);
    // Both names share one inode, so the check reports a case change of one item even though they
    // are two names.
    EXPECT_TRUE(internal::IsCaseChangeOfSameItem(bytes("song.mp3"), bytes("SONG.mp3")));
    EXPECT_EQ(RenameNoReplace(path("song.mp3"), path("SONG.mp3")).code, 58);
    EXPECT_EQ(names(), (QStringList{QStringLiteral("SONG.mp3"), QStringLiteral("song.mp3")}));
    EXPECT_EQ(content("song.mp3"), "music");
}

TEST_F(Rename, ThroughTemporaryChangesCaseAndLeavesNothingBehind)
{
    file("readme", "text");
    // Works on a file and then a folder. The listing after each shows no temporary name left over.
    EXPECT_TRUE(internal::RenameThroughTemporary(bytes("readme"), bytes("README")).ok());
    EXPECT_EQ(names(), QStringList{QStringLiteral("README")});
    EXPECT_EQ(content("README"), "text");

    folder("docs");
    EXPECT_TRUE(internal::RenameThroughTemporary(bytes("docs"), bytes("Docs")).ok());
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Docs"), QStringLiteral("README")}));
}

// from and to are names below dir_. same is the expected answer of IsCaseChangeOfSameItem.
struct SameItemCase {
    const char* label;
    const char* from;
    const char* to;
    bool same;
};

void PrintTo(const SameItemCase& c, std::ostream* os)
{
    *os << c.from << " -> " << c.to;
}

class CaseChangeDetection : public Rename, public ::testing::WithParamInterface<SameItemCase> {};

TEST_P(CaseChangeDetection, SameItem)
{
    file("a.txt", "a");
    file("b.txt", "b");
    folder("sub");
    const SameItemCase& c = GetParam();
    EXPECT_EQ(internal::IsCaseChangeOfSameItem(bytes(c.from), bytes(c.to)), c.same);
}

// Each row is false: identical names, another file, another case with nothing there, and the same
// name in another folder.
INSTANTIATE_TEST_SUITE_P(Rename, CaseChangeDetection,
                         ::testing::Values(SameItemCase{"NoChange", "a.txt", "a.txt", false},
                                           SameItemCase{"AnotherName", "a.txt", "b.txt", false},
                                           SameItemCase{"OtherCaseNothingThere", "a.txt", "A.TXT", false},
                                           SameItemCase{"AnotherFolder", "a.txt", "sub/a.txt", false}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(Rename, FolderHandleAnswersAsTheFullPathsDo)
{
    file("a", "A");
    file("ro", "R");
    ::chmod(raw("ro").c_str(), 0444);
    ASSERT_EQ(::symlink("nowhere", raw("dangling").c_str()), 0);
    folder("sub");
    file("sub/x", "X");
    const FileTime old{946684800, 5};
    ASSERT_TRUE(SetFileTimes(path("sub/x"), nullptr, &old, &old).ok());
    ASSERT_EQ(::symlink("sub/x", raw("link").c_str()), 0);
    const FolderHandle handle(dir_.path());
    // Includes the folder itself (""), "." and "..", a nested path and a missing one below a
    // subfolder, so the handle must resolve each as the full path does.
    for (const char* name : {"a", "ro", "dangling", "link", "missing", "sub", "sub/x", "sub/missing", "", "..", "."}) {
        const QByteArray bytes = EncodeName(QString::fromUtf8(name));
        const ItemPresence viaHandle = handle.presence(bytes);
        const ItemPresence viaPath = ReadItemPresence(path(name));
        EXPECT_EQ(viaHandle.exists, viaPath.exists) << name;
        EXPECT_EQ(viaHandle.readOnly, viaPath.readOnly) << name;
        const FileTimes timesViaHandle = handle.times(bytes);
        const FileTimes timesViaPath = ReadFileTimes(path(name));
        EXPECT_EQ(timesViaHandle.ok, timesViaPath.ok) << name;
        EXPECT_EQ(timesViaHandle.modified, timesViaPath.modified) << name;
        EXPECT_EQ(timesViaHandle.created, timesViaPath.created) << name;
        EXPECT_EQ(timesViaHandle.hasBirthTime, timesViaPath.hasBirthTime) << name;
    }
    // Times follow the link: the link's times are those just set on "sub/x".
    EXPECT_EQ(handle.times("link").modified, old); // the link is followed
    EXPECT_FALSE(handle.times("dangling").ok);
    // The name keeps its NUL at three bytes. It must fail, not be cut short and answer for "a".
    EXPECT_FALSE(handle.times(QByteArray("a\0b", 3)).ok);
    EXPECT_TRUE(handle.presence("ro").readOnly);
    EXPECT_FALSE(handle.presence("dangling").readOnly);
    EXPECT_TRUE(handle.presence("dangling").exists);
    EXPECT_FALSE(handle.presence(QByteArray("a\0b", 3)).exists);
    EXPECT_EQ(handle.renameNoReplace(QByteArray("a\0b", 3), "c").code, 53);
    // The same name gives code 0 and leaves the content as it was.
    EXPECT_EQ(handle.renameNoReplace("a", "a").code, 0);
    EXPECT_EQ(content("a"), "A");
    ::chmod(raw("ro").c_str(), 0644);
}

TEST_F(Rename, FolderHandleOfAMissingFolderFailsAsItsPathsDo)
{
    // A folder that does not exist gives a handle whose queries fail as the paths would.
    const FolderHandle handle(dir_.file("gone/"));
    EXPECT_FALSE(handle.presence("a").exists);
    EXPECT_FALSE(handle.times("a").ok);
    EXPECT_EQ(handle.renameNoReplace("a", "b").code, 53);
}

TEST_F(Rename, FolderHandleStaysOnItsFolderWhenTheFolderIsRenamed)
{
    folder("sub");
    file("sub/x", "X");
    const FolderHandle handle(dir_.file("sub/"));
    // The handle still reaches the folder under its new name, not by the stored path.
    ASSERT_TRUE(RenameNoReplace(path("sub"), path("moved")).ok());
    EXPECT_TRUE(handle.presence("x").exists);
    EXPECT_TRUE(handle.renameNoReplace("x", "y").ok());
    EXPECT_EQ(content("moved/y"), "X");
}

// The folder swapped for a symbolic link after the handle was opened: a rename
// that fails in the open folder is not tried again by the path, which now leads
// into the other folder.
TEST_F(Rename, FolderHandleNeverRenamesThroughTheSwappedPath)
{
    folder("sub");
    folder("other");
    file("sub/x", "X");
    file("other/y", "Y");
    const FolderHandle handle(dir_.file("sub/"));
    ASSERT_TRUE(RenameNoReplace(path("sub"), path("moved")).ok());
    // "sub" now names a link to "other", so following the old path would lead into the wrong
    // folder.
    ASSERT_EQ(::symlink(raw("other").c_str(), raw("sub").c_str()), 0);
    // "y" exists only in "other". 53 shows the failed rename was not retried through the path.
    EXPECT_EQ(handle.renameNoReplace("y", "z").code, 53);
    EXPECT_EQ(content("other/y"), "Y");
    EXPECT_TRUE(handle.renameNoReplace("x", "w").ok());
    EXPECT_EQ(content("moved/w"), "X");
}

// A folder path through a symbolic link opens nothing: its renames fail, and
// nothing behind the link is renamed.
TEST_F(Rename, FolderHandleFollowsNoLinkOnTheWay)
{
    folder("real");
    file("real/a", "A");
    ASSERT_EQ(::symlink(raw("real").c_str(), raw("link").c_str()), 0);
    // Both the direct link and a path that passes through it and climbs back with ".." are
    // refused.
    for (const char* through : {"link/", "link/../real/"}) {
        const FolderHandle handle(dir_.file(through));
        EXPECT_FALSE(handle.isOpen()) << through;
        EXPECT_FALSE(handle.renameNoReplace("a", "b").ok()) << through;
    }
    EXPECT_EQ(content("real/a"), "A");
    // The same folder by its real path opens, so the refusals come from the link on the way.
    EXPECT_TRUE(FolderHandle(dir_.file("real/")).isOpen());
}
