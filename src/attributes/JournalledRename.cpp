#include "attributes/JournalledRename.h"

#include "renaming/RenameRun.h"

namespace quelt {
namespace {

// A run that comes from no list: it neither rebuilds the main list (nor does its
// undo) nor asks to remove the renamed items from it, and shows no report of its
// own (the caller reports per item). The wizard's runs are of this kind.
class OutsideListHost : public RenameHost {
public:
    bool isWizard() const override { return true; }
    bool isRenamingWindow() const override { return false; }
};

} // namespace

void RenameJournalled(PreviewArray& items, ProgressSink& progress, UserPrompt* prompt, bool folderMode)
{
    for (PreviewItem& item : items) {
        item.included = true;
        item.selected = true;
        item.valid = true;
    }
    if (items.empty())
        return;
    OutsideListHost host;
    RenameRunContext run;
    run.prompt = prompt;
    run.folderMode = folderMode;
    RunRename(items, int(items.size()), RunOrigin::FromWizard, progress, host, run);
}

} // namespace quelt
