/*
 * Builds the Collection Attributes dialog: a loading page stacked before the tabs for attributes,
 * three stamp rows and document fields, plus progress controls and buttons. On first show a
 * zero-delay timer runs load, which fills details_ through LoadDetails with the loading page's
 * sink. showDetails then copies details_ into the controls and enables OK. OK asks once, reads
 * choice() and runs ApplyCollectionAttributes with the bottom sink, then shows the report unless
 * stopped. While either run is going, working_, closeRequested_ and control_ turn a close or
 * Cancel into a stop request.
 */
#include "attributes/ui/frmCollectionAttributes.h"

#include "attributes/ui/AttributeCheckBoxWidget.h"
#include "attributes/ui/frmSetDateBy.h"
#include "attributes/ui/frmUpdateResults.h"
#include "base/PromptShortcuts.h"
#include "base/Settings.h"
#include "ui/PlainLabel.h"
#include "ui/WindowPreparation.h"
#include "ui/BusyGuard.h"
#include "ui/UserFont.h"
#include "ui/WindowProgressSink.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace quelt {
namespace {

// Indexed like details_.attributes, CollectionAttributeBits and attributeBoxes_, which showDetails
// and choice match by position.
struct AttributeBox {
    const char* caption;
    const char* name;
};
constexpr AttributeBox AttributeBoxes[AttributeCount] = {
    {"&Read-Only", "chkReadOnly"}, {"&Hidden", "chkHidden"}, {"S&ystem", "chkSystem"}, {"&Archive", "chkArchive"}};

struct StampCaption {
    const char* caption;
    const char* name;
};
// The padded caption titles the group box. The name builds object names such as "fraCreated" and
// "chkCreatedDate".
constexpr StampCaption StampCaptions[StampCount] = {
    {" Created ", "Created"}, {" Modified ", "Modified"}, {" Accessed ", "Accessed"}};

struct DocumentCaption {
    const char* caption;
    const char* name;
};
// The FieldComments entry gets a multi-line editor in buildDocumentPage; every other field gets a
// single line.
constexpr DocumentCaption DocumentCaptions[DocumentFieldCount] = {
    {"&Title:", "Title"},       {"&Subject:", "Subject"},   {"&Author:", "Author"},
    {"Cate&gory:", "Category"}, {"&Keywords:", "Keywords"}, {"Co&mments:", "Comments"}};

const QString LoadingText = QStringLiteral("Loading collection details, please wait...");

} // namespace

QString frmCollectionAttributes::DocumentRow::value() const
{
    // buildDocumentPage sets exactly one of line or text per row, so the value comes from
    // whichever exists.
    return line ? line->text() : text->toPlainText();
}

