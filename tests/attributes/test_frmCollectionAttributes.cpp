// The windows " Collection Attributes", "Set Time & Date By..." and " Update
// Results", offscreen: loading, the boxes, the "Set by" buttons, the question
// and the run.

#include "attributes/ui/AttributeCheckBoxWidget.h"
#include "attributes/ui/frmCollectionAttributes.h"
#include "attributes/ui/frmSetDateBy.h"
#include "attributes/ui/frmUpdateResults.h"
#include "platform/FileSystem.h"
#include "renaming/WindowTestSupport.h"

#include <QAbstractItemModelTester>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimeEdit>
#include <QTreeView>

#include <fcntl.h>
#include <sys/stat.h>

namespace quelt::test {
namespace {

// Drives the Collection Attributes window, its Set Time & Date By dialog and its Update Results
// report offscreen, with QTest clicks and key presses. CollectionWindowTest::open builds the
// window over items in the test folder. It replaces the report display and the set-by question
// with lambdas that record into the fixture. A test therefore scripts answers through prompt and
// nextMode and reads the outcome from reports, reportWithDocument and askedStamps. Widgets are
// found by object name, and results are checked on them and on disk. FatMount provides a
// loop-mounted FAT image where system and archive exist.
qint64 LocalSeconds(int y, int mo, int d, int h, int mi, int s)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::LocalTime).toSecsSinceEpoch();
}

// UTIME_OMIT in the access slot leaves the accessed time as it is. Only the modified time is set,
// with a zero fraction.
void SetModified(const QString& path, qint64 seconds)
{
    const struct timespec ts[2] = {{0, UTIME_OMIT}, {time_t(seconds), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, Native(path).c_str(), ts, 0), 0);
}

// Returns whole seconds only. st starts zeroed, so a file that cannot be stat'ed reads as 0.
qint64 ModifiedOf(const QString& path)
{
    struct stat st {};
    ::stat(Native(path).c_str(), &st);
    return st.st_mtim.tv_sec;
}

