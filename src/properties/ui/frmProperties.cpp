/*
 * Builds and runs the single-item properties dialog over an ItemNavigator. The constructor builds
 * all four pages once, but only General and Summary are fixed tabs. LoadProperties reads an item
 * into data_, fills every control from it and re-adds the Document and Preview tabs as the item
 * allows. Back, next and the picture viewer move the navigator and reload. accept gathers the
 * controls into PropertiesEdits, saves them, passes a rename back to the navigator and stays open
 * when saving failed.
 */
#include "properties/ui/frmProperties.h"

#include "base/PromptShortcuts.h"
#include "base/Settings.h"
#include "properties/ui/PicturePreviewWidget.h"
#include "properties/ui/frmPictureViewer.h"
#include "ui/BusyPointer.h"
#include "ui/WindowPreparation.h"
#include "ui/UserFont.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStandardItemModel>
#include <QStyle>
#include <QTabWidget>
#include <QTimeEdit>
#include <QTreeView>
#include <QVBoxLayout>

namespace quelt {
namespace {

// These tables are indexed by the stamp, attribute and document field constants, so their order
// must match the order of those constants.
const char* const StampLabels[StampCount] = {"Created:", "Modified:", "Accessed:"};
const char* const StampNames[StampCount] = {"Created", "Modified", "Accessed"};
const char* const AttributeCaptions[AttributeCount] = {"&Read-Only", "&Hidden", "S&ystem", "&Archive"};
const char* const AttributeNames[AttributeCount] = {"chkReadOnly", "chkHidden", "chkSystem", "chkArchive"};
const char* const DocumentLabels[DocumentFieldCount] = {"Title:", "Subject:", "Author:",
                                                        "Category:", "Keywords:", "Comments:"};
const char* const DocumentNames[DocumentFieldCount] = {"txtTitle", "txtSubject", "txtAuthor",
                                                       "txtCategory", "txtKeywords", "txtComments"};

const QString CannotSave = QStringLiteral(
    "Can't access item!\r\n\r\nMake sure the item exists and isn't locked by other program and try again..."
    "\r\n\r\n(Check the log file for more details...)");

QLineEdit* ReadOnlyLine(const QString& name)
{
    auto* line = new QLineEdit;
    line->setObjectName(name);
    line->setReadOnly(true);
    return line;
}

// Builds the details model depth first. A node with children gets the open-folder icon and a leaf
// gets the file icon, and each item is appended only after its own subtree is built.
void AddNodes(QStandardItem* parent, const std::vector<DetailNode>& nodes, const QStyle* style)
{
    for (const DetailNode& node : nodes) {
        auto* item = new QStandardItem(node.text);
        item->setEditable(false);
        item->setIcon(style->standardIcon(node.children.empty() ? QStyle::SP_FileIcon : QStyle::SP_DirOpenIcon));
        AddNodes(item, node.children, style);
        parent->appendRow(item);
    }
}

} // namespace

frmProperties::frmProperties(ItemNavigator& navigator, UserPrompt& prompt, const Settings& settings,
                             bool foldersOnly, QWidget* parent)
    : QDialog(parent), navigator_(navigator), prompt_(prompt), settings_(settings), foldersOnly_(foldersOnly)
{
    setObjectName(QStringLiteral("frmProperties"));
    setWindowTitle(QStringLiteral("Single Item Properties"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    tabs_ = new QTabWidget;
    tabs_->setObjectName(QStringLiteral("tabPages"));
    generalPage_ = buildGeneralPage();
    summaryPage_ = buildSummaryPage();
    documentPage_ = buildDocumentPage();
    preview_ = new PicturePreviewWidget;
    preview_->setObjectName(QStringLiteral("picPreview"));
    previewPage_ = preview_;
    // A viewer is made for each click and deleted once its modal loop ends; openViewer gives
    // nullptr for an item that is not a JPEG.
    connect(preview_, &PicturePreviewWidget::clicked, this, [this] {
        if (frmPictureViewer* viewer = openViewer()) {
            viewer->exec();
            delete viewer;
        }
    });
    // Only General and Summary are added here. LoadProperties appends Document and Preview after
    // them, so the fixed tabs stay at indexes 0 and 1.
    tabs_->addTab(generalPage_, QStringLiteral("General"));
    tabs_->addTab(summaryPage_, QStringLiteral("Summary"));
    layout->addWidget(tabs_, 1);

    auto* buttons = new QHBoxLayout;
    cmdBack_ = new QPushButton(style()->standardIcon(QStyle::SP_ArrowBack), QString());
    cmdBack_->setObjectName(QStringLiteral("cmdBack"));
    cmdBack_->setToolTip(QStringLiteral("Previous item"));
    cmdNext_ = new QPushButton(style()->standardIcon(QStyle::SP_ArrowForward), QString());
    cmdNext_->setObjectName(QStringLiteral("cmdNext"));
    cmdNext_->setToolTip(QStringLiteral("Next item"));
    auto* ok = new QPushButton(QStringLiteral("&OK"));
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setToolTip(QStringLiteral("Save changes and close."));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"));
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    cancel->setToolTip(QStringLiteral("Discard changes and close."));
    buttons->addWidget(cmdBack_);
    buttons->addWidget(cmdNext_);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(cmdBack_, &QPushButton::clicked, this, [this] { stepBy(-1); });
    connect(cmdNext_, &QPushButton::clicked, this, [this] { stepBy(+1); });
    connect(ok, &QPushButton::clicked, this, &frmProperties::accept);
    connect(cancel, &QPushButton::clicked, this, &frmProperties::reject);

    // With no current item in the navigator, the controls stay empty.
    if (const std::optional<CollectionItem> item = navigator_.current())
        LoadProperties(item->folder, item->name);
    updateStepButtons();
    // The starting size is about 80 average characters by 30 lines of the window's font.
    resize(fontMetrics().averageCharWidth() * 80, fontMetrics().height() * 30);
    PrepareWindow(this, settings);
}

QWidget* frmProperties::buildGeneralPage()
{
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    txtPath_ = ReadOnlyLine(QStringLiteral("txtPath"));
    MarkUserFont(txtPath_);
    txtName_ = new QLineEdit;
    txtName_->setObjectName(QStringLiteral("txtName"));
    // The characters no name may hold are not taken.
    txtName_->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[^/\\\\:*?\"<>|]*")), txtName_));
    MarkUserFont(txtName_);
    lblSize_ = new QLabel(QStringLiteral("Size:"));
    txtSize_ = ReadOnlyLine(QStringLiteral("txtSize"));
    form->addRow(QStringLiteral("Path:"), txtPath_);
    form->addRow(QStringLiteral("&Name:"), txtName_);
    form->addRow(lblSize_, txtSize_);
    // Each stamp gets a date editor and a time editor side by side, named from StampNames, for
    // example dtpModifiedDate and dtpModifiedTime.
    for (int stamp = 0; stamp < StampCount; ++stamp) {
        auto* row = new QHBoxLayout;
        auto* date = new QDateEdit;
        date->setObjectName(QStringLiteral("dtp%1Date").arg(QLatin1String(StampNames[stamp])));
        date->setCalendarPopup(true);
        auto* time = new QTimeEdit;
        time->setObjectName(QStringLiteral("dtp%1Time").arg(QLatin1String(StampNames[stamp])));
        time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
        row->addWidget(date, 1);
        row->addWidget(time, 1);
        dates_[std::size_t(stamp)] = date;
        times_[std::size_t(stamp)] = time;
        form->addRow(QString::fromLatin1(StampLabels[stamp]), row);
    }
    // Linux keeps a birth time but lets nobody set it.
    for (QWidget* w : {static_cast<QWidget*>(dates_[StampCreated]), static_cast<QWidget*>(times_[StampCreated])}) {
        w->setEnabled(false);
        w->setToolTip(QStringLiteral("The file system does not allow setting the creation time."));
    }
    auto* attributes = new QGroupBox(QStringLiteral(" Attributes "));
    auto* grid = new QGridLayout(attributes);
    // The boxes fill a two-column grid at row i / 2 and column i % 2: Read-Only and Hidden share
    // the first row, System and Archive the second.
    for (int i = 0; i < AttributeCount; ++i) {
        auto* box = new QCheckBox(QString::fromLatin1(AttributeCaptions[i]));
        box->setObjectName(QString::fromLatin1(AttributeNames[i]));
        attributes_[std::size_t(i)] = box;
        grid->addWidget(box, i / 2, i % 2);
    }
    form->addRow(attributes);
    return page;
}