frmCollectionAttributes::frmCollectionAttributes(std::vector<CollectionItem> items, bool scanMode, bool foldersOnly,
                                                 UserPrompt& prompt, const Settings& settings, QWidget* parent)
    : QDialog(parent), items_(std::move(items)), scanMode_(scanMode), foldersOnly_(foldersOnly), prompt_(prompt),
      settings_(settings)
{
    setObjectName(QStringLiteral("frmCollectionAttributes"));
    setWindowTitle(QStringLiteral(" Collection Attributes"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);

    auto* total = new QHBoxLayout;
    total->addWidget(new QLabel(QStringLiteral("Total Selected Items:")));
    total->addWidget(PlainLabel(QString::number(items_.size()), QStringLiteral("lblTotal")));
    total->addStretch();
    layout->addLayout(total);

    // The tabs sit at stack index 1, behind the loading page at 0, until showDetails switches
    // pages.
    tabs_ = new QTabWidget;
    tabs_->setObjectName(QStringLiteral("tabPages"));
    tabs_->addTab(buildAttributesPage(), QStringLiteral("Attributes"));
    // Kept so showDetails can remove the page and choice() can tell whether it is still a tab.
    documentPage_ = buildDocumentPage();
    tabs_->addTab(documentPage_, QStringLiteral("Document"));
    pages_ = new QStackedWidget;
    pages_->addWidget(buildLoadingPage());
    pages_->addWidget(tabs_);
    layout->addWidget(pages_, 1);

    auto* progress = new QHBoxLayout;
    pbrProgress_ = new QProgressBar;
    pbrProgress_->setObjectName(QStringLiteral("pbrProgress"));
    pbrProgress_->setTextVisible(false);
    lblPercent_ = PlainLabel(QStringLiteral("0%"), QStringLiteral("lblPercent"));
    progress->addWidget(pbrProgress_, 1);
    progress->addWidget(lblPercent_);
    layout->addLayout(progress);
    // The progress bar and percent stay hidden during the load and appear only when applyChoice
    // starts the run.
    pbrProgress_->hide();
    lblPercent_->hide();

    auto* bottom = new QHBoxLayout;
    lblStatus_ = PlainLabel(QString(), QStringLiteral("lblStatus"));
    lblTimeLeftCaption_ = new QLabel(QStringLiteral("Time Left:"));
    lblTimeLeft_ = PlainLabel(QStringLiteral("Estimating..."), QStringLiteral("lblTimeLeft"));
    cmdOK_ = new QPushButton(QStringLiteral("&OK"));
    cmdOK_->setObjectName(QStringLiteral("cmdOK"));
    cmdOK_->setDefault(true);
    cmdCancel_ = new QPushButton(QStringLiteral("&Cancel"));
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
    bottom->addWidget(lblStatus_, 1);
    bottom->addWidget(lblTimeLeftCaption_);
    bottom->addWidget(lblTimeLeft_);
    bottom->addWidget(cmdOK_);
    bottom->addWidget(cmdCancel_);
    layout->addLayout(bottom);
    lblTimeLeftCaption_->hide();
    lblTimeLeft_->hide();

    connect(cmdOK_, &QPushButton::clicked, this, &frmCollectionAttributes::applyChoice);
    connect(cmdCancel_, &QPushButton::clicked, this, &frmCollectionAttributes::reject);
    // OK and the tabs stay disabled until showDetails. applyChoice also checks loaded_.
    cmdOK_->setEnabled(false);
    tabs_->setEnabled(false);
    // This sink drives the bottom status, bar, percent and time-left labels. Its third control
    // slot is left null.
    runSink_ = std::make_unique<WindowProgressSink>(
        WindowProgressSink::Controls{lblStatus_, pbrProgress_, nullptr, lblPercent_, lblTimeLeft_});

    // Replaceable through setSetByAsker. The default ignores the stamp index and returns none
    // unless the dialog is accepted.
    setByAsker_ = [this](int, SetByMode current) -> std::optional<SetByMode> {
        frmSetDateBy dialog(current, settings_, this);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.chosen();
    };
    // Replaceable through setReportShower. The default runs the report window modally, so
    // applyChoice resumes only after it closes.
    reportShower_ = [this](const CollectionRunResult& result, bool withDocument) {
        frmUpdateResults report(result, withDocument, settings_, this);
        report.exec();
    };
    PrepareWindow(this, settings);
}

frmCollectionAttributes::~frmCollectionAttributes() = default;

QWidget* frmCollectionAttributes::buildLoadingPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("fraLoading"));
    auto* layout = new QVBoxLayout(page);
    layout->addStretch();
    auto* text = PlainLabel(LoadingText, QStringLiteral("lblLoading"));
    text->setAlignment(Qt::AlignCenter);
    auto* counter = PlainLabel(QString(), QStringLiteral("lblCounter"));
    counter->setAlignment(Qt::AlignCenter);
    auto* timeLeft = PlainLabel(QString(), QStringLiteral("lblLoadTimeLeft"));
    timeLeft->setAlignment(Qt::AlignCenter);
    layout->addWidget(text);
    layout->addWidget(counter);
    layout->addWidget(timeLeft);
    layout->addStretch();
    // The load sink is created here, so this page must be built before load() runs. It writes only
    // the counter and time-left labels.
    loadSink_ = std::make_unique<WindowProgressSink>(
        WindowProgressSink::Controls{counter, nullptr, nullptr, nullptr, timeLeft});
    return page;
}

