// The tag generating wizard on a real display, for scripts/screenshot:
//   tag_wizard_showcase PAGE   the wizard on page PAGE (0 to 5) over copies of an
//                              MP3 fixture with names that fit a preset
// Pages 4 and 5 come from a preset, page 3 holds a few hand-made actions; page 5
// writes the copies (in a temporary folder) and shows the summary.
#include "base/Settings.h"
#include "base/UserPrompt.h"
#include "tags/ui/frmTagGenerator.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

using namespace quelt;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int page = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 0;
    QTemporaryDir home;
    QTemporaryDir songs;
    qputenv("QUELT_HOME", home.path().toUtf8());
    const char* const names[] = {"01 - Abba - Waterloo.mp3", "02 - Queen - Bohemian Rhapsody.mp3",
                                 "03 - Europe - The Final Countdown.mp3", "04 - Toto - Africa.mp3"};
    for (const char* name : names)
        QFile::copy(QStringLiteral(QUELT_FIXTURES "/id3/audio.mp3"), songs.path() + u'/' + QString::fromUtf8(name));
    Settings settings;
    ScanState scanState;
    ScriptedPrompt prompt({PromptAnswer::Yes});
    frmTagGenerator wizard({songs.path(), QStringLiteral("*.mp3"), false}, settings, scanState, prompt);
    wizard.show();
    QTimer::singleShot(0, &wizard, [&] {
        auto* next = wizard.findChild<QPushButton*>(QStringLiteral("cmdNext"));
        if (page >= 1)
            next->click();
        if (page >= 2)
            next->click();
        if (page == 3) {
            wizard.findChild<QRadioButton*>(QStringLiteral("optManual"))->setChecked(true);
            next->click();
            const struct {
                const char* field;
                const char* before;
                const char* after;
            } actions[] = {{"ID3v2 Track", "-", ""}, {"ID3v2 Artist", "-", ""}, {"ID3v2 Title", ".mp3", ""}};
            for (const auto& action : actions) {
                wizard.findChild<QComboBox*>(QStringLiteral("cboField"))->setCurrentText(QString::fromUtf8(action.field));
                wizard.findChild<QLineEdit*>(QStringLiteral("txtBefore"))->setText(QString::fromUtf8(action.before));
                wizard.findChild<QLineEdit*>(QStringLiteral("txtAfter"))->setText(QString::fromUtf8(action.after));
                wizard.findChild<QPushButton*>(QStringLiteral("cmdAdd"))->click();
            }
        }
        if (page >= 4) {
            wizard.findChild<QRadioButton*>(QStringLiteral("optPreset"))->setChecked(true);
            wizard.findChild<QListWidget*>(QStringLiteral("lstPresets"))->setCurrentRow(1);
            next->click();
        }
        if (page >= 5)
            next->click();
    });
    return app.exec();
}
