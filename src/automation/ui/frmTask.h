#pragma once
// The task dialog " New Task" / " Modify Task": name, rules file (chosen with
// "&Browse"), filter and the two option pairs of a quick rename task.

#include "automation/TaskList.h"

#include <QDialog>

#include <functional>

class QLineEdit;
class QRadioButton;

namespace quelt {

struct Settings;
class UserPrompt;

class frmTask : public QDialog {
    Q_OBJECT
public:
    frmTask(const TaskDialogValues& values, bool isNew, const Settings& settings, UserPrompt& prompt,
            QWidget* parent = nullptr);

    /// The boxes and options as they stand (read after "&OK").
    TaskDialogValues values() const;

    /// Asks for the rules file: (caption, start folder, filter) -> path; empty
    /// when cancelled. Replaces the system dialog (tests answer without one).
    using FileNameAsker = std::function<QString(const QString&, const QString&, const QString&)>;
    void setFileNameAsker(FileNameAsker asker) { askFileName_ = std::move(asker); }

private:
    void browse();

    UserPrompt& prompt_;
    FileNameAsker askFileName_;
    QLineEdit* txtName_;
    QLineEdit* txtRulesFile_;
    QLineEdit* txtFilter_;
    QRadioButton* optSubFoldersOn_;
    QRadioButton* optFoldersModeOn_;
};

} // namespace quelt
