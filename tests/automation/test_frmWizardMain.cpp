// The main window's "&Wizard" opens the renaming wizard modal over it, from the
// scan state in list mode and from the scan mode's own boxes in scan mode.

#include "app/MainWindowTestSupport.h"
#include "automation/ui/frmWizard.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace quelt {
namespace {

struct ShownStart {
    QWidget* owner = nullptr;
    QString folder;
    QString filter;
    bool includeSubFolders = false;
};

class WizardButton : public test::MainWindowFixture {
protected:
    /// Clicks "&Wizard", reads the wizard's first page and cancels it.
    ShownStart clickWizard()
    {
        ShownStart shown;
        QTimer::singleShot(0, [&shown] {
            auto* wizard = qobject_cast<frmWizard*>(QApplication::activeModalWidget());
            if (!wizard)
                return;
            shown.owner = wizard->parentWidget();
            shown.folder = wizard->findChild<QLineEdit*>(QStringLiteral("txtFolder"))->text();
            shown.filter = wizard->findChild<QComboBox*>(QStringLiteral("cboFilter"))->currentText();
            shown.includeSubFolders = wizard->findChild<QCheckBox*>(QStringLiteral("chkIncludeSubFolders"))->isChecked();
            wizard->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
        });
        child<QPushButton>("cmdWizard")->click();
        return shown;
    }
};

TEST_F(WizardButton, StartsFromTheScanStateInListModeAndFromTheBoxesInScanMode)
{
    const QString stored = dir.path() + QStringLiteral("/stored");
    const QString typed = dir.path() + QStringLiteral("/typed");
    QDir().mkpath(stored);
    QDir().mkpath(typed);
    scanState.Folder = stored;
    scanState.Filter = QStringLiteral("*.txt");
    scanState.RecursiveScan = 0;
    frmMain& main = open();

    const ShownStart fromList = clickWizard();
    EXPECT_EQ(fromList.owner, &main);
    EXPECT_EQ(fromList.folder, stored);
    EXPECT_EQ(fromList.filter, QStringLiteral("*.txt"));
    EXPECT_FALSE(fromList.includeSubFolders);

    child<QPushButton>("cmdSwitchMode")->click();
    ASSERT_EQ(main.mode(), ModeScan);
    // The boxes of scan mode, which the scan state takes only when the mode changes.
    scanState.Folder = stored;
    scanState.Filter = QStringLiteral("*.txt");
    child<QLineEdit>("txtFolder")->setText(typed);
    child<QComboBox>("cboFilter")->setCurrentText(QStringLiteral("*.mp3"));
    child<QCheckBox>("chkIncludeSubfolders")->setChecked(true);
    const ShownStart fromScan = clickWizard();
    EXPECT_EQ(fromScan.owner, &main);
    EXPECT_EQ(fromScan.folder, typed);
    EXPECT_EQ(fromScan.filter, QStringLiteral("*.mp3"));
    EXPECT_TRUE(fromScan.includeSubFolders);
    EXPECT_TRUE(prompt.asked.empty());
}

} // namespace
} // namespace quelt
