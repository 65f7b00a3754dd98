#pragma once
// The " Options" window: the settings on five tabs ("General", "Instant Preview",
// "Preview && Renaming", "Logging", "Language"), the event-log viewer and
// clearing. "&OK" checks the number boxes, writes the settings and options.ini;
// "&Cancel" changes nothing. What acts at once (always on top, preview delay,
// tip cycle, fonts) is applied by the main window after an accepted dialog.

#include "base/Settings.h"

#include <QDialog>
#include <QFont>
#include <QUrl>

#include <functional>
#include <optional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace quelt {

class UserPrompt;

class frmOptions : public QDialog {
    Q_OBJECT
public:
    /// The dialogs and services the window uses; tests replace them.
    struct Services {
        std::function<std::optional<QColor>(const QColor& initial, QWidget* parent)> askColor;
        std::function<std::optional<QFont>(const QFont& initial, QWidget* parent)> askFont;
        std::function<bool(const QUrl& url)> openUrl;
    };

    frmOptions(Settings& settings, UserPrompt& prompt, QWidget* parent = nullptr);
    void setServices(Services services);

    /// The settings as the controls hold them (what "&OK" would store).
    Settings editedSettings() const;

    /// "&OK": checks the number boxes (a value out of range is corrected in its
    /// box, with a message, and the window stays open), stores, saves, closes.
    void accept() override;

private:
    void buildGeneral(QWidget* page);
    void buildInstantPreview(QWidget* page);
    void buildRenaming(QWidget* page);
    void buildLogging(QWidget* page);
    void buildLanguage(QWidget* page);
    void load();
    void matchEnabling();
    void pickColor(QPushButton* sample);
    void replacementEdited(const QString& text);
    void autoNumberToggled(bool on);
    void viewLog();
    void clearLogs();
    void changeFont();
    bool checkRanges();

    Settings& settings_;
    UserPrompt& prompt_;
    Services services_;

    QTabWidget* tabs_;
    QCheckBox *chkMaximizeWindow_, *chkSaveState_, *chkAskOnExit_, *chkSplashScreen_, *chkShowTips_,
        *chkCycleTips_, *chkShowWizard_, *chkAutoSelectFiles_, *chkConfirmRuleDeletion_, *chkRulesHelpMode_,
        *chkAlwaysOnTop_, *chkNaturalOrder_;
    QLineEdit* txtCycleTips_;
    QCheckBox *chkOverload_, *chkDelay_, *chkMarkWithColors_;
    QLineEdit *txtOverload_, *txtDelay_;
    QPushButton *cmdValidColor_, *cmdInvalidColor_, *cmdSkippedColor_;
    QCheckBox *chkCaseSensitive_, *chkWarnBeforeRename_, *chkReplaceInvalidChars_, *chkRenameReadOnly_,
        *chkLongnameMode_, *chkAutoNumberDuplicated_;
    QLineEdit *txtReplaceWith_, *txtFormat_;
    QGroupBox* fraFormat_;
    QCheckBox* chkEnableLogging_;
    QGroupBox *fraSizeLimit_, *fraWhenFull_;
    QRadioButton *optUnlimited_, *optMaximum_, *optOverwrite_, *optBackup_;
    QLineEdit* txtSizeLimit_;
    QLabel* lblKB_;
    QLabel* lblFont_;
    QString pendingFontName_;
    qint16 pendingFontStyle_ = 400;
    qint16 pendingFontCharSet_ = 1;
};

} // namespace quelt
