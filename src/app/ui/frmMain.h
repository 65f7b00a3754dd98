#pragma once
// The main window: the item area (ScanPanel with the folder and file trees, or
// ListPanel with the file list), the " Menu " frame (MenuFrame) with the big
// command buttons, the " Added Rules " frame (RulesPanel) below a splitter, and
// the status bar. The window assembles them, switches the mode, takes drops and
// the command line (MainCommandLine), and closes; the windows it opens are
// MainToolWindows'. Every handler calls one core operation through the seams
// (UserPrompt, ProgressSink, RunControl); the actions, menus, keys and enabling
// rules are MainActions'. The panels connect their own commands to the actions
// by name, the window connects the rest; the instant preview is
// InstantPreviewRunner's.

#include "app/ui/InstantPreviewRunner.h"
#include "app/ui/MainActions.h"
#include "app/ui/MainToolWindows.h"
#include "base/ItemList.h"
#include "engine/ScanFolder.h"
#include "rules/RulesList.h"

#include <QMainWindow>

#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QLabel;
class QPushButton;
class QSplitter;
class QStackedWidget;

namespace quelt {

struct Settings;
struct ScanState;
class UserPrompt;
class RulesPanel;
class ListPanel;
class MainGeometry;
class ScanPanel;
class MainRenaming;
class MainListHost;

/// What the main window works with; tests pass their own.
struct MainWindowServices {
    Settings& settings;
    ScanState& scanState;
    UserPrompt& prompt;
};

inline const QString ModeList = QStringLiteral("modeList");
inline const QString ModeScan = QStringLiteral("modeScan");

class frmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit frmMain(const MainWindowServices& services, QWidget* parent = nullptr);
    ~frmMain() override;

    ItemList& fileList() { return list_; }
    ItemList& fileTree() { return tree_; }
    RulesList& rules() { return rules_; }
    const ItemList& fileList() const { return list_; }
    const ItemList& fileTree() const { return tree_; }
    const RulesList& rules() const { return rules_; }
    RulesPanel* rulesPanel() const { return rulesPanel_; }
    /// The actions and menus; windows of their own connect here by action name.
    MainActions& actions() const { return *actions_; }
    /// "modeList" or "modeScan".
    QString mode() const { return mode_; }
    /// The instant preview of list mode: its requests, runs and state.
    InstantPreviewRunner& instantPreview() const { return *preview_; }

    /// "/folder DIR": scan mode on DIR (without the switch question), then a scan.
    void scanFolder(const QString& folder);
    /// "/rulesfile FILE": loads the rules, replacing the current ones.
    bool loadRulesFile(const QString& path);
    /// Adds paths as a drop from a file manager does (list mode).
    void addDroppedPaths(const QStringList& paths);
    /// Stores the window size, splitters and mode in the settings (twips).
    void storeWindowState();

    // ---- The renaming road, start-up and shutdown ----
    /// The main list as the rename and undo runs see it.
    MainListHost& mainListHost();
    /// The "&Undo" button: the recovery file or the last run, in the undo window.
    void undoLastRun();
    /// "&Undo" enabled exactly when there is something to undo.
    void updateUndoButton();
    /// The switches of a command line, for the start and for a hand-over from a
    /// second start: help, "/folder", "/rulesfile", "/disasterrecovery";
    /// "/quickrename" is ignored here.
    void ProcessCommandLine(const QStringList& arguments);
    /// Decides whether a close request may go on (the quitting questions and
    /// SaveAndUnload); without one the window closes at once.
    void setCloseHandler(std::function<bool()> handler) { closeHandler_ = std::move(handler); }
    /// The shutdown's settings steps: mode, boxes and window state into the settings.
    void storeShownState();
    /// The stored state of the start (SaveState on or off).
    void applyStoredState();
    /// The windows it opens: options, tips, help, list export, the item and tag windows, the wizard.
    MainToolWindows& tools() const { return *tools_; }
    /// "Folders only" ("Folders Only" in list mode) of the shown mode.
    bool foldersOnlyShown() const { return foldersOnly(); }

public Q_SLOTS:
    void switchMode();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void connectActions();
    MainState state() const;
    /// Applies the enabling rules of `step` to the present state.
    void match(MatchStep step);
    void buildScanPanel();
    void buildListPanel();
    QWidget* buildMenuFrame();
    void connectSignals();

    // Commands (each a thin call into the core).
    void previewAndRename();
    void onF5();
    void onCtrlA();
    void setFoldersOnly(bool on, QCheckBox* box);
    void setInstantPreviewBox(bool on);

    // "Refresh" and the item windows' way back to the shown row.
    void refreshPreview();
    void selectShownItem(qsizetype position);

    // Window state.
    void MatchGUISettings(bool copyTree);
    void MatchToInstantPreview();
    void ListMatchButtons();
    void TreeMatchButtons();
    void setStatus(const QString& text);
    void showListStatus();
    ScanOptions scanOptions(bool recurse, bool attributeFilter) const;
    bool foldersOnly() const;
    bool instantPreviewOn() const;
    /// List mode with "Instant Preview" checked: the instant preview runs.
    bool instantPreviewWanted() const { return listMode() && instantPreviewOn(); }
    bool listMode() const { return mode_ == ModeList; }
    bool askFoldersModeSwitch(bool on);

    Settings& settings_;
    ScanState& scanState_;
    UserPrompt& prompt_;
    ItemList list_{ItemList::Shape::Flat};
    ItemList tree_{ItemList::Shape::Tree};
    RulesList rules_;
    ScanCounters scanCounters_;
    QString mode_ = ModeList;

    InstantPreviewRunner* preview_ = nullptr;
    MainActions* actions_ = nullptr;

    QSplitter* rulesSplitter_ = nullptr;
    MainGeometry* geometry_ = nullptr;
    QStackedWidget* itemArea_ = nullptr;
    ListPanel* listPanel_ = nullptr;
    ScanPanel* scanPanel_ = nullptr;
    QPushButton* cmdSwitchMode_ = nullptr;
    QPushButton* cmdPreview_ = nullptr;
    QLabel* statusText_ = nullptr;
    QLabel* statusTip_ = nullptr;
    RulesPanel* rulesPanel_ = nullptr;

    // The renaming road, start-up and shutdown.
    friend class MainRenaming;
    std::unique_ptr<MainRenaming> renaming_;
    QPushButton* cmdUndo_ = nullptr;
    std::function<bool()> closeHandler_;
    /// Set while an undo switches the mode: the switch asks nothing.
    bool SilentSwitch = false;
    // The windows it opens and the command line.
    friend class MainToolWindows;
    friend class MainCommandLine;
    MainToolWindows* tools_ = nullptr;
};

} // namespace quelt
