/*
 * Picks the wizard's starting folder, filter and sub-folder choice, runs the wizard modally, and
 * then calls the main window's `closed` callback.
 */
#include "tags/ui/TagGenerator.h"

#include "base/Settings.h"
#include "tags/ui/frmTagGenerator.h"

namespace quelt {

TagWizardScan TagGeneratorStart(const TagGeneratorRequest& request)
{
    if (request.scanModeChoices)
        return *request.scanModeChoices;
    const ScanState& state = request.scanState;
    // Any nonzero RecursiveScan counts as including sub-folders.
    return {state.Folder, state.Filter, state.RecursiveScan != 0};
}

void ShowTagGenerator(const TagGeneratorRequest& request)
{
    {
        // The inner scope ends the wizard's lifetime before `closed` runs.
        frmTagGenerator wizard(TagGeneratorStart(request), request.settings, request.scanState, request.prompt,
                               request.owner);
        if (request.askFile)
            wizard.setFileAsker(request.askFile);
        wizard.exec();
    }
    if (request.closed)
        request.closed();
}

} // namespace quelt
