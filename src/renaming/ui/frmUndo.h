#pragma once
// The undo window " Undo Changes": runs the undo of a record when it is shown,
// shows its progress and closes itself at the end. It has no Stop button and
// refuses to be closed by the user.

#include "renaming/RenameResult.h"
#include "renaming/Undo.h"
#include "ui/RunDialog.h"

namespace quelt {

struct Settings;
class MainListHost;
class ProgressPanel;
class UserPrompt;

class frmUndo : public RunDialog, public RenameHost {
    Q_OBJECT
public:
    frmUndo(UndoRecord& record, UserPrompt& prompt, MainListHost* mainList, const Settings& settings,
            QWidget* parent = nullptr);
    ~frmUndo() override;

    const UndoOutcome& outcome() const { return outcome_; }
    void finishedRenaming() override;

protected:
    void startRun() override;

private:
    UndoRecord& record_;
    UserPrompt& prompt_;
    MainListHost* mainList_;
    UndoOutcome outcome_;
    ProgressPanel* progress_ = nullptr;
};

/// The launcher RestoreFromDR and UndoLastRun take: shows the undo window modally
/// over `parent` for the record.
UndoWindowLauncher UndoWindowFor(UserPrompt& prompt, MainListHost* mainList, const Settings& settings,
                                 QWidget* parent);

} // namespace quelt
