// The order in which a scan retrieves items, and the program's own files, which
// no scan retrieves.
#include "engine/ScanFolder.h"

#include "platform/NameCodec.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <filesystem>

using namespace quelt;
namespace fs = std::filesystem;

namespace {

// Each test gets a fresh temporary folder. make creates files with any parent folders. scan
// returns relative paths in list order, unsorted, so the order itself is what is checked.
class ScanOrder : public ::testing::Test {
protected:
    // StopRequested is global; a value left set by another test would make every scan here find
    // nothing.
    void SetUp() override { StopRequested = false; }

    void make(std::initializer_list<const char*> relativePaths)
    {
        for (const char* name : relativePaths) {
            const fs::path path = fs::path(dir.path().toStdString()) / name;
            fs::create_directories(path.parent_path());
            test::WriteBytes(path.string(), "data");
        }
    }

    // Folder (relative to the root) + name of every item, in list order.
    QStringList scan(bool recurse, bool foldersOnly = false, bool naturalOrder = false)
    {
        // Only the three switches vary. Every scan uses "*.*", a Tree list and no sink.
        ScanOptions options;
        options.recurse = recurse;
        options.foldersOnly = foldersOnly;
        options.naturalOrder = naturalOrder;
        ItemList list(ItemList::Shape::Tree);
        ScanCounters counters;
        ScanFolder(dir.path(), QStringLiteral("*.*"), counters, list, options, nullptr);
        QStringList items;
        list.forEachItem([&](const QString& folder, const QString& name, bool) {
            items << folder.mid(dir.path().size()) + name;
        });
        return items;
    }

    test::TempDir dir;
};

TEST_F(ScanOrder, ItemsAndSubFoldersInNameOrder)
{
    // Enough names that readdir's hash order is all but sure to differ.
    make({"cherry.txt", "apple.txt", "fig.txt", "Banana.txt", "date.txt", "elder.txt", "_x.txt", "Grape.txt",
          "kiwi/2.txt", "kiwi/1.txt", "Lemon/b.txt", "Lemon/A.txt", "juniper/z.txt", "Juniper2/y.txt"});
    // Names sort without regard to case, so "Banana" falls between "apple" and "cherry", and "_x"
    // comes after "Grape". Each folder's own files come before its subfolders, which follow in the
    // same name order.
    EXPECT_EQ(scan(true), (QStringList{"apple.txt", "Banana.txt", "cherry.txt", "date.txt", "elder.txt", "fig.txt",
                                       "Grape.txt", "_x.txt", "juniper/z.txt", "Juniper2/y.txt", "kiwi/1.txt",
                                       "kiwi/2.txt", "Lemon/A.txt", "Lemon/b.txt"}));
    // foldersOnly without recursion lists the root's folders in that same order.
    EXPECT_EQ(scan(false, true), (QStringList{"juniper", "Juniper2", "kiwi", "Lemon"}));
}

TEST_F(ScanOrder, NaturalNumberOrderListsEveryFolderByTheValuesOfItsNumbers)
{
    make({"IMG_2010.jpg", "IMG_201.jpg", "img_202.jpg", "IMG_2011.jpg", "IMG_0202.jpg", "v10/a.txt", "v9/b.txt"});
    // The plain order compares character by character without regard to case. So IMG_0202 <
    // IMG_201 < IMG_2010 < IMG_2011 < img_202, and v10 comes before v9.
    EXPECT_EQ(scan(true), (QStringList{"IMG_0202.jpg", "IMG_201.jpg", "IMG_2010.jpg", "IMG_2011.jpg", "img_202.jpg",
                                       "v10/a.txt", "v9/b.txt"}));
    // The natural order compares digit runs by value: 201, then 202 and 0202, then 2010 and 2011,
    // with v9 before v10. Of the two equal values, img_202 is listed before IMG_0202.
    EXPECT_EQ(scan(true, false, true), (QStringList{"IMG_201.jpg", "img_202.jpg", "IMG_0202.jpg", "IMG_2010.jpg",
                                                    "IMG_2011.jpg", "v9/b.txt", "v10/a.txt"}));
}

// Puts a program folder, app/quelt, inside the scanned tree. QUELT_HOME is saved so that TearDown
// can restore it for later tests.
class ScanAroundProgramFolder : public ScanOrder {
protected:
    void SetUp() override
    {
        ScanOrder::SetUp();
        saved_ = qgetenv("QUELT_HOME");
        make({"photo.jpg", "app/quelt/options.ini", "app/quelt/events.log", "app/quelt/events0.log",
              "app/quelt/drinfo.dat", "app/quelt/tasks.dat", "app/quelt/notes.txt", "app/quelt/rules/mp3.rls"});
    }
    void TearDown() override { qputenv("QUELT_HOME", saved_); }
    QByteArray saved_;
};

TEST_F(ScanAroundProgramFolder, OwnFilesAreLeftOutWhicheverPathLeadsThere)
{
    // Set relative to the scanned tree through ".." and a link: the folder is
    // recognised as itself, not by its spelling.
    fs::create_directory_symlink("app/quelt", fs::path(dir.path().toStdString()) / "shortcut");
    // The path runs through "app/.." and the shortcut link, so it is spelled differently from
    // app/quelt but names the same folder.
    qputenv("QUELT_HOME", platform::EncodeName(dir.path() + QStringLiteral("app/../shortcut")));
    const QStringList found = scan(true);
    // Only the program's own files are left out. notes.txt and the rules file in that folder,
    // including its subfolder, are still retrieved.
    EXPECT_EQ(found, (QStringList{"photo.jpg", "app/quelt/notes.txt", "app/quelt/rules/mp3.rls"}));
}

TEST_F(ScanAroundProgramFolder, TheSameNamesElsewhereAreOrdinaryFiles)
{
    // With QUELT_HOME on app/quelt, the same names in another folder are ordinary files; only the
    // folder it names is treated specially.
    qputenv("QUELT_HOME", platform::EncodeName(dir.path() + QStringLiteral("app/quelt")));
    make({"other/events.log", "other/drinfo.dat"});
    const QStringList found = scan(true);
    EXPECT_TRUE(found.contains(QStringLiteral("other/events.log")));
    EXPECT_TRUE(found.contains(QStringLiteral("other/drinfo.dat")));
    EXPECT_FALSE(found.contains(QStringLiteral("app/quelt/events.log")));
}

} // namespace
