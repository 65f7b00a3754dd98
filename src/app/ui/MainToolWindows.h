#pragma once
// The windows the main window opens over itself: options, the status-bar tips,
// about, the update check, the help window, list export, item properties, the
// tag editor, the tag generator and the renaming wizard. "&Wizard", "MP3 Tag
// &Generator" and "&Options" open through one launch: normal pointer, stop
// request, preview cancelled, the modal window, then PreviewNames again when
// the preview did not complete.

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

namespace quelt {

class ItemList;
class frmHelp;
class frmMain;
class StatusTipCycle;
struct WizardStart;

class MainToolWindows : public QObject {
    Q_OBJECT
public:
    using ExportPathAsker = std::function<QString(const QString& startPath, const QString& filter)>;

    /// Starts the tip cycle and connects the help menu and the rule editor's help.
    explicit MainToolWindows(frmMain& window);

    /// "&Options", then what acts at once.
    void openOptions();
    /// "MP3 Tag &Generator": the tag generating wizard, from the scan folder in scan mode.
    void openTagGenerator();
    /// "&Wizard": the renaming wizard through the launch steps.
    void openWizard();
    /// The renaming wizard from the shown mode's scan choices; a completed run
    /// empties the lists (also start-up's wizard step).
    void showWizard();
    /// "Edit I&D3", "Edit &ID3" and "&Edit ID3": the tag editor for the chosen items.
    void editTags();
    /// "&Properties": the properties of the chosen items.
    void showProperties();
    void showAbout();
    void checkForUpdate();
    /// F1 and "&Help": the help window with the user manual, at `page` when given.
    /// Over a modal window (the rule editor) it belongs to that window, so it takes input.
    void showHelp(const QString& page = {});
    QWidget* helpWindow() const;
    void closeHelp();
    StatusTipCycle* tipCycle() const { return tipCycle_; }
    /// "Export List To": the current mode's list as a text file or a web page.
    void exportList(bool html);
    /// Replaces the save dialog of "Export List To" (tests answer without a dialog).
    void setExportPathAsker(ExportPathAsker asker) { exportPathAsker_ = std::move(asker); }

private:
    /// The items an item window works on: the shown list with its selected rows
    /// (list mode) or the tree with its current node (scan mode).
    struct ChosenItems {
        ItemList& list;
        std::vector<bool> selectedRows;
        qsizetype currentNode = -1;
    };
    ChosenItems chosenItems() const;
    /// The steps of "Launching other windows" around `open`, which shows a modal window.
    void launch(const std::function<void()>& open);
    /// PreviewNames again when list mode's instant preview did not complete.
    void previewAgainIfIncomplete();
    void applyOptions();
    void startTipCycle();
    WizardStart wizardStart() const;

    frmMain& window_;
    StatusTipCycle* tipCycle_ = nullptr;
    QPointer<frmHelp> help_;
    ExportPathAsker exportPathAsker_;
};

} // namespace quelt