QWidget* frmProperties::buildSummaryPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* name = new QFormLayout;
    txtSummaryName_ = ReadOnlyLine(QStringLiteral("txtSummaryName"));
    MarkUserFont(txtSummaryName_);
    name->addRow(QStringLiteral("Name:"), txtSummaryName_);
    layout->addLayout(name);
    tvwDetails_ = new QTreeView;
    tvwDetails_->setObjectName(QStringLiteral("tvwDetails"));
    tvwDetails_->setHeaderHidden(true);
    tvwDetails_->setUniformRowHeights(true);
    detailsModel_ = new QStandardItemModel(tvwDetails_);
    tvwDetails_->setModel(detailsModel_);
    MarkUserFont(tvwDetails_);
    // Open folders while expanded, closed while collapsed.
    const auto folderIcon = [this](const QModelIndex& index, QStyle::StandardPixmap icon) {
        // expandAll() reports leaves as expanded too; they keep their leaf picture.
        if (QStandardItem* item = detailsModel_->itemFromIndex(index); item && item->hasChildren())
            item->setIcon(style()->standardIcon(icon));
    };
    connect(tvwDetails_, &QTreeView::expanded, this,
            [folderIcon](const QModelIndex& index) { folderIcon(index, QStyle::SP_DirOpenIcon); });
    connect(tvwDetails_, &QTreeView::collapsed, this,
            [folderIcon](const QModelIndex& index) { folderIcon(index, QStyle::SP_DirClosedIcon); });
    layout->addWidget(tvwDetails_, 1);
    return page;
}