// prompt, reports, askedStamps and nextMode last for one test. A test sets prompt or nextMode
// before the click that consults it.
class CollectionWindowTest : public RenamingWindowTest {
protected:
    // scanMode changes the note's wording to checked items. foldersOnly drops the Document page
    // and the set-by buttons, as later tests show.
    std::unique_ptr<frmCollectionAttributes> open(const QStringList& names, bool scanMode = false,
                                                  bool foldersOnly = false)
    {
        std::vector<CollectionItem> items;
        for (const QString& name : names)
            items.push_back({dir(), name});
        auto window = std::make_unique<frmCollectionAttributes>(std::move(items), scanMode, foldersOnly, prompt,
                                                                settings);
        // Stands in for the report window: the run's result and whether the document column
        // applies are recorded for the test.
        window->setReportShower([this](const CollectionRunResult& result, bool withDocument) {
            reports.push_back(result);
            reportWithDocument = withDocument;
        });
        // Stands in for the Set Time & Date By dialog. Each question is logged with its stamp
        // index and current mode. nextMode is the answer; empty means cancelled.
        window->setSetByAsker([this](int stamp, SetByMode current) -> std::optional<SetByMode> {
            askedStamps.push_back({stamp, current});
            return nextMode;
        });
        window->show();
        // Loading finishes asynchronously. The wait also ends if the window hides itself, so open
        // does not hang there.
        EXPECT_TRUE(WaitFor([&] { return window->loaded() || !window->isVisible(); }));
        return window;
    }
    template <class T>
    T* child(QWidget* window, const char* name) const
    {
        // A widget missing under that object name fails the test, with the name in the message.
        T* found = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    void copyFixture(const QString& fixture, const QString& name) const
    {
        // Copies under a new name, so the run never writes to the shared fixture.
        makeFile(name, ReadBytes(Native(QStringLiteral(QUELT_FIXTURES "/") + fixture)));
    }

    ScriptedPrompt prompt;
    std::vector<CollectionRunResult> reports;
    bool reportWithDocument = false;
    std::vector<std::pair<int, SetByMode>> askedStamps;
    std::optional<SetByMode> nextMode;
};

TEST_F(CollectionWindowTest, LoadingShowsWhatTheItemsShare)
{
    makeFile(QStringLiteral("a.txt"));
    makeFile(QStringLiteral("b.txt"));
    ::chmod(Native(path(QStringLiteral("b.txt"))).c_str(), 0444);
    // Both files are modified on 2024-05-06, at 10:00 and 11:00: the same date at different times.
    SetModified(path(QStringLiteral("a.txt")), LocalSeconds(2024, 5, 6, 10, 0, 0));
    SetModified(path(QStringLiteral("b.txt")), LocalSeconds(2024, 5, 6, 11, 0, 0));
    auto window = open({QStringLiteral("a.txt"), QStringLiteral("b.txt")});
    EXPECT_EQ(window->windowTitle(), QStringLiteral(" Collection Attributes"));
    EXPECT_EQ(child<QLabel>(window.get(), "lblTotal")->text(), QStringLiteral("2"));
    EXPECT_EQ(child<QLabel>(window.get(), "lblNote")->text(),
              QStringLiteral("NOTE: The following attributes will be set to ALL selected items!"));
    EXPECT_EQ(child<QLabel>(window.get(), "lblStatus")->text(), QStringLiteral("Ready..."));
    EXPECT_TRUE(child<QPushButton>(window.get(), "cmdOK")->isEnabled());

    auto* readOnly = child<AttributeCheckBoxWidget>(window.get(), "chkReadOnly");
    // b.txt is 0444 and a.txt writable, so read-only starts grey.
    EXPECT_EQ(readOnly->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(child<QCheckBox>(window.get(), "chkHidden")->checkState(), Qt::Unchecked);
    // ext4 and tmpfs have neither system nor archive.
    auto* system = child<QCheckBox>(window.get(), "chkSystem");
    EXPECT_FALSE(system->isEnabled());
    // A disabled box must still carry a tooltip.
    EXPECT_FALSE(system->toolTip().isEmpty());

    // Same modified day, different hours: the date box checked, the time box grey.
    EXPECT_EQ(child<QCheckBox>(window.get(), "chkModifiedDate")->checkState(), Qt::Checked);
    EXPECT_EQ(child<QDateEdit>(window.get(), "dtpModifiedDate")->date(), QDate(2024, 5, 6));
    EXPECT_EQ(child<QCheckBox>(window.get(), "chkModifiedTime")->checkState(), Qt::PartiallyChecked);
    // A grey time box leaves its edit disabled.
    EXPECT_FALSE(child<QTimeEdit>(window.get(), "dtpModifiedTime")->isEnabled());
    // Created can be shown, not set.
    EXPECT_FALSE(child<QCheckBox>(window.get(), "chkCreatedDate")->isEnabled());
    // No readable document: no "Document" tab.
    auto* tabs = child<QTabWidget>(window.get(), "tabPages");
    EXPECT_EQ(tabs->count(), 1);

    // Leaving read-only grey keeps each file's own state.
    prompt = ScriptedPrompt({PromptAnswer::Yes});
    // One Yes answers the single confirmation. The question counts the items, and its caption
    // repeats the window title with the leading space.
    QTest::mouseClick(child<QPushButton>(window.get(), "cmdOK"), Qt::LeftButton);
    ASSERT_EQ(prompt.asked.size(), 1u);
    EXPECT_EQ(prompt.asked[0].text, QStringLiteral("Set attributes of 2 items?"));
    EXPECT_EQ(prompt.asked[0].icon, PromptIcon::Warning);
    EXPECT_EQ(prompt.asked[0].caption, QStringLiteral(" Collection Attributes"));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].completeUpdates, 2);
    EXPECT_FALSE(reportWithDocument);
    // After a confirmed run the window hides.
    EXPECT_FALSE(window->isVisible());
    // The date box was checked, yet b.txt keeps 11:00. The shared date is written back, and each
    // item keeps its own time of day because the time box was grey.
    EXPECT_EQ(ModifiedOf(path(QStringLiteral("b.txt"))), LocalSeconds(2024, 5, 6, 11, 0, 0));
    struct stat st {};
    ::stat(Native(path(QStringLiteral("a.txt"))).c_str(), &st);
    // a.txt stays writable and b.txt read-only, since the grey box changes neither.
    EXPECT_TRUE(st.st_mode & S_IWUSR);
    ::stat(Native(path(QStringLiteral("b.txt"))).c_str(), &st);
    EXPECT_FALSE(st.st_mode & S_IWUSR);
}

