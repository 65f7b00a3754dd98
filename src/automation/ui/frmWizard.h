#pragma once
// The renaming wizard "  Renaming Wizard": five pages (folder, items, preset
// task, preview, summary) over RenamingWizard, which scans into the wizard's own
// tree, previews through the shared engine and renames through the shared run.

#include "automation/RenamingWizard.h"
#include "base/Progress.h"
#include "renaming/RenameResult.h"

#include <QDialog>

#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSortFilterProxyModel;
class QStackedWidget;
class QTreeView;

namespace quelt {

struct Settings;
struct ScanState;
class UserPrompt;
class CheckedFilesPage;
class PreviewRowsModel;
class ScanChoicePage;
class WindowProgressSink;

/// Where the wizard starts: the main window's scan choices.
struct WizardStart {
    QString folder;
    QString filter = QStringLiteral("*.*");
    bool includeSubFolders = false;
    bool foldersOnly = false;
};

/// What the wizard needs from the window that opens it.
struct WizardRequest {
    QWidget* owner;
    Settings& settings;
    /// Read when the wizard opens, written back when it closes.
    ScanState& scanState;
    UserPrompt& prompt;
    WizardStart start;
    /// Called after a completed run (the main window empties its lists).
    std::function<void()> renamed;
    /// Called after the wizard closed (the main window offers the undo).
    std::function<void()> closed;
};

class frmWizard : public QDialog, public ProgressSink, public RenameHost {
    Q_OBJECT
public:
    frmWizard(const WizardStart& start, Settings& settings, ScanState& scanState, UserPrompt& prompt,
              QWidget* parent = nullptr);
    ~frmWizard() override;

    int page() const { return page_; }
    RenamingWizard& wizard() { return wizard_; }
    PreviewRowsModel* previewModel() const { return previewModel_; }
    /// Called after a completed run (the main window empties its lists).
    void setOnRenamed(std::function<void()> onRenamed) { onRenamed_ = std::move(onRenamed); }
    /// Replaces the report window (tests).
    void setReportShower(std::function<void(const RenameResult&, bool)> shower) { reportShower_ = std::move(shower); }

    // ProgressSink: page 3's controls while previewing, page 4's while renaming.
    void setAction(const QString& text) override;
    void setItemProgress(qint64 value, qint64 maximum) override;
    void setTotalProgress(qint64 value, qint64 maximum) override;
    void setPercent(const QString& text) override;
    void setTimeLeft(const QString& text) override;
    void setBusy(bool busy) override;
    void yield() override;

    // RenameHost
    bool isWizard() const override { return true; }
    void showReport(const RenameResult& result, bool folders) override;
    void finishedRenaming() override;

public Q_SLOTS:
    void next();
    void back();
    void setFolder(const QString& folder);

protected:
    void reject() override;

private:
    QWidget* buildTaskPage();
    QWidget* buildPreviewPage();
    QWidget* buildSummaryPage();
    void ShowPage(int page);
    void toPage1();
    void toPage3();
    void toPage4();
    void LoadCategories();
    void LoadSubCategory();
    void LoadTasks();
    void matchNext();
    ProgressSink& sink();
    void storeScanState();

    Settings& settings_;
    ScanState& scanState_;
    UserPrompt& prompt_;
    RenamingWizard wizard_;
    int page_ = 0;
    bool renaming_ = false;
    bool previewing_ = false;
    bool closing_ = false;
    std::function<void()> onRenamed_;
    std::function<void(const RenameResult&, bool)> reportShower_;

    QLabel* lblDescription_;
    QStackedWidget* pages_;
    ScanChoicePage* scanPage_;
    CheckedFilesPage* itemsPage_;
    QListWidget* lstCategories_;
    QListWidget* lstSubCategories_;
    QListWidget* lstTasks_;
    QLineEdit* txtValue_;
    PreviewRowsModel* previewModel_;
    QSortFilterProxyModel* previewSort_;
    QTreeView* lvwPreview_;
    QLabel* lblSummaryTitle_;
    QPlainTextEdit* txtSummary_;
    QCheckBox* chkShowWizard_;
    QPushButton* cmdBack_;
    QPushButton* cmdNext_;
    QPushButton* cmdCancel_;
    std::unique_ptr<WindowProgressSink> previewSink_;
    std::unique_ptr<WindowProgressSink> renameSink_;
};

/// The main window's "&Wizard" and start-up's wizard step: opens the wizard as a
/// modal window from `request.start`, then calls `request.closed`.
void ShowWizard(const WizardRequest& request);

} // namespace quelt
