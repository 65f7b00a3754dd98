/*
 * Builds the modal undo window that runs the undo of one record inside its run. startRun passes
 * the record, the progress panel's sink and the window itself, as host, to RunUndo, and keeps the
 * outcome. finishedRenaming ends the run through finishRun. UndoWindowFor wraps construction and
 * exec in a launcher.
 */
#include "renaming/ui/frmUndo.h"

#include "base/Settings.h"
#include "renaming/RenameRun.h"
#include "ui/ProgressPanel.h"
#include "ui/WindowPreparation.h"

#include <QVBoxLayout>

namespace quelt {

frmUndo::frmUndo(UndoRecord& record, UserPrompt& prompt, MainListHost* mainList, const Settings& settings,
                 QWidget* parent)
    : RunDialog(parent), record_(record), prompt_(prompt), mainList_(mainList)
{
    setObjectName(QStringLiteral("frmUndo"));
    setWindowTitle(QStringLiteral(" Undo Changes"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    progress_ = new ProgressPanel(ProgressPanel::Shape::Labelled, QStringLiteral("Preparing..."));
    layout->addWidget(progress_);
    PrepareWindow(this, settings);
}

frmUndo::~frmUndo() = default;

void frmUndo::finishedRenaming()
{
    finishRun();
}

void frmUndo::startRun()
{
    // The window is passed as the RenameHost, so RunUndo may call finishedRenaming itself before
    // it returns.
    outcome_ = RunUndo(record_, progress_->sink(), *this, prompt_, mainList_);
    // Ends the run here when RunUndo returned without finishing it through finishedRenaming.
    if (!finished())
        finishedRenaming();
}

UndoWindowLauncher UndoWindowFor(UserPrompt& prompt, MainListHost* mainList, const Settings& settings,
                                 QWidget* parent)
{
    // prompt and settings are captured by reference, so they must outlive every call of the
    // returned launcher; each window lives only for its modal exec.
    return [&prompt, mainList, &settings, parent](UndoRecord& record) {
        frmUndo window(record, prompt, mainList, settings, parent);
        window.exec();
    };
}

} // namespace quelt