TEST_F(CollectionWindowTest, AttributeBoxCyclesSetIgnoreClear)
{
    AttributeCheckBoxWidget box(QStringLiteral("&Read-Only"));
    // AttributeOnAll shows the box fully checked, which means Set.
    box.showState(AttributeOnAll);
    EXPECT_EQ(box.choice(), AttributeChoice::Set);
    const AttributeChoice expected[] = {AttributeChoice::Ignore, AttributeChoice::Clear, AttributeChoice::Set};
    // Each click moves to the next state: from Set to Ignore, Clear and back to Set.
    for (AttributeChoice c : expected) {
        box.click();
        EXPECT_EQ(box.choice(), c);
    }
    // A disabled box reports Ignore, whatever it shows.
    box.setEnabled(false);
    EXPECT_EQ(box.choice(), AttributeChoice::Ignore);
}

TEST_F(CollectionWindowTest, SetByButtonsHideTheManualControlsOfTheirStampOnly)
{
    makeFile(QStringLiteral("a.txt"));
    makeFile(QStringLiteral("b.txt"));
    auto window = open({QStringLiteral("a.txt"), QStringLiteral("b.txt")});
    auto* setBy = child<QPushButton>(window.get(), "cmdSetByModified");
    EXPECT_EQ(setBy->text(), QStringLiteral("Set by => Manua&lly"));
    // nextMode is the answer the recording asker gives at the next click.
    nextMode = SetByMode::PictureTaken;
    QTest::mouseClick(setBy, Qt::LeftButton);
    ASSERT_EQ(askedStamps.size(), 1u);
    // The asker receives the modified stamp's index and the mode it had before the click.
    EXPECT_EQ(askedStamps[0], (std::pair<int, SetByMode>{StampModified, SetByMode::Manually}));
    EXPECT_EQ(setBy->text(), QStringLiteral("Set by => Time && Date Picture &Taken"));
    EXPECT_EQ(window->setByMode(StampModified), SetByMode::PictureTaken);
    // isVisibleTo checks against the window, whichever page is current. Only the modified stamp's
    // manual date hides, while accessed keeps its own.
    EXPECT_FALSE(child<QDateEdit>(window.get(), "dtpModifiedDate")->isVisibleTo(window.get()));
    EXPECT_TRUE(child<QDateEdit>(window.get(), "dtpAccessedDate")->isVisibleTo(window.get()));
    // Cancelled: nothing changes.
    nextMode.reset();
    QTest::mouseClick(setBy, Qt::LeftButton);
    EXPECT_EQ(window->setByMode(StampModified), SetByMode::PictureTaken);
    // Choosing Manually again brings the manual date back.
    nextMode = SetByMode::Manually;
    QTest::mouseClick(setBy, Qt::LeftButton);
    EXPECT_TRUE(child<QDateEdit>(window.get(), "dtpModifiedDate")->isVisibleTo(window.get()));
}

