#pragma once
// The undo window " Undo Changes": runs the undo of a record when it is shown,
// shows its progress and closes itself at the end. It has no Stop button and
// refuses to be closed by the user.

#include "renaming/Undo.h"
#include "renaming/RenameResult.h"
#include "ui/WindowProgressSink.h"

#include <QDialog>

#include <memory>

class QLabel;
class QProgressBar;

namespace quelt {

struct Settings;
class MainListHost;
class UserPrompt;

class frmUndo : public QDialog, public RenameHost {
    Q_OBJECT
public:
    frmUndo(UndoRecord& record, UserPrompt& prompt, MainListHost* mainList, const Settings& settings,
            QWidget* parent = nullptr);
    ~frmUndo() override;

    const UndoOutcome& outcome() const { return outcome_; }
    void finishedRenaming() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    UndoRecord& record_;
    UserPrompt& prompt_;
    MainListHost* mainList_;
    bool started_ = false;
    bool finished_ = false;
    UndoOutcome outcome_;
    std::unique_ptr<WindowProgressSink> sink_;
};

/// The launcher RestoreFromDR and UndoLastRun take: shows the undo window modally
/// over `parent` for the record.
UndoWindowLauncher UndoWindowFor(UserPrompt& prompt, MainListHost* mainList, const Settings& settings,
                                 QWidget* parent);

} // namespace quelt
