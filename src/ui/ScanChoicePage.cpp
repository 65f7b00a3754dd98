/*
 * Builds the wizards' scan-choice page over a shared ScanState. Its controls are a read-only
 * folder box that takes drops, an editable filter box, a file system tree that lists folders only,
 * and boxes for sub-folders, folders only and the attribute filter. A change of the tree's current
 * row, a drop, a place button or setFolder each puts a path in the folder box and emits
 * folderChanged. open() fills the controls from the caller's choices and the scan state, and
 * storeScanState() writes them back. Ticking the attribute box writes the scan state at once, and
 * the Edit Filter dialog is given that same state.
 */
#include "ui/ScanChoicePage.h"

#include "base/Settings.h"
#include "platform/FileSystem.h"
#include "ui/FolderBox.h"
#include "ui/FolderTreeIcons.h"
#include "ui/FolderTreeReveal.h"
#include "ui/NamedControl.h"
#include "ui/frmSetFilter.h"

#include <QAction>
#include <QComboBox>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStandardPaths>
#include <QToolButton>
#include <QTreeView>

namespace quelt {
namespace {

// Shown whenever the filter box would be blank, and as the only entry while folders only is
// checked.
const QString AllFiles = QStringLiteral("*.*");

} // namespace

ScanChoicePage::ScanChoicePage(const Options& options, const QStringList& filters, ScanState& scanState,
                               const Settings& settings, QWidget* parent)
    : QWidget(parent), scanState_(scanState), settings_(settings), filters_(filters)
{
    auto* grid = new QGridLayout(this);
    txtFolder_ = new QLineEdit;
    txtFolder_->setObjectName(QStringLiteral("txtFolder"));
    txtFolder_->setReadOnly(true);
    txtFolder_->setToolTip(options.folderTip);
    // A dropped folder goes through setFolder, so the tree follows it as well.
    AcceptFolderDrops(txtFolder_, [this](const QString& folder) { setFolder(folder); });
    cboFilter_ = new QComboBox;
    cboFilter_->setObjectName(QStringLiteral("cboFilter"));
    cboFilter_->setEditable(true);
    buildFolderTree(options.folderIcons);
    chkIncludeSubFolders_ = NamedCheckBox(QStringLiteral("Include sub-folders"), QStringLiteral("chkIncludeSubFolders"),
                                          options.subFoldersTip);
    if (options.foldersOnly) {
        chkFoldersOnly_ = NamedCheckBox(QStringLiteral("Folders only"), QStringLiteral("chkFoldersOnly"),
                                        QStringLiteral("Check this box to scan for folders instead of files."));
        // Connected before open() sets the box, so opening with foldersOnly true already swaps the
        // filter list.
        connect(chkFoldersOnly_, &QCheckBox::toggled, this, &ScanChoicePage::setFoldersOnly);
    }
    chkFilterByAttributes_ = NamedCheckBox(QStringLiteral("Filter by Attributes:"),
                                           QStringLiteral("chkFilterByAttributes"), options.attributesTip);
    cmdEditFilter_ = NamedButton(QStringLiteral("&Edit Filter"), QStringLiteral("cmdEditFilter"));
    // Writes the scan state at once, not only in storeScanState, and enables Edit Filter only
    // while the box is checked.
    connect(chkFilterByAttributes_, &QCheckBox::toggled, this, [this](bool on) {
        scanState_.EnableAttrFilter = on ? 1 : 0;
        cmdEditFilter_->setEnabled(on);
    });
    connect(cmdEditFilter_, &QPushButton::clicked, this, [this] {
        // Modal over the page's window, with the same scan state and settings.
        frmSetFilter filter(scanState_, settings_, window());
        filter.exec();
    });

    // Rows in keyboard order; the places row (above the tree) and the "Folders only"
    // row (below "Include sub-folders") belong to one wizard each.
    auto* folderLabel = new QLabel(QStringLiteral("Folder:"));
    folderLabel->setBuddy(txtFolder_);
    auto* filterLabel = new QLabel(QStringLiteral("Filter:"));
    filterLabel->setBuddy(cboFilter_);
    grid->addWidget(folderLabel, 0, 0);
    grid->addWidget(txtFolder_, 0, 1, 1, 2);
    grid->addWidget(filterLabel, 1, 0);
    grid->addWidget(cboFilter_, 1, 1, 1, 2);
    // Rows are counted, so optional rows push the ones below them down; the tree's row takes all
    // spare height.
    int row = 2;
    if (options.places)
        grid->addLayout(buildPlaces(), row++, 0, 1, 3);
    const int treeRow = row++;
    grid->addWidget(tvwFolders_, treeRow, 0, 1, 3);
    grid->addWidget(chkIncludeSubFolders_, row++, 0, 1, 2);
    if (chkFoldersOnly_)
        grid->addWidget(chkFoldersOnly_, row++, 0, 1, 2);
    grid->addWidget(chkFilterByAttributes_, row, 0, 1, 2);
    grid->addWidget(cmdEditFilter_, row, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(treeRow, 1);
}

ScanChoicePage::~ScanChoicePage()
{
    // The folder model borrows the icon provider, a member that goes before the
    // page's children do.
    delete folderReveal_;
    // The view is detached before the model is deleted, so until the children go it holds no
    // pointer to a deleted model.
    tvwFolders_->setModel(nullptr);
    delete folderModel_;
}

void ScanChoicePage::buildFolderTree(bool folderIcons)
{
    // Parented to the page, but the destructor deletes it before folderIcons_ is destroyed.
    folderModel_ = new QFileSystemModel(this);
    if (folderIcons) {
        folderIcons_ = std::make_unique<FolderTreeIcons>();
        // The model only gets a raw pointer; folderIcons_ keeps ownership.
        folderModel_->setIconProvider(folderIcons_.get());
    }
    // Directories only, without the . and .. entries.
    folderModel_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    folderModel_->setRootPath(QStringLiteral("/"));
    tvwFolders_ = new QTreeView;
    tvwFolders_->setObjectName(QStringLiteral("tvwFolders"));
    tvwFolders_->setModel(folderModel_);
    // Only the name column stays visible; the size, type and date columns are hidden.
    for (int column = 1; column < folderModel_->columnCount(); ++column)
        tvwFolders_->hideColumn(column);
    tvwFolders_->setHeaderHidden(true);
    folderReveal_ = new FolderTreeReveal(tvwFolders_, folderModel_);
    tvwFolders_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tvwFolders_, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        QMenu menu(window());
        QAction* refresh = menu.addAction(QStringLiteral("Refresh"));
        refresh->setObjectName(QStringLiteral("mnuRefresh"));
        // Any choice but Refresh, including closing the menu, does nothing.
        if (menu.exec(tvwFolders_->viewport()->mapToGlobal(position)) != refresh)
            return;
        // The root path is cleared and then set again; this is the Refresh action's whole effect
        // on the model.
        folderModel_->setRootPath(QString());
        folderModel_->setRootPath(QStringLiteral("/"));
    });
    // The selection model exists only after setModel, so this must follow it. The handler sets the
    // text directly instead of calling setFolder, so the tree is not asked to reveal a row it
    // already shows.
    connect(tvwFolders_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& index) {
                txtFolder_->setText(folderModel_->filePath(index));
                Q_EMIT folderChanged();
            });
}