QWidget* frmProperties::buildDocumentPage()
{
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    // The comments field is multi-line and kept in txtComments_. Every other field goes to
    // documentLines_ at its own index, which holds DocumentFieldCount - 1 entries, so
    // FieldComments must be the last field for those indexes to fit.
    for (int i = 0; i < DocumentFieldCount; ++i) {
        QWidget* editor = nullptr;
        if (i == FieldComments) {
            txtComments_ = new QPlainTextEdit;
            editor = txtComments_;
        } else {
            documentLines_[std::size_t(i)] = new QLineEdit;
            editor = documentLines_[std::size_t(i)];
        }
        editor->setObjectName(QString::fromLatin1(DocumentNames[i]));
        MarkUserFont(editor);
        form->addRow(QString::fromLatin1(DocumentLabels[i]), editor);
    }
    return page;
}

// Each of the four pages is checked, and one that still has a parent is left for that parent to
// delete.
frmProperties::~frmProperties()
{
    // Pages the shown item had no tab for belong to no widget.
    for (QWidget* page : {generalPage_, summaryPage_, documentPage_, previewPage_})
        if (page && !page->parent())
            delete page;
}

void frmProperties::LoadProperties(const QString& folder, const QString& name)
{
    const BusyPointer busy;
    // The current page is remembered so it is shown again after the tabs are rebuilt, if the new
    // item still has it; otherwise General is shown. For example, stepping from Preview to a
    // non-JPEG item lands on index 0.
    QWidget* before = tabs_->currentWidget();
    // The qualified name calls the free function that reads the item, not this member of the same
    // name.
    data_ = quelt::LoadProperties(folder, name, foldersOnly_);
    txtPath_->setText(folder);
    txtName_->setText(name);
    txtSummaryName_->setText(name);
    for (int stamp = 0; stamp < StampCount; ++stamp) {
        // value_or gives a null QDateTime for a stamp the item lacks.
        const QDateTime value = data_.times[std::size_t(stamp)].value_or(QDateTime());
        dates_[std::size_t(stamp)]->setDate(value.date());
        times_[std::size_t(stamp)]->setTime(value.time());
    }
    // A folder shows no size row.
    lblSize_->setVisible(!data_.isFolder);
    txtSize_->setVisible(!data_.isFolder);
    txtSize_->setText(data_.sizeText);
    for (int i = 0; i < AttributeCount; ++i) {
        const unsigned bit = CollectionAttributeBits[std::size_t(i)];
        QCheckBox* box = attributes_[std::size_t(i)];
        box->setChecked(data_.attributes.attributes & bit);
        // Hidden stays enabled whatever the item reports. Every other box is enabled only when its
        // bit is in the changeable mask, and otherwise its tooltip gives
        // AttributeUnavailableReason.
        const bool changeable = bit == platform::AttrHidden || (data_.attributes.changeable & bit);
        box->setEnabled(changeable);
        box->setToolTip(changeable ? QString() : AttributeUnavailableReason(bit));
    }

    // Every tab after the first two is removed, then Document and Preview are re-added in that
    // order as the new item allows.
    while (tabs_->count() > 2)
        tabs_->removeTab(2);
    if (data_.summaryRead) {
        tabs_->addTab(documentPage_, QStringLiteral("Document"));
        for (int i = 0; i < DocumentFieldCount; ++i) {
            if (i == FieldComments)
                txtComments_->setPlainText(data_.document[std::size_t(i)]);
            else
                documentLines_[std::size_t(i)]->setText(data_.document[std::size_t(i)]);
        }
    }
    if (data_.isJpeg) {
        tabs_->addTab(previewPage_, QStringLiteral("Preview"));
        preview_->showPicture(data_.path());
    } else {
        // An empty path clears the preview, so a non-JPEG item keeps no picture from the item
        // before.
        preview_->showPicture(QString());
    }
    fillDetails();
    const int again = tabs_->indexOf(before);
    tabs_->setCurrentIndex(again >= 0 ? again : 0);
}

