/*
 * Scans one chosen folder into the shared item list. The folder box and the tree follow each
 * other: choosing a tree node writes its path into the box, and leaving the box after typing an
 * existing folder reveals that folder in the tree. Any other typed text is replaced by
 * folderBefore_, the last accepted folder. accept runs the scan synchronously in scanChosenFolder,
 * with the controls disabled and a timer putting the count found into the caption. reject and done
 * raise the shared StopRequested flag, which the scan reads, and done writes the choices back to
 * the scan state.
 */
#include "app/ui/frmAddFolders.h"

#include "app/ListCommands.h"
#include "base/ItemList.h"
#include "base/Settings.h"
#include "engine/ScanFolder.h"
#include "platform/FileSystem.h"
#include "ui/BusyGuard.h"
#include "ui/FolderBox.h"
#include "ui/FolderTreeReveal.h"
#include "ui/NamedControl.h"
#include "ui/UserFont.h"
#include "ui/WindowPreparation.h"
#include "ui/WindowProgressSink.h"
#include "ui/frmSetFilter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

namespace quelt {
namespace {

// Sizes in pixels: the dialog can shrink to 250 by 250 but opens at 420 by 480.
constexpr QSize MinimumSize(250, 250);
constexpr QSize StartSize(420, 480);

// The caption during a scan: 12 found items give "Loading... 12 Items...".
QString LoadingCaption(std::int32_t found)
{
    return QStringLiteral("Loading... ") + QString::number(found) + QStringLiteral(" Items...");
}

} // namespace

frmAddFolders::frmAddFolders(const Services& services, const ScanOptions& options, QWidget* parent)
    : QDialog(parent), services_(services), options_(options)
{
    setObjectName(QStringLiteral("frmAddFolders"));
    setWindowTitle(QStringLiteral(" Add Folder(s)"));
    setMinimumSize(MinimumSize);
    buildControls();
    PrepareWindow(this, services_.settings);
    resize(StartSize);
}

void frmAddFolders::buildControls()
{
    const ScanState& state = services_.scanState;
    const QString start = DialogStartFolder(state.Folder);
    QFileSystemModel* folders = services_.folderModel;
    auto* layout = new QVBoxLayout(this);
    folderBox_ = new QLineEdit(start);
    folderBox_->setObjectName(QStringLiteral("txtFolder"));
    // The box, the tree and folderBefore_ all start from the same folder, so the first revert in
    // folderBoxLeft goes back to it.
    folderBefore_ = start;
    tree_ = new QTreeView;
    tree_->setObjectName(QStringLiteral("fldFolder"));
    tree_->setModel(folders);
    // Only column 0, the name, stays visible; the model's size, type and date columns are hidden.
    for (int column = 1; column < folders->columnCount(); ++column)
        tree_->hideColumn(column);
    tree_->header()->hide();
    reveal_ = new FolderTreeReveal(tree_, folders);
    reveal_->reveal(start);
    // A dropped folder is accepted at once and revealed in the tree; it does not go through the
    // existence check in folderBoxLeft.
    AcceptFolderDrops(folderBox_, [this](const QString& folder) {
        folderBox_->setText(folder);
        folderBefore_ = folder;
        reveal_->reveal(folder);
    });
    filter_ = new QComboBox;
    filter_->setObjectName(QStringLiteral("cboFilter"));
    filter_->setEditable(true);
    filter_->addItems(StandardFilters());
    filter_->setCurrentText(state.Filter);
    subFolders_ = NamedCheckBox(QStringLiteral("Add &sub-folders"), QStringLiteral("chkSubfolders"));
    // The scan state keeps these switches as integers, and any non-zero value counts as on.
    subFolders_->setChecked(state.RecursiveScan != 0);
    attributes_ = NamedCheckBox(QStringLiteral("Filter by attributes:"), QStringLiteral("chkAttributes"));
    attributes_->setChecked(state.EnableAttrFilter != 0);
    editFilter_ = new QPushButton(QStringLiteral("&Edit Filter"));
    editFilter_->setObjectName(QStringLiteral("cmdEditFilter"));
    // Edit Filter is usable only while the attribute filter is on, both at the start and whenever
    // the box toggles.
    editFilter_->setEnabled(attributes_->isChecked());
    connect(attributes_, &QCheckBox::toggled, editFilter_, &QWidget::setEnabled);
    // The attribute kinds this edits in the scan state are read again in scanChosenFolder when a
    // scan starts.
    connect(editFilter_, &QPushButton::clicked, this, [this] { frmSetFilter(services_.scanState, services_.settings, this).exec(); });
    auto* buttons = new QDialogButtonBox;
    ok_ = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    cancel_ = buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Moving the tree's current node sets both the box and the accepted folder, so a later
    // folderBoxLeft sees no change.
    connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& index) {
        folderBox_->setText(services_.folderModel->filePath(index));
        folderBefore_ = folderBox_->text();
    });
    // OK follows the typed text: it is enabled only for an existing folder, and never while a scan
    // runs.
    connect(folderBox_, &QLineEdit::textChanged, ok_,
            [this](const QString& text) { ok_->setEnabled(!scanning_ && platform::FolderExists(text)); });
    // Sets the starting state, since textChanged did not fire for the text given to the
    // constructor.
    ok_->setEnabled(platform::FolderExists(folderBox_->text()));
    connect(folderBox_, &QLineEdit::editingFinished, this, &frmAddFolders::folderBoxLeft);
    EnterMovesFocusTo(folderBox_, ok_);

    layout->addWidget(folderBox_);
    layout->addWidget(tree_, 1);
    layout->addWidget(new QLabel(QStringLiteral("Filter:")));
    layout->addWidget(filter_);
    layout->addWidget(subFolders_);
    auto* attributeRow = new QHBoxLayout;
    attributeRow->addWidget(attributes_);
    attributeRow->addWidget(editFilter_);
    layout->addLayout(attributeRow);
    layout->addWidget(buttons);
    MarkUserFont(folderBox_);
    MarkUserFont(filter_);
}

