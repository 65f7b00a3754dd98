/*
 * Builds the task editing dialog from a TaskDialogValues: name, rules-file and filter boxes, plus
 * two On/Off option pairs. values() reads them back in the same field order. The rules-file box is
 * read-only, so it changes only through Browse, which asks for a path through the test hook or the
 * system file dialog and keeps only what AcceptBrowsedRulesFile returns. The dialog saves nothing
 * itself; its owner reads values() after an Accepted result.
 */
#include "automation/ui/frmTask.h"

#include "base/Settings.h"
#include "ui/WindowPreparation.h"
#include "rules/RuleListFile.h"
#include "ui/DialogFilter.h"

#include <QButtonGroup>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace quelt {
namespace {

QLineEdit* Box(const QString& name, const QString& tip)
{
    auto* box = new QLineEdit;
    box->setObjectName(name);
    box->setToolTip(tip);
    return box;
}

/// A frame with "On" and "Off"; returns the "On" option.
QRadioButton* OnOffFrame(QGridLayout* layout, int row, const QString& caption, const QString& name, bool on,
                         const QString& onTip, const QString& offTip)
{
    auto* frame = new QGroupBox(caption);
    frame->setObjectName(QStringLiteral("fra") + name);
    auto* onOption = new QRadioButton(QStringLiteral("On"));
    onOption->setObjectName(QStringLiteral("opt") + name + QStringLiteral("On"));
    onOption->setToolTip(onTip);
    auto* offOption = new QRadioButton(QStringLiteral("Off"));
    offOption->setObjectName(QStringLiteral("opt") + name + QStringLiteral("Off"));
    offOption->setToolTip(offTip);
    (on ? onOption : offOption)->setChecked(true);
    // The group is parented to the frame, so it is deleted together with the frame.
    auto* group = new QButtonGroup(frame);
    group->addButton(onOption);
    group->addButton(offOption);
    auto* options = new QHBoxLayout(frame);
    options->addWidget(onOption);
    options->addWidget(offOption);
    options->addStretch();
    layout->addWidget(frame, row, 0, 1, 3);
    // Only the On button is returned, because values() reads each setting as whether On is
    // checked.
    return onOption;
}

} // namespace

frmTask::frmTask(const TaskDialogValues& values, bool isNew, const Settings& settings, UserPrompt& prompt,
                 QWidget* parent)
    : QDialog(parent), prompt_(prompt)
{
    setObjectName(QStringLiteral("frmTask"));
    // isNew only picks the title; the fields always come from values.
    setWindowTitle(isNew ? QStringLiteral(" New Task") : QStringLiteral(" Modify Task"));
    auto* layout = new QGridLayout(this);

    txtName_ = Box(QStringLiteral("txtName"), QStringLiteral("Descriptive name of this task."));
    txtName_->setText(values.name);
    txtRulesFile_ = Box(QStringLiteral("txtRulesFile"), QStringLiteral("The rules file to be applied."));
    txtRulesFile_->setReadOnly(true);
    txtRulesFile_->setText(values.rulesFile);
    txtRulesFile_->setMinimumWidth(fontMetrics().averageCharWidth() * 50);
    auto* cmdBrowse = new QPushButton(QStringLiteral("&Browse"));
    cmdBrowse->setObjectName(QStringLiteral("cmdBrowse"));
    cmdBrowse->setToolTip(QStringLiteral("Browse for rules file."));
    // Browse, like Cancel, is not auto-default, so Return in a box still presses OK.
    cmdBrowse->setAutoDefault(false);
    txtFilter_ = Box(QStringLiteral("txtFilter"), QStringLiteral("Filter the retrieved files. By default: *.*"));
    txtFilter_->setText(values.filter);

    const struct {
        const char* caption;
        QWidget* box;
    } rows[] = {{"Task Name:", txtName_}, {"Rules File:", txtRulesFile_}, {"Filter:", txtFilter_}};
    for (int row = 0; row < 3; ++row) {
        auto* label = new QLabel(QString::fromLatin1(rows[row].caption));
        label->setBuddy(rows[row].box);
        layout->addWidget(label, row, 0);
        // The Rules File row, row 1, leaves column 2 free for Browse; the other boxes span columns
        // 1 and 2.
        layout->addWidget(rows[row].box, row, 1, 1, row == 1 ? 1 : 2);
    }
    layout->addWidget(cmdBrowse, 1, 2);

    optSubFoldersOn_ = OnOffFrame(layout, 3, QStringLiteral(" Include Sub-folders: "), QStringLiteral("SubFolders"),
                                  values.subFolders, QStringLiteral("Include sub-folders in your renaming task."),
                                  QStringLiteral("Exclude sub-folders in your renaming task."));
    optFoldersModeOn_ = OnOffFrame(layout, 4, QStringLiteral(" Folders Mode: "), QStringLiteral("FoldersMode"),
                                   values.foldersMode, QStringLiteral("Turn on to rename folders instead of files."),
                                   QStringLiteral("Turn off to rename files only."));

    auto* cmdOK = new QPushButton(QStringLiteral("&OK"));
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setToolTip(QStringLiteral("Apply changes and close."));
    cmdOK->setDefault(true);
    auto* cmdCancel = new QPushButton(QStringLiteral("&Cancel"));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setToolTip(QStringLiteral("Ignore changes and close."));
    cmdCancel->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons, 5, 0, 1, 3);
    // Column 1, which holds the boxes, takes the extra width when the dialog is resized.
    layout->setColumnStretch(1, 1);

    connect(cmdBrowse, &QPushButton::clicked, this, &frmTask::browse);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    PrepareWindow(this, settings);
}

TaskDialogValues frmTask::values() const
{
    // The order matches TaskDialogValues' fields as the constructor reads them: name, rules file,
    // filter, sub-folders, folders mode.
    return {txtName_->text(), txtRulesFile_->text(), txtFilter_->text(), optSubFoldersOn_->isChecked(),
            optFoldersModeOn_->isChecked()};
}

void frmTask::browse()
{
    const QString caption = QStringLiteral("Select Rules List");
    const QString filter = DialogFilter(RulesFileFilter);
    // A set asker replaces the system dialog. Both start in RulesDialogFolder() with the same
    // filter and give an empty path on cancel.
    const QString chosen = askFileName_
        ? askFileName_(caption, RulesDialogFolder(), filter)
        : QFileDialog::getOpenFileName(this, caption, RulesDialogFolder(), filter);
    // The box changes only when AcceptBrowsedRulesFile returns a non-empty path; otherwise the
    // previous path stays.
    const QString accepted = AcceptBrowsedRulesFile(chosen, prompt_);
    if (!accepted.isEmpty())
        txtRulesFile_->setText(accepted);
}

} // namespace quelt