QWidget* frmCollectionAttributes::buildAttributesPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    lblNote_ = PlainLabel(QString(), QStringLiteral("lblNote"));
    lblNote_->setWordWrap(true);
    layout->addWidget(lblNote_);

    auto* attributes = new QGroupBox(QStringLiteral(" Attributes "));
    attributes->setObjectName(QStringLiteral("fraAttributes"));
    auto* grid = new QGridLayout(attributes);
    for (int i = 0; i < AttributeCount; ++i) {
        auto* box = new AttributeCheckBoxWidget(QString::fromLatin1(AttributeBoxes[i].caption));
        box->setObjectName(QString::fromLatin1(AttributeBoxes[i].name));
        attributeBoxes_[std::size_t(i)] = box;
        // Two boxes per row: index 2 goes to row 1, column 0, and index 3 to row 1, column 1. That
        // leaves row 2 for the legend spanning both columns.
        grid->addWidget(box, i / 2, i % 2);
    }
    auto* legend = PlainLabel(QStringLiteral("Checked = Set,  Unchecked = Clear,  Grey = Ignore"),
                              QStringLiteral("lblLegend"));
    legend->setEnabled(false);
    grid->addWidget(legend, 2, 0, 1, 2);
    layout->addWidget(attributes);

    for (int stamp = 0; stamp < StampCount; ++stamp)
        layout->addWidget(buildStampRow(stamp, QString::fromLatin1(StampCaptions[stamp].caption)));
    layout->addStretch();
    return page;
}

QWidget* frmCollectionAttributes::buildStampRow(int stamp, const QString& caption)
{
    // Stamp 1 gives "fraModified", "chkModifiedDate", "dtpModifiedTime" and "cmdSetByModified".
    const QString name = QString::fromLatin1(StampCaptions[stamp].name);
    StampRow& row = stampRows_[std::size_t(stamp)];
    auto* frame = new QGroupBox(caption);
    frame->setObjectName(QStringLiteral("fra") + name);
    auto* layout = new QHBoxLayout(frame);
    // Groups the boxes and pickers so setMode can hide them together when the mode is not
    // Manually.
    row.manual = new QWidget;
    auto* manual = new QHBoxLayout(row.manual);
    manual->setContentsMargins(0, 0, 0, 0);
    row.dateBox = new QCheckBox(QStringLiteral("Date:"));
    row.dateBox->setObjectName(QStringLiteral("chk") + name + QStringLiteral("Date"));
    row.date = new QDateEdit;
    row.date->setObjectName(QStringLiteral("dtp") + name + QStringLiteral("Date"));
    row.date->setCalendarPopup(true);
    row.timeBox = new QCheckBox(QStringLiteral("Time:"));
    row.timeBox->setObjectName(QStringLiteral("chk") + name + QStringLiteral("Time"));
    row.time = new QTimeEdit;
    row.time->setObjectName(QStringLiteral("dtp") + name + QStringLiteral("Time"));
    // Uses the locale's long time format with the " t" time-zone part removed, so the picker edits
    // only the clock time.
    row.time->setDisplayFormat(QLocale().timeFormat(QLocale::LongFormat).remove(QStringLiteral(" t")).trimmed());
    manual->addWidget(row.dateBox);
    manual->addWidget(row.date);
    manual->addWidget(row.timeBox);
    manual->addWidget(row.time);
    layout->addWidget(row.manual, 1);
    // Starts with StampRow's default mode, Manually, which keeps the manual group visible.
    row.setBy = new QPushButton(SetByButtonCaption(row.mode));
    row.setBy->setObjectName(QStringLiteral("cmdSetBy") + name);
    layout->addWidget(row.setBy);

    // A box enables its picker exactly when it is checked.
    for (auto [box, picker] : {std::pair<QCheckBox*, QWidget*>{row.dateBox, row.date}, {row.timeBox, row.time}}) {
        // Clicking a grey box first moves it to checked, then turns tristate off, so clicks can no
        // longer bring back grey (Ignore).
        connect(box, &QCheckBox::clicked, box, [box] { box->setTristate(false); });
        // stateChanged also fires on setCheckState, so the picker follows states set in code as
        // well as clicks.
        connect(box, &QCheckBox::stateChanged, picker,
                [picker](int state) { picker->setEnabled(state == Qt::Checked); });
    }
    connect(row.setBy, &QPushButton::clicked, this, [this, stamp] { askSetBy(stamp); });
    return frame;
}