void frmProperties::fillDetails()
{
    // clear() drops the previous item's nodes. An item without details still shows the single
    // NoDetails node.
    detailsModel_->clear();
    std::vector<DetailNode> nodes = data_.details;
    if (nodes.empty())
        nodes.push_back({NoDetails, {}});
    AddNodes(detailsModel_->invisibleRootItem(), nodes, style());
    tvwDetails_->expandAll();
}

// Returns false when the navigator cannot move, and also when it moved onto an item whose path no
// longer exists. In the second case the navigator has moved while the window keeps the earlier
// item, and the buttons follow the navigator's new position.
bool frmProperties::stepBy(int direction)
{
    if (!navigator_.step(direction))
        return false;
    const std::optional<CollectionItem> item = navigator_.current();
    const bool shown = item && platform::PathExists(item->path());
    // An item that no longer exists leaves the window on the one shown before.
    if (shown)
        LoadProperties(item->folder, item->name);
    updateStepButtons();
    return shown;
}

void frmProperties::updateStepButtons()
{
    // The buttons' enabled state comes from the navigator alone.
    cmdBack_->setEnabled(navigator_.canStep(-1));
    cmdNext_->setEnabled(navigator_.canStep(+1));
}

frmPictureViewer* frmProperties::openViewer()
{
    if (!data_.isJpeg)
        return nullptr;
    // The stepper moves this window first and then answers the picture's path only while Preview
    // is the last tab and the item is a JPEG. A step onto a non-JPEG answers empty, which closes
    // the viewer. A step that fails leaves data_ unchanged, so the old path comes back and the
    // viewer keeps its picture. The caller deletes the returned viewer.
    auto* viewer = new frmPictureViewer(data_.path(), [this](int direction) -> QString {
        stepBy(direction);
        // The viewer follows while the last tab is the picture's.
        if (tabs_->count() > 0 && tabs_->widget(tabs_->count() - 1) == previewPage_ && data_.isJpeg)
            return data_.path();
        return {};
    }, this);
    return viewer;
}

PropertiesEdits frmProperties::edits() const
{
    PropertiesEdits e;
    e.name = txtName_->text();
    for (int i = 0; i < AttributeCount; ++i)
        e.attributes[std::size_t(i)] = attributes_[std::size_t(i)]->isChecked();
    // The loop starts at StampModified, so the creation time, whose editors are disabled, is left
    // out of the edits.
    for (int stamp = StampModified; stamp < StampCount; ++stamp)
        e.times[std::size_t(stamp)] = QDateTime(dates_[std::size_t(stamp)]->date(), times_[std::size_t(stamp)]->time());
    // Document fields are sent only when the summary was read; otherwise e.document stays unset.
    if (data_.summaryRead) {
        DocumentFields fields;
        for (int i = 0; i < DocumentFieldCount; ++i)
            fields[std::size_t(i)] = i == FieldComments ? txtComments_->toPlainText()
                                                        : documentLines_[std::size_t(i)]->text();
        e.document = fields;
    }
    return e;
}

void frmProperties::accept()
{
    // A rename can succeed while other changes fail. The new name goes into the navigator, data_
    // and both name fields first, so pressing OK again works on the renamed item.
    const PropertiesSaveResult result = SaveProperties(data_, edits(), &prompt_, foldersOnly_);
    if (result.renamed) {
        navigator_.renamed(result.name);
        renamedAny_ = true;
        data_.name = result.name;
        txtName_->setText(result.name);
        txtSummaryName_->setText(result.name);
    }
    // On failure the dialog stays open with the edits in place.
    if (result.failed) {
        Inform(prompt_, CannotSave, windowTitle(), PromptIcon::Error);
        return;
    }
    QDialog::accept();
}

} // namespace quelt
