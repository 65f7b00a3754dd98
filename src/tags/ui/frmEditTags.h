#pragma once
// The window " Edit Mp3 Tag": the ID3v1 and ID3v2 fields of the current file
// (one file at a time) or of the tag mixed from every chosen file ("Multiple
// Files" mode), each with its update box, the " Apply before update: " choices,
// the tag clipboard, and "&Update", "&Skip" and "Close". Every handler calls one
// core function (tags/TagEditorFields.h, TagEditorRun.h, TagEditorSession.h,
// TagClipboard.h).

#include "base/RunControl.h"
#include "tags/TagEditorSession.h"

#include <QDialog>

#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QGridLayout;

namespace quelt {

struct Settings;
class UserPrompt;
class WindowProgressSink;

class frmEditTags : public QDialog {
    Q_OBJECT
public:
    frmEditTags(TagEditorState state, UserPrompt& prompt, const Settings& settings, QWidget* parent = nullptr);
    ~frmEditTags() override;

    /// Called after every update (the main window's PreviewNames).
    void setPreviewNames(std::function<void()> previewNames) { previewNames_ = std::move(previewNames); }
    /// Called with the position (in the state's items) of every file the editor
    /// shows, so the main window selects it.
    void setStepped(std::function<void(qsizetype)> stepped) { stepped_ = std::move(stepped); }

    const TagEditorState& state() const { return state_; }
    /// The fields as the controls show them.
    TagEditorFields fields() const;
    /// The " Apply before update: " choices as the controls show them.
    ApplyBeforeUpdate applyChoice() const;
    /// True once the first file (or the mixed tag) is shown.
    bool loaded() const { return loaded_; }
    /// The counters of the last update.
    const TagUpdateCounters& counters() const { return counters_; }
    bool working() const { return working_; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    struct FieldRow {
        QCheckBox* box = nullptr;
        QLineEdit* line = nullptr;      // the text fields
        QComboBox* genre = nullptr;     // "Genre:"
        QPlainTextEdit* text = nullptr; // the ID3v2 "Comments:"
    };

    struct PanelButton {
        QString text;
        QString name;
        QString tip;
        void (*edit)(TagEditorFields&);
    };
    void addPanelButtons(QGridLayout* grid, int gridRow, const PanelButton& copy, const PanelButton& clear);
    QWidget* buildID3v1Panel();
    QWidget* buildID3v2Panel();
    QWidget* buildApplyPanel();
    QWidget* buildClipboardPanel();
    QWidget* buildInformationPanel();
    void addFieldRow(QGridLayout* grid, int gridRow, FieldRow& row, const QString& caption, const QString& name,
                     QWidget* editor);
    void MatchWindow();
    void LoadMP3Data();
    void FillData(const ID3v1Tag& id3v1, const ID3v2Tag& id3v2);
    void LoadSpecs();
    void ProceedToNextItem();
    void showFields(const TagEditorFields& fields);
    void editFields(void (*edit)(TagEditorFields&));
    void fillGenreLists();
    void copyToClipboard();
    void pasteFromClipboard();
    void update();
    void updateOneFile();
    void updateAllFiles();
    QString currentPath() const;

    TagEditorState state_;
    UserPrompt& prompt_;
    const Settings& settings_;
    RunControl control_;
    TagUpdateCounters counters_;
    std::function<void()> previewNames_;
    std::function<void(qsizetype)> stepped_;
    bool started_ = false;
    bool loaded_ = false;
    bool working_ = false;
    bool filling_ = false; // the controls are being filled: no box follows a change

    std::array<FieldRow, V1FieldCount> v1_;
    std::array<FieldRow, V2FieldCount> v2_;
    QLineEdit* txtFileName_ = nullptr;
    QLabel* lblInformation_ = nullptr;
    QCheckBox* chkCapitalize_ = nullptr;
    std::array<QRadioButton*, 3> optCapitalization_{};
    QCheckBox* chkBypassID3v1_ = nullptr;
    QCheckBox* chkBypassID3v2_ = nullptr;
    QCheckBox* chkCopyV1ToV2_ = nullptr;
    QCheckBox* chkCopyV2ToV1_ = nullptr;
    QPushButton* cmdPasteID3_ = nullptr;
    QProgressBar* pbrProgress_ = nullptr;
    QLabel* lblPercent_ = nullptr;
    QLabel* lblTimeLeft_ = nullptr;
    QPushButton* cmdSkip_ = nullptr;
    QPushButton* cmdClose_ = nullptr;
    QPushButton* cmdUpdate_ = nullptr;
    std::unique_ptr<WindowProgressSink> sink_;
};

} // namespace quelt