QWidget* frmCollectionAttributes::buildDocumentPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("fraDocument"));
    auto* grid = new QGridLayout(page);
    for (int i = 0; i < DocumentFieldCount; ++i) {
        const QString name = QString::fromLatin1(DocumentCaptions[i].name);
        DocumentRow& row = documentRows_[std::size_t(i)];
        row.box = new QCheckBox(QString::fromLatin1(DocumentCaptions[i].caption));
        row.box->setObjectName(QStringLiteral("chk") + name);
        // Same rule as the stamp boxes: once clicked, a grey field box toggles only between
        // checked and unchecked.
        connect(row.box, &QCheckBox::clicked, row.box, [box = row.box] { box->setTristate(false); });
        QWidget* editor = nullptr;
        if (i == FieldComments) {
            row.text = new QPlainTextEdit;
            editor = row.text;
        } else {
            row.line = new QLineEdit;
            editor = row.line;
        }
        editor->setObjectName(QStringLiteral("txt") + name);
        MarkUserFont(editor);
        grid->addWidget(row.box, i, 0, Qt::AlignTop);
        grid->addWidget(editor, i, 1);
    }
    lblInvalid_ = PlainLabel(
        QStringLiteral("NOTE: Invalid documents found and are being ignored automatically!"),
        QStringLiteral("lblInvalid"));
    lblInvalid_->setWordWrap(true);
    lblInvalid_->hide();
    // The invalid-document note takes the row below the last field and spans both columns.
    grid->addWidget(lblInvalid_, DocumentFieldCount, 0, 1, 2);
    grid->setRowStretch(FieldComments, 1);
    return page;
}

void frmCollectionAttributes::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // started_ keeps the load to the first show even if the dialog is shown again.
    if (started_)
        return;
    started_ = true;
    // Deferring the load to the event loop lets the show finish first, so the loading page is up
    // before LoadDetails runs.
    QTimer::singleShot(0, this, &frmCollectionAttributes::load);
}

void frmCollectionAttributes::load()
{
    // Folders get no "Set by" buttons and keep only the manual date and time controls.
    for (StampRow& row : stampRows_)
        row.setBy->setVisible(!foldersOnly_);
    // While working_ is set, closeEvent and reject only request a stop instead of closing.
    working_ = true;
    loadSink_->setBusy(true);
    details_ = LoadDetails(items_, foldersOnly_, *loadSink_, control_);
    loadSink_->setBusy(false);
    working_ = false;
    // A close asked for during the load, or a stopped load, ends the dialog without showing
    // details.
    if (closeRequested_ || details_.stopped) {
        QDialog::reject();
        return;
    }
    showDetails();
}