void frmAddFolders::folderBoxLeft()
{
    // Leaving the folder box after a change: an existing folder moves the tree
    // there; anything else puts the folder before back.
    const QString text = folderBox_->text();
    // Text that is unchanged needs no reveal and no revert.
    if (text == folderBefore_)
        return;
    if (!platform::FolderExists(text)) {
        folderBox_->setText(folderBefore_);
        return;
    }
    folderBefore_ = text;
    reveal_->reveal(text);
}

void frmAddFolders::accept()
{
    // Ignores a second OK during a scan, and Enter on a folder that no longer exists.
    if (scanning_ || !platform::FolderExists(folderBox_->text()))
        return;
    scanChosenFolder();
    // Cancel during the scan has closed the dialog already.
    if (isVisible())
        QDialog::accept();
}

void frmAddFolders::scanChosenFolder()
{
    const QString folder = folderBox_->text();
    // The choices reach the scan state before the scan starts; done stores them again when the
    // dialog closes.
    storeChoices();
    scanning_ = true;
    scanned_ = true;
    setWindowTitle(QStringLiteral("Initializing..."));
    // Every control but Cancel is disabled, so Cancel stays the one way to stop the scan. It also
    // takes the focus, so a key press lands on it.
    for (QWidget* control : {static_cast<QWidget*>(folderBox_), static_cast<QWidget*>(tree_),
                             static_cast<QWidget*>(filter_), static_cast<QWidget*>(subFolders_),
                             static_cast<QWidget*>(attributes_), static_cast<QWidget*>(editFilter_),
                             static_cast<QWidget*>(ok_)})
        control->setEnabled(false);
    cancel_->setFocus();
    // The sink gets only the main window's status label; its other four slots stay empty.
    WindowProgressSink sink({services_.status, nullptr, nullptr, nullptr, nullptr});
    sink.setBusy(true);
    if (services_.status)
        services_.status->setText(QStringLiteral("Scanning ") + folder + QStringLiteral("..."));
    counters_ = {};
    // The flag is cleared before each scan. reject and done set it, and the scan stops at its next
    // step.
    StopRequested = false;
    QTimer ticker;
    // Fires at the settings' DoEventsTimeout interval. Because the scan runs on this thread, the
    // caption only updates when the scan lets the event loop run.
    ticker.setInterval(services_.settings.DoEventsTimeout);
    connect(&ticker, &QTimer::timeout, this, [this] { setWindowTitle(LoadingCaption(counters_.foundItems)); });
    ticker.start();
    ScanOptions options = options_;
    options.recurse = subFolders_->isChecked();
    const ScanState& state = services_.scanState;
    // Recursion and the attribute switch come from the dialog; the four attribute kinds come from
    // the scan state that frmSetFilter edits.
    options.attributes = {attributes_->isChecked(), state.ShowReadOnly != 0, state.ShowHidden != 0,
                          state.ShowSystem != 0, state.ShowArchive != 0};
    {
        // The main window waits; this dialog keeps "&Cancel".
        BusyGuard guard(parentWidget(), {});
        // Synchronous: the call returns when the folder is done or StopRequested is seen. The
        // count it keeps in counters_ is what the ticker shows.
        ScanFolder(folder, filter_->currentText(), counters_, services_.list, options, &sink);
    }
    ticker.stop();
    sink.setBusy(false);
    scanning_ = false;
}

void frmAddFolders::reject()
{
    // "&Cancel" and Escape also stop a running scan at its next step.
    StopRequested = true;
    QDialog::reject();
}

void frmAddFolders::done(int result)
{
    // accept and reject both end here, so closing stores the choices and raises StopRequested
    // again for a scan still running.
    storeChoices();
    StopRequested = true;
    QDialog::done(result);
}

void frmAddFolders::storeChoices()
{
    ScanState& state = services_.scanState;
    state.Folder = folderBox_->text();
    // An empty filter is stored as "*.*".
    state.Filter = filter_->currentText().isEmpty() ? QStringLiteral("*.*") : filter_->currentText();
    state.RecursiveScan = subFolders_->isChecked() ? 1 : 0;
    state.EnableAttrFilter = attributes_->isChecked() ? 1 : 0;
}

} // namespace quelt
