// The main window's "MP3 Tag &Generator" opens the tag generating wizard over
// it, starting from the scan state in list mode, and the wizard's folder goes
// back into the scan state when it closes.

#include "app/MainWindowTestSupport.h"
#include "tags/ui/frmTagGenerator.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace quelt {
namespace {

class TagGeneratorButton : public test::MainWindowFixture {};

TEST_F(TagGeneratorButton, OpensTheWizardModalOverTheMainWindow)
{
    const QString sub = dir.path() + QStringLiteral("/songs");
    QDir().mkpath(sub);
    scanState.Folder = sub;
    frmMain& main = open();
    QPushButton* button = child<QPushButton>("cmdTagGenerator");
    ASSERT_TRUE(button->isEnabled());
    QString shownFolder;
    QWidget* owner = nullptr;
    QTimer::singleShot(0, [&] {
        auto* wizard = qobject_cast<frmTagGenerator*>(QApplication::activeModalWidget());
        if (!wizard)
            return;
        owner = wizard->parentWidget();
        shownFolder = wizard->findChild<QLineEdit*>(QStringLiteral("txtFolder"))->text();
        wizard->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
    });
    button->click();
    EXPECT_EQ(owner, &main);
    EXPECT_EQ(shownFolder, sub);
    EXPECT_EQ(scanState.Folder, sub);
    EXPECT_TRUE(prompt.asked.empty());
}

} // namespace
} // namespace quelt