void frmCollectionAttributes::showDetails()
{
    for (int i = 0; i < AttributeCount; ++i) {
        AttributeCheckBoxWidget* box = attributeBoxes_[std::size_t(i)];
        box->showState(details_.attributes[std::size_t(i)]);
        const unsigned bit = CollectionAttributeBits[std::size_t(i)];
        // When no item was loaded, every box stays enabled. Otherwise a box whose bit is missing
        // from details_.changeable is disabled, and its tooltip gives the reason.
        const bool changeable = details_.loaded == 0 || (details_.changeable & bit);
        box->setEnabled(changeable);
        box->setToolTip(changeable ? QString() : AttributeUnavailableReason(bit));
    }
    const QDateTime now = QDateTime::currentDateTime();
    for (int stamp = 0; stamp < StampCount; ++stamp) {
        StampRow& row = stampRows_[std::size_t(stamp)];
        const auto& date = details_.dates[std::size_t(stamp)];
        const auto& time = details_.times[std::size_t(stamp)];
        // A stamp the items do not share shows the current date or time behind a grey box with a
        // disabled picker. A shared value shows checked with its picker enabled.
        row.date->setDate(date.value_or(now.date()));
        row.time->setTime(time.value_or(now.time()));
        row.dateBox->setTristate(!date);
        row.dateBox->setCheckState(date ? Qt::Checked : Qt::PartiallyChecked);
        row.timeBox->setTristate(!time);
        row.timeBox->setCheckState(time ? Qt::Checked : Qt::PartiallyChecked);
        row.date->setEnabled(date.has_value());
        row.time->setEnabled(time.has_value());
    }
    // Linux keeps the birth time but lets nobody set it: the created row only shows it.
    StampRow& created = stampRows_[StampCreated];
    // Because choice() requires an enabled box, the created date and time are never reported as
    // checked.
    for (QWidget* control : std::initializer_list<QWidget*>{created.dateBox, created.date, created.timeBox,
                                                           created.time, created.setBy})
        control->setEnabled(false);
    // setBy's parent is the row's group box, so the reason shows anywhere over the created frame.
    created.setBy->parentWidget()->setToolTip(QStringLiteral("The file system does not allow setting the creation time."));

    // Removing the tab is what makes choice() report documents as false.
    if (foldersOnly_ || details_.documentCount == 0) {
        tabs_->removeTab(tabs_->indexOf(documentPage_));
    } else {
        for (int i = 0; i < DocumentFieldCount; ++i) {
            DocumentRow& row = documentRows_[std::size_t(i)];
            const QString& text = details_.document[std::size_t(i)];
            if (row.line)
                row.line->setText(text);
            else
                row.text->setPlainText(text);
            const bool shared = details_.documentShared[std::size_t(i)];
            // A field whose value differs between documents starts grey (Ignore). A shared value
            // starts checked.
            row.box->setTristate(!shared);
            row.box->setCheckState(shared ? Qt::Checked : Qt::PartiallyChecked);
            // Typing checks the box.
            const auto check = [box = row.box] {
                box->setTristate(false);
                box->setChecked(true);
            };
            // These connections are made after the loaded text is set, and textEdited fires only
            // on user edits. So filling the editors does not check any box.
            if (row.line)
                connect(row.line, &QLineEdit::textEdited, row.box, check);
            else
                connect(row.text, &QPlainTextEdit::textChanged, row.box, check);
        }
        // The note appears only when LoadDetails counted invalid documents.
        lblInvalid_->setVisible(details_.invalidDocuments);
    }

    lblStatus_->setText(QStringLiteral("Ready..."));
    lblNote_->setText(scanMode_ ? QStringLiteral("NOTE: The following attributes will be set to ALL checked items!")
                                : QStringLiteral("NOTE: The following attributes will be set to ALL selected items!"));
    // Switches from the loading page to the tabs. OK becomes usable only from here.
    pages_->setCurrentIndex(1);
    tabs_->setEnabled(true);
    cmdOK_->setEnabled(true);
    loaded_ = true;
}

