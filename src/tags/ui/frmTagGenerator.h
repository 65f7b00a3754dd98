#pragma once
// The tag generating wizard " Tag Generating Wizard": six pages (folder, files,
// method, actions, preview, update and summary) over TagGenerationWizard, which
// scans into the wizard's own tree, keeps the actions list, generates the tags
// from the file names and writes them through UpdateTags.

#include "tags/TagGenerationWizard.h"

#include <QDialog>


class QCheckBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSortFilterProxyModel;
class QStackedWidget;
class QTreeView;

namespace quelt {

struct Settings;
class CheckedFilesPage;
class ProgressPanel;
class ScanChoicePage;
class TagActionsWidget;
class TagPreviewItemModel;

class frmTagGenerator : public QDialog {
    Q_OBJECT
public:
    frmTagGenerator(const TagWizardScan& start, Settings& settings, ScanState& scanState, UserPrompt& prompt,
                    QWidget* parent = nullptr);
    ~frmTagGenerator() override;

    int page() const { return page_; }
    TagGenerationWizard& wizard() { return wizard_; }
    /// The run control of the write ("&Cancel" and closing set its stop request).
    RunControl& updateControl() { return updateControl_; }
    /// Replaces the ".tgl" file dialogs (tests answer without a dialog).
    void setFileAsker(TagListFileAsker asker);

public Q_SLOTS:
    void next();
    void back();
    void setFolder(const QString& folder);

protected:
    void reject() override;
    void done(int result) override;

private:
    QWidget* buildMethodPage();
    QWidget* buildPreviewPage();
    QWidget* buildSummaryPage();
    void ShowPage(int page);
    void matchNext();
    void matchMethod();
    void toFiles();
    void toPreview();
    void toUpdate();
    void finishedUpdating();
    void storeScanState();

    Settings& settings_;
    ScanState& scanState_;
    UserPrompt& prompt_;
    TagGenerationWizard wizard_;
    RunControl updateControl_;
    int page_ = 0;
    bool presetUsed_ = false;   // page 4 was reached from page 2 with a preset
    bool generating_ = false;
    bool updating_ = false;
    bool closing_ = false;

    QLabel* lblDescription_;
    QStackedWidget* pages_;
    ScanChoicePage* scanPage_;
    CheckedFilesPage* filesPage_;
    QRadioButton* optPreset_;
    QRadioButton* optManual_;
    QWidget* presetBox_;
    QListWidget* lstPresets_;
    QRadioButton* optID3v1_;
    QRadioButton* optID3v2_;
    QRadioButton* optBoth_;
    QCheckBox* chkClearAll_;
    TagActionsWidget* actionsPage_;
    TagPreviewItemModel* previewModel_;
    QSortFilterProxyModel* previewSort_;
    QTreeView* lvwPreview_;
    ProgressPanel* previewProgress_;
    QLabel* lblSummaryTitle_;
    QPlainTextEdit* txtSummary_;
    ProgressPanel* updateProgress_;
    QPushButton* cmdBack_ = nullptr;
    QPushButton* cmdNext_ = nullptr; // built after the pages, which already match it
    QPushButton* cmdCancel_ = nullptr;
};

} // namespace quelt