TEST_F(CollectionWindowTest, ModifiedFromPictureTakenThroughTheWindow)
{
    copyFixture(QStringLiteral("jpeg/exif_le.jpg"), QStringLiteral("one.jpg"));
    copyFixture(QStringLiteral("jpeg/jfif_only.jpg"), QStringLiteral("two.jpg"));
    auto window = open({QStringLiteral("one.jpg"), QStringLiteral("two.jpg")});
    // Modified is set from the picture-taken time for both JPEGs.
    nextMode = SetByMode::PictureTaken;
    QTest::mouseClick(child<QPushButton>(window.get(), "cmdSetByModified"), Qt::LeftButton);
    prompt = ScriptedPrompt({PromptAnswer::Yes});
    QTest::mouseClick(child<QPushButton>(window.get(), "cmdOK"), Qt::LeftButton);
    ASSERT_EQ(reports.size(), 1u);
    ASSERT_EQ(reports[0].rows.size(), 2u);
    EXPECT_TRUE(reports[0].rows[0].modified);
    // two.jpg has only JFIF data, so its modified stamp fails while accessed succeeds. That makes
    // one partial update.
    EXPECT_FALSE(reports[0].rows[1].modified) << "no EXIF data: that stamp fails only";
    EXPECT_TRUE(reports[0].rows[1].accessed);
    EXPECT_EQ(reports[0].partialUpdates, 1);
    // one.jpg gets its EXIF time, 2025-12-24 18:30:00 local.
    EXPECT_EQ(ModifiedOf(path(QStringLiteral("one.jpg"))), LocalSeconds(2025, 12, 24, 18, 30, 0));
}

TEST_F(CollectionWindowTest, DocumentPageTakesTypedFields)
{
    copyFixture(QStringLiteral("ole/writer.doc"), QStringLiteral("a.doc"));
    copyFixture(QStringLiteral("ole/calc.xls"), QStringLiteral("b.xls"));
    makeFile(QStringLiteral("c.txt"));
    // a.doc and b.xls are documents and c.txt is not, so the Document page appears and the
    // invalid-items label is shown.
    auto window = open({QStringLiteral("a.doc"), QStringLiteral("b.xls"), QStringLiteral("c.txt")});
    auto* tabs = child<QTabWidget>(window.get(), "tabPages");
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("Document"));
    EXPECT_FALSE(child<QLabel>(window.get(), "lblInvalid")->isHidden());
    auto* subject = child<QLineEdit>(window.get(), "txtSubject");
    auto* subjectBox = child<QCheckBox>(window.get(), "chkSubject");
    subjectBox->setCheckState(Qt::Unchecked);
    tabs->setCurrentIndex(1);
    subject->setFocus();
    // selectAll before typing replaces whatever subject loading put there with the typed text.
    subject->selectAll();
    QTest::keyClicks(subject, QStringLiteral("Shared subject"));
    EXPECT_EQ(subjectBox->checkState(), Qt::Checked) << "typing checks the box";

    prompt = ScriptedPrompt({PromptAnswer::Yes});
    QTest::mouseClick(child<QPushButton>(window.get(), "cmdOK"), Qt::LeftButton);
    ASSERT_EQ(reports.size(), 1u);
    // A run with the document page makes the report show its document column.
    EXPECT_TRUE(reportWithDocument);
    EXPECT_TRUE(reports[0].rows[0].document);
    EXPECT_TRUE(reports[0].rows[1].document);
    // c.txt has no summary to write, so its document flag is false.
    EXPECT_FALSE(reports[0].rows[2].document);
    CollectionDetails back;
    // Reads a.doc back into fresh details through ProcessItemProps to see the stored subject.
    ProcessItemProps(back, path(QStringLiteral("a.doc")), true, false);
    EXPECT_EQ(back.document[FieldSubject], QStringLiteral("Shared subject"));
}