void frmCollectionAttributes::askSetBy(int stamp)
{
    StampRow& row = stampRows_[std::size_t(stamp)];
    // A cancelled ask returns none and leaves the row's mode and caption unchanged.
    if (const std::optional<SetByMode> mode = setByAsker_(stamp, row.mode))
        setMode(stamp, *mode);
}

void frmCollectionAttributes::setMode(int stamp, SetByMode mode)
{
    StampRow& row = stampRows_[std::size_t(stamp)];
    row.mode = mode;
    row.setBy->setText(SetByButtonCaption(mode));
    // The date and time controls show only for Manually. Other modes take their value from the
    // chosen source.
    row.manual->setVisible(mode == SetByMode::Manually);
}

CollectionChoice frmCollectionAttributes::choice() const
{
    CollectionChoice choice;
    for (int i = 0; i < AttributeCount; ++i)
        choice.attributes[std::size_t(i)] = attributeBoxes_[std::size_t(i)]->choice();
    for (int stamp = 0; stamp < StampCount; ++stamp) {
        const StampRow& row = stampRows_[std::size_t(stamp)];
        StampChoice& s = choice.stamps[std::size_t(stamp)];
        s.mode = row.mode;
        // A disabled or grey box counts as unchecked, so only an explicitly checked, enabled box
        // sets that part of the stamp.
        s.dateChecked = row.dateBox->isEnabled() && row.dateBox->checkState() == Qt::Checked;
        s.date = row.date->date();
        s.timeChecked = row.timeBox->isEnabled() && row.timeBox->checkState() == Qt::Checked;
        s.time = row.time->time();
    }
    // True only while the Document tab was kept by showDetails.
    choice.documents = tabs_->indexOf(documentPage_) >= 0;
    for (int i = 0; i < DocumentFieldCount; ++i) {
        const DocumentRow& row = documentRows_[std::size_t(i)];
        // Grey counts as unchecked. Texts are gathered for every field, whether or not it is
        // checked.
        choice.documentChecked[std::size_t(i)] = row.box->checkState() == Qt::Checked;
        choice.documentTexts[std::size_t(i)] = row.value();
    }
    return choice;
}

void frmCollectionAttributes::applyChoice()
{
    // Ignores OK before the details are loaded and while a run is already going.
    if (!loaded_ || working_)
        return;
    if (!AskYesNo(prompt_, QStringLiteral("Set attributes of %1 items?").arg(items_.size()), windowTitle(),
                  PromptIcon::Warning))
        return;
    // The run works on this copy, taken once before the guarded block.
    const CollectionChoice chosen = choice();
    {
        // The guard lives only for this block, so it is released before the report is shown.
        const BusyGuard guard(this, {cmdCancel_});
        pbrProgress_->show();
        lblPercent_->show();
        lblTimeLeftCaption_->show();
        lblTimeLeft_->show();
        lblTimeLeft_->setText(QStringLiteral("Estimating..."));
        working_ = true;
        // Kept in result_ so result() can read it after the dialog closes.
        result_ = ApplyCollectionAttributes(items_, chosen, {&prompt_, foldersOnly_}, *runSink_, control_);
        working_ = false;
    }
    // A stopped run or a close request skips the report. The dialog is accepted in every case.
    if (!result_->stopped && !closeRequested_)
        reportShower_(*result_, chosen.documents && !foldersOnly_);
    QDialog::accept();
}

void frmCollectionAttributes::requestClose()
{
    // Sets the flag that load and applyChoice test afterwards, and asks the running loop to stop
    // through control_.
    closeRequested_ = true;
    control_.requestStop();
}

void frmCollectionAttributes::closeEvent(QCloseEvent* event)
{
    // During a run the close is refused and turned into a stop request. The code after the run
    // then ends the dialog.
    if (working_) {
        requestClose();
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void frmCollectionAttributes::reject()
{
    // Cancel and the Escape key both come here. During a run they only request a stop.
    if (working_) {
        requestClose();
        return;
    }
    QDialog::reject();
}

} // namespace quelt