QLayout* ScanChoicePage::buildPlaces()
{
    // "Desktop" stands for the user's desktop folder.
    auto* places = new QHBoxLayout;
    // Paths are resolved once, when the page is built, and each button's lambda keeps its own
    // copy.
    const struct {
        const char* text;
        const char* name;
        const char* icon;
        QString folder;
    } entries[] = {
        {"Desktop", "cmdDesktop", "user-desktop", QStandardPaths::writableLocation(QStandardPaths::DesktopLocation)},
        {"Home", "cmdHome", "user-home", QDir::homePath()}};
    for (const auto& entry : entries) {
        auto* button = new QToolButton;
        button->setObjectName(QString::fromLatin1(entry.name));
        button->setText(QString::fromUtf8(entry.text));
        // The theme's icons; a theme without them leaves buttons that show only their text.
        button->setIcon(QIcon::fromTheme(QString::fromLatin1(entry.icon)));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        const QString folder = entry.folder;
        connect(button, &QToolButton::clicked, this, [this, folder] { setFolder(folder); });
        places->addWidget(button);
    }
    places->addStretch();
    return places;
}

void ScanChoicePage::open(const QString& folder, const QString& filter, bool includeSubFolders, bool foldersOnly)
{
    cboFilter_->addItems(filters_);
    // A blank or whitespace-only filter shows "*.*"; any other text is shown as given, untrimmed.
    cboFilter_->setCurrentText(filter.trimmed().isEmpty() ? AllFiles : filter);
    chkIncludeSubFolders_->setChecked(includeSubFolders);
    // Checking the box fires setFoldersOnly, which remembers the filter just set and swaps the
    // list for "*.*" alone.
    if (chkFoldersOnly_)
        chkFoldersOnly_->setChecked(foldersOnly);
    chkFilterByAttributes_->setChecked(scanState_.EnableAttrFilter != 0);
    // setChecked emits toggled only on a change, so without this line an unchecked start would
    // leave Edit Filter enabled.
    cmdEditFilter_->setEnabled(chkFilterByAttributes_->isChecked());
    // A folder that does not exist leaves the box empty and the tree where it was.
    if (platform::FolderExists(folder))
        setFolder(folder);
}

void ScanChoicePage::setFolder(const QString& folder)
{
    // If revealing changes the tree's current row, that handler writes the model's path and emits
    // folderChanged. The text set next then wins with the exact string given.
    folderReveal_->reveal(folder);
    txtFolder_->setText(folder);
    Q_EMIT folderChanged();
}

void ScanChoicePage::fillEmptyFilter()
{
    // For example "  " becomes "*.*", while "a*" stays as it is.
    if (cboFilter_->currentText().trimmed().isEmpty())
        cboFilter_->setCurrentText(AllFiles);
}

void ScanChoicePage::storeScanState() const
{
    // Reads the controls, so call it after the user's last change; EnableAttrFilter is written
    // again even though the toggle already wrote it.
    scanState_.Folder = folder();
    scanState_.Filter = filter();
    scanState_.RecursiveScan = includeSubFolders() ? 1 : 0;
    scanState_.EnableAttrFilter = chkFilterByAttributes_->isChecked() ? 1 : 0;
}

void ScanChoicePage::setFoldersOnly(bool on)
{
    if (on) {
        // Only the current text is kept; on the way back the list is rebuilt from filters_.
        rememberedFilter_ = cboFilter_->currentText();
        cboFilter_->clear();
        cboFilter_->addItem(AllFiles);
        cboFilter_->setCurrentText(AllFiles);
    } else {
        cboFilter_->clear();
        cboFilter_->addItems(filters_);
        // Restores the text from before the switch, or "*.*" when that text was empty.
        cboFilter_->setCurrentText(rememberedFilter_.isEmpty() ? AllFiles : rememberedFilter_);
    }
}

} // namespace quelt