TEST_F(CollectionWindowTest, NoQuestionAnsweredYesChangesNothing)
{
    makeFile(QStringLiteral("a.txt"));
    makeFile(QStringLiteral("b.txt"));
    // Scan mode: the note speaks of checked items.
    auto window = open({QStringLiteral("a.txt"), QStringLiteral("b.txt")}, true);
    EXPECT_EQ(child<QLabel>(window.get(), "lblNote")->text(),
              QStringLiteral("NOTE: The following attributes will be set to ALL checked items!"));
    child<QCheckBox>(window.get(), "chkHidden")->setCheckState(Qt::Checked);
    // Answering No leaves the window open, shows no report and renames nothing. Cancel then closes
    // the window without running.
    prompt = ScriptedPrompt({PromptAnswer::No});
    QTest::mouseClick(child<QPushButton>(window.get(), "cmdOK"), Qt::LeftButton);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(reports.empty());
    EXPECT_TRUE(exists(QStringLiteral("a.txt")));
    QTest::mouseClick(child<QPushButton>(window.get(), "cmdCancel"), Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(exists(QStringLiteral("a.txt")));
}

TEST_F(CollectionWindowTest, FoldersOnlyHasNoDocumentNorSetBy)
{
    makeFolder(QStringLiteral("one"));
    makeFolder(QStringLiteral("two"));
    // With foldersOnly true there is no Document page and no set-by button.
    auto window = open({QStringLiteral("one"), QStringLiteral("two")}, false, true);
    EXPECT_EQ(child<QTabWidget>(window.get(), "tabPages")->count(), 1);
    EXPECT_FALSE(child<QPushButton>(window.get(), "cmdSetByModified")->isVisibleTo(window.get()));
    child<QCheckBox>(window.get(), "chkHidden")->setCheckState(Qt::Checked);
    prompt = ScriptedPrompt({PromptAnswer::Yes});
    // Hidden renames each folder with a leading dot, and the window's own item list follows the
    // new names.
    QTest::mouseClick(child<QPushButton>(window.get(), "cmdOK"), Qt::LeftButton);
    EXPECT_TRUE(exists(QStringLiteral(".one")));
    EXPECT_TRUE(exists(QStringLiteral(".two")));
    EXPECT_EQ(window->items()[0].name, QStringLiteral(".one"));
    EXPECT_FALSE(reportWithDocument);
}

TEST_F(CollectionWindowTest, SetDateByDialogSelectsAndReturnsAnOption)
{
    // The dialog is opened with Manually, so optSetBy8 starts selected.
    frmSetDateBy dialog(SetByMode::Manually, settings);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Set Time & Date By..."));
    EXPECT_TRUE(child<QRadioButton>(&dialog, "optSetBy8")->isChecked());
    auto* option = child<QRadioButton>(&dialog, "optSetBy5");
    EXPECT_EQ(option->text(), QStringLiteral("Time && Date C&reated"));
    // Clicking optSetBy5 makes DocumentCreated the chosen mode; Return then accepts the dialog.
    QTest::mouseClick(option, Qt::LeftButton);
    EXPECT_EQ(dialog.chosen(), SetByMode::DocumentCreated);
    QTest::keyClick(&dialog, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(CollectionWindowTest, UpdateResultsShowMarksAndCounters)
{
    CollectionRunResult result;
    // One row for a.txt in the test folder, with mixed flags, so both marks appear.
    result.rows = {{dir(), QStringLiteral("a.txt"), true, true, false, true, true}};
    result.partialUpdates = 1;
    // The report is built once with the document column and once without: seven columns against
    // six, and the document legend shows only with it.
    for (bool withDocument : {true, false}) {
        frmUpdateResults report(result, withDocument, settings);
        // The tester checks the model's consistency and aborts the test on any breach.
        QAbstractItemModelTester tester(report.rowView()->model(),
                                        QAbstractItemModelTester::FailureReportingMode::Fatal);
        QAbstractItemModel* model = report.rowView()->model();
        EXPECT_EQ(model->columnCount(), withDocument ? 7 : 6);
        EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("AT"));
        EXPECT_EQ(model->index(0, 4).data().toString(), QStringLiteral("X"));
        EXPECT_EQ(model->index(0, 3).data().toString(), QStringLiteral("O"));
        EXPECT_EQ(child<QLabel>(&report, "lblPartial")->text(), QStringLiteral("1"));
        EXPECT_EQ(child<QLabel>(&report, "lblLegendDocument")->isVisibleTo(&report), withDocument);
    }
}

} // namespace
} // namespace quelt::test

