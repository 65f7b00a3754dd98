#include "app/ui/MainCommandLine.h"

#include "app/ui/frmMain.h"
#include "automation/CommandLine.h"
#include "automation/ui/frmCommandLineHelp.h"
#include "base/PromptShortcuts.h"
#include "platform/FileSystem.h"
#include "renaming/Undo.h"
#include "renaming/ui/frmUndo.h"
#include "rules/ui/RulesPanel.h"

namespace quelt {

void MainCommandLine::process(const QStringList& arguments)
{
    if (arguments.isEmpty())
        return;
    frmMain& w = window_;
    const CommandLine line = ParseCommandLine(arguments);
    if (line.help) {
        ShowCommandLineOptions(w.prompt_, &w);
        return;
    }
    // A quick rename is carried out only by a start of its own.
    if (line.quickRename)
        return;
    if (!line.error.isEmpty()) {
        Inform(w.prompt_, line.error + QStringLiteral("\r\n\r\n(quelt --help lists the switches)"),
               QStringLiteral("Command Line Options"), PromptIcon::Error);
        return;
    }
    if (!line.folder.isEmpty() && platform::PathExists(line.folder))
        w.scanFolder(line.folder);
    if (!line.paths.isEmpty()) {
        // Files and folders named bare go to the list, as a drop from a file manager does.
        if (!w.listMode())
            w.switchMode();
        if (w.listMode())
            w.addDroppedPaths(line.paths);
    }
    if (!line.rulesFile.isEmpty()) {
        // Rules already in the list: the user chooses between appending and replacing.
        w.rulesPanel_->importRulesFile(line.rulesFile, true);
        w.preview_->request();
    }
    if (line.disasterRecovery) {
        w.preview_->cancel();
        RestoreFromDR(w.prompt_, UndoWindowFor(w.prompt_, &w.mainListHost(), w.settings_, &w), true);
        w.updateUndoButton();
    }
}

} // namespace quelt
