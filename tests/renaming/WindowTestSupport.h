#pragma once
// Shared by the window tests of the renaming road: a fixture with its own program
// folder (RenamingTest) that fails on any Qt warning, files in a work folder, a
// main list over them, and closing the report window the run opens.

#include "engine/RuleLine.h"
#include "renaming/RenameRun.h"
#include "renaming/ui/frmReport.h"
#include "RenamingTestSupport.h"
#include "ui/KitTestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace quelt::test {

class RenamingWindowTest : public RenamingTest {
protected:
    void SetUp() override
    {
        RenamingTest::SetUp();
        QtWarningRecorder::warnings().clear();
        AppSettings().DoEventsTimeout = 100;
        settings.DoEventsTimeout = 100;
    }
    void TearDown() override
    {
        QApplication::closeAllWindows();
        EXPECT_TRUE(QtWarningRecorder::warnings().isEmpty())
            << QtWarningRecorder::warnings().join(u'\n').toStdString();
        RenamingTest::TearDown();
    }

    /// Files in the work folder, listed in the main list (flat), checked as given.
    void addFiles(const std::vector<std::pair<QString, bool>>& files)
    {
        ItemList::AppendBatch batch(mainList.itemList());
        for (const auto& [name, checked] : files) {
            makeFile(name);
            mainList.itemList().appendItem(dir(), name, checked);
        }
    }
    bool exists(const QString& name) const { return ::access(Native(path(name)).c_str(), F_OK) == 0; }

    /// The report window the run opens: notes its texts and closes it.
    void closeReportWhenShown()
    {
        ActOnWindowLater<frmReport>(
            [this](frmReport* report) {
                reportTotal = report->findChild<QLabel*>(QStringLiteral("lblTotal"))->text();
                reportFailed = report->findChild<QLabel*>(QStringLiteral("lblFailed"))->text();
                QTest::mouseClick(report->findChild<QPushButton*>(QStringLiteral("cmdClose")), Qt::LeftButton);
            },
            reportShown);
    }

    Settings settings;
    BasicMainList mainList{ItemList::Shape::Flat};
    bool reportShown = false;
    QString reportTotal, reportFailed;

private:
    QtWarningRecorder recorder_;
};

/// Title & Extension rules: "_" becomes " " in the title; `emptyTitle` also
/// removes that whole text from the title, leaving a name without a title (invalid).
inline std::vector<RuleLine> UnderscoreRules(const QString& emptyTitle = {})
{
    std::vector<RuleLine> rules;
    if (!emptyTitle.isEmpty())
        rules.push_back({QStringLiteral("Title & Extension"),
                         QStringLiteral("Find and replace text: <Find What=%1> <Replace With=> <Apply To=Title>")
                             .arg(emptyTitle),
                         QString(), true});
    rules.push_back({QStringLiteral("Title & Extension"),
                     QStringLiteral("Find and replace text: <Find What=_> <Replace With= > <Apply To=Title>"), QString(),
                     true});
    return rules;
}

} // namespace quelt::test