namespace quelt::test {
namespace {

// A FAT file system in an image file, mounted on a loop device for the test's
// lifetime; reason() says why there is none.
class FatMount {
public:
    // Each step stops at its first failure and records why. The steps are a 4M image made by
    // truncate, formatted by mkfs.vfat, then mounted through a loop device.
    FatMount()
    {
        const QString image = dir_.file(QStringLiteral("fat.img"));
        mountPoint_ = dir_.file(QStringLiteral("mnt"));
        QDir().mkpath(mountPoint_);
        if (QProcess::execute(QStringLiteral("truncate"), {QStringLiteral("-s"), QStringLiteral("4M"), image}) != 0) {
            reason_ = QStringLiteral("cannot make the image file");
            return;
        }
        QProcess mkfs;
        mkfs.start(QStringLiteral("mkfs.vfat"), {image});
        if (!mkfs.waitForFinished(30'000) || mkfs.exitStatus() != QProcess::NormalExit || mkfs.exitCode() != 0) {
            reason_ = QStringLiteral("mkfs.vfat (dosfstools) is not installed or failed");
            return;
        }
        QProcess mount;
        // FAT stores no owners; uid= makes every file belong to the current user, so the test may
        // write the files and change their attributes.
        mount.start(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("loop,uid=%1").arg(::getuid()),
                                              image, mountPoint_});
        if (!mount.waitForFinished(30'000) || mount.exitCode() != 0) {
            // The reason carries mount's own error text, e.g. when mounting needs privileges the
            // test lacks.
            reason_ = QStringLiteral("this machine does not allow mounting a FAT image on a loop device: ")
                    + QString::fromLocal8Bit(mount.readAllStandardError()).trimmed();
            return;
        }
        mounted_ = true;
    }
    // Unmounts in the destructor body, which runs before dir_, with its image and mount point, is
    // destroyed.
    ~FatMount()
    {
        if (mounted_)
            QProcess::execute(QStringLiteral("umount"), {mountPoint_});
    }
    bool mounted() const { return mounted_; }
    QString reason() const { return reason_; }
    // Ends with a slash, like the folder that other tests join directly to names.
    QString folder() const { return mountPoint_ + u'/'; }

private:
    // Declared first, so it is destroyed last, after the unmount.
    TempDir dir_;
    QString mountPoint_;
    QString reason_;
    bool mounted_ = false;
};

TEST_F(CollectionWindowTest, FatItemsOfferSystemAndArchive)
{
    // The test is skipped, with the reason, where no FAT image can be mounted.
    const FatMount fat;
    if (!fat.mounted())
        GTEST_SKIP() << fat.reason().toStdString();
    for (const char* name : {"a.txt", "b.txt"})
        WriteBytes(Native(fat.folder() + QString::fromLatin1(name)), "x");
    // The items live in the mounted folder, so the window is built here rather than through
    // open(), which uses the test folder.
    std::vector<CollectionItem> items{{fat.folder(), QStringLiteral("a.txt")}, {fat.folder(), QStringLiteral("b.txt")}};
    frmCollectionAttributes window(items, false, false, prompt, settings);
    // The empty shower discards the run's report.
    window.setReportShower([](const CollectionRunResult&, bool) {});
    window.show();
    ASSERT_TRUE(WaitFor([&] { return window.loaded(); }));
    auto* system = child<AttributeCheckBoxWidget>(&window, "chkSystem");
    // On FAT the system and archive boxes are enabled, unlike on ext4 and tmpfs.
    EXPECT_TRUE(system->isEnabled());
    EXPECT_TRUE(child<QCheckBox>(&window, "chkArchive")->isEnabled());
    system->setCheckState(Qt::Checked);
    prompt = ScriptedPrompt({PromptAnswer::Yes});
    QTest::mouseClick(child<QPushButton>(&window, "cmdOK"), Qt::LeftButton);
    // Each file's system attribute is read back through platform::ReadAttributes.
    for (const CollectionItem& item : items)
        EXPECT_TRUE(platform::ReadAttributes(item.path()).attributes & platform::AttrSystem);
}

} // namespace
} // namespace quelt::test
