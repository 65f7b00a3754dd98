/*
 * Builds the renaming report dialog. FailureListModel keeps its own vector of failures and shows
 * each as five text columns; the dialog puts it behind a QSortFilterProxyModel, so view indexes
 * are mapped back to model rows before a failure is explained. The summary group is filled from
 * SummarizeReport; the errors and description groups start hidden, and toggleDetails shows them
 * and resizes the window. The list's current row drives the Error, Reason and Solution labels
 * through ExplainFailure.
 */
#include "renaming/ui/frmReport.h"

#include "base/Settings.h"
#include "renaming/RenameReport.h"
#include "ui/ColumnShares.h"
#include "ui/PlainLabel.h"
#include "ui/Units.h"
#include "ui/UserFont.h"
#include "ui/WindowPreparation.h"

#include <QApplication>
#include <QClipboard>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

namespace quelt {
namespace {

// Smallest height of the expanded window, in twips; toggleDetails converts it with TwipsToPixelsY.
constexpr int ExpandedTwips = 8190;
// Shares of the failure list's width: Path, Name, Error, Date, Time.
const std::vector<double> FailureColumnShares = {0.10, 0.56, 0.08, 0.14, 0.12};
// The order here must match the cases in data and the entries of FailureColumnShares; columnCount
// is the array's size.
const char* const FailureColumns[] = {"Path", "Name", "Error", "Date", "Time"};
// Index of "Time" in FailureColumns, given to ColumnShares as the column kept whole.
constexpr int TimeColumn = 4;
/// The window's width at first, in average characters.
constexpr int FirstWidthInCharacters = 110;

QLabel* DescriptionLabel(const QString& name)
{
    QLabel* label = PlainLabel(QString(), name);
    label->setWordWrap(true);
    // Selectable so an explanation can be copied with the mouse.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

FailureListModel::FailureListModel(std::vector<RenameFailure> failures, QObject* parent)
    : QAbstractTableModel(parent), failures_(std::move(failures))
{
}

int FailureListModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: only the invisible root has rows, every real index has none.
    return parent.isValid() ? 0 : int(failures_.size());
}

int FailureListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(std::size(FailureColumns));
}

QVariant FailureListModel::data(const QModelIndex& index, int role) const
{
    // Rejects invalid indexes, indexes of another model and indexes with a valid parent before the
    // row is used to index failures_.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    // The tooltip returns the same text, so an elided cell can be read in full.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    const RenameFailure& f = failures_[std::size_t(index.row())];
    switch (index.column()) {
    case 0: return f.folder;
    case 1: return f.name;
    // Under the proxy's text sort a code of 10 comes before 9.
    case 2: return QString::number(f.code); // sorted as text, as every column
    case 3: return f.date;
    case 4: return f.time;
    default: return {};
    }
}

QVariant FailureListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only the horizontal display headers have text; the range check keeps section inside
    // FailureColumns.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount())
        return {};
    return QString::fromLatin1(FailureColumns[section]);
}

// Reads rows straight from the model, so the text follows the run's order, not the sort shown; one
// failure gives a header line and one data line, each ending in a newline.
QString FailureListModel::asText() const
{
    QStringList lines;
    QStringList header;
    for (const char* caption : FailureColumns)
        header << QString::fromLatin1(caption);
    lines << header.join(u'\t');
    for (int row = 0; row < rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < columnCount(); ++column)
            cells << data(index(row, column)).toString();
        lines << cells.join(u'\t');
    }
    return lines.join(u'\n') + u'\n';
}

frmReport::frmReport(const RenameResult& result, bool folders, const Settings& settings, QWidget* parent)
    : QDialog(parent), folders_(folders)
{
    setObjectName(QStringLiteral("frmReport"));
    setWindowTitle(QStringLiteral(" Renaming Report"));
    const ReportSummary summary = SummarizeReport(result, folders);
    auto* layout = new QVBoxLayout(this);

    auto* general = new QGroupBox(QStringLiteral(" General "));
    general->setObjectName(QStringLiteral("fraGeneral"));
    auto* generalLayout = new QVBoxLayout(general);
    QLabel* resultLine = PlainLabel(summary.resultLine, QStringLiteral("lblResult"));
    QFont bold = resultLine->font();
    bold.setBold(true);
    resultLine->setFont(bold);
    QPalette palette = resultLine->palette();
    palette.setColor(QPalette::WindowText, summary.success ? QColor(Qt::blue) : QColor(Qt::red));
    resultLine->setPalette(palette);
    QLabel* helpLine = PlainLabel(summary.helpLine, QStringLiteral("lblHelp"));
    helpLine->setWordWrap(true);
    generalLayout->addWidget(resultLine);
    generalLayout->addWidget(helpLine);
    auto* totals = new QFormLayout;
    QLabel* failedCaption = new QLabel(QStringLiteral("Failed to Rename:"));
    QLabel* failedCount = PlainLabel(QString::number(summary.failed), QStringLiteral("lblFailed"));
    totals->addRow(QStringLiteral("Type of Items:"), PlainLabel(summary.typeOfItems, QStringLiteral("lblType")));
    totals->addRow(QStringLiteral("Total Selected Items:"),
                   PlainLabel(QString::number(summary.totalSelected), QStringLiteral("lblTotal")));
    totals->addRow(QStringLiteral("Successfully Renamed:"),
                   PlainLabel(QString::number(summary.renamed), QStringLiteral("lblRenamed")));
    totals->addRow(failedCaption, failedCount);
    // The failed count is made bold only when the run was not a success.
    if (!summary.success) {
        failedCaption->setFont(bold);
        failedCount->setFont(bold);
    }
    auto* buttons = new QHBoxLayout;
    cmdDetails_ = new QPushButton(QStringLiteral("More &Details >>"));
    cmdDetails_->setObjectName(QStringLiteral("cmdDetails"));
    cmdDetails_->setToolTip(QStringLiteral("Expand the window to view more details."));
    auto* close = new QPushButton(QStringLiteral("&Close Report"));
    close->setObjectName(QStringLiteral("cmdClose"));
    close->setToolTip(QStringLiteral("Close the report window."));
    close->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(cmdDetails_);
    buttons->addWidget(close);
    auto* totalsRow = new QHBoxLayout;
    totalsRow->addLayout(totals);
    totalsRow->addStretch();
    totalsRow->addLayout(buttons);
    generalLayout->addLayout(totalsRow);
    layout->addWidget(general);

    fraErrors_ = new QGroupBox(QStringLiteral(" Errors "));
    fraErrors_->setObjectName(QStringLiteral("fraErrors"));
    auto* errorsLayout = new QVBoxLayout(fraErrors_);
    // The list is cut to failedCount, held within the recorded failures: a count of 5 with 3
    // recorded shows 3, a negative count shows none.
    const int failures = std::clamp(result.failedCount, 0, int(result.failures.size()));
    model_ = new FailureListModel({result.failures.begin(), result.failures.begin() + failures}, this);
    proxy_ = new QSortFilterProxyModel(this);
    proxy_->setSourceModel(model_);
    lvwErrors_ = new QTreeView;
    lvwErrors_->setObjectName(QStringLiteral("lvwErrors"));
    lvwErrors_->setModel(proxy_);
    lvwErrors_->setRootIsDecorated(false);
    lvwErrors_->setUniformRowHeights(true);
    lvwErrors_->setAllColumnsShowFocus(true);
    lvwErrors_->setToolTip(
        QStringLiteral("List of failed items. Click on a file to view detailed description of the error."));
    // Sorting is done by sortBy on sectionClicked, not by the view's own sorting, so the headers
    // are made clickable here.
    lvwErrors_->header()->setSectionsClickable(true);
    lvwErrors_->setMinimumHeight(fontMetrics().height() * 6);
    MarkUserFont(lvwErrors_);
    errorsLayout->addWidget(lvwErrors_);
    auto* copy = new QPushButton(QStringLiteral("Cop&y List"));
    copy->setObjectName(QStringLiteral("cmdCopy"));
    copy->setToolTip(QStringLiteral("Copy the list of failed items to the clipboard."));
    errorsLayout->addWidget(copy, 0, Qt::AlignRight);
    layout->addWidget(fraErrors_, 1);

    fraDescription_ = new QGroupBox(QStringLiteral(" Error Description "));
    fraDescription_->setObjectName(QStringLiteral("fraDescription"));
    auto* description = new QFormLayout(fraDescription_);
    lblError_ = DescriptionLabel(QStringLiteral("lblError"));
    lblReason_ = DescriptionLabel(QStringLiteral("lblReason"));
    lblSolution_ = DescriptionLabel(QStringLiteral("lblSolution"));
    description->addRow(QStringLiteral("Error:"), lblError_);
    description->addRow(QStringLiteral("Reason:"), lblReason_);
    description->addRow(QStringLiteral("Solution:"), lblSolution_);
    layout->addWidget(fraDescription_);

    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdDetails_, &QPushButton::clicked, this, &frmReport::toggleDetails);
    connect(copy, &QPushButton::clicked, this, &frmReport::copyFailures);
    connect(lvwErrors_->header(), &QHeaderView::sectionClicked, this, &frmReport::sortBy);
    // currentChanged follows mouse and keyboard moves alike, so the description shows the current
    // row.
    connect(lvwErrors_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { showExplanation(current); });

    PrepareWindow(this, settings);
    fraErrors_->hide();
    fraDescription_->hide();
    // A successful run hides the Details button, so the list is never shown; otherwise the first
    // row, if any, is made current and explained before the window opens.
    if (summary.success) {
        cmdDetails_->hide();
    } else if (model_->rowCount() > 0) {
        lvwErrors_->setCurrentIndex(proxy_->index(0, 0));
        showExplanation(proxy_->index(0, 0));
    }
    // The columns share the list's width; a long name is elided and has its
    // tooltip, the time ("12:34:56 UTC") is always shown whole.
    columnShares_ = new ColumnShares(lvwErrors_, FailureColumnShares, TimeColumn);
    // The height is the collapsed layout's size hint, the width 110 average characters.
    resize(fontMetrics().averageCharWidth() * FirstWidthInCharacters, sizeHint().height());
}

void frmReport::toggleDetails()
{
    expanded_ = !expanded_;
    fraErrors_->setVisible(expanded_);
    fraDescription_->setVisible(expanded_);
    cmdDetails_->setText(expanded_ ? QStringLiteral("<< Less &Details") : QStringLiteral("More &Details >>"));
    cmdDetails_->setToolTip(expanded_ ? QString() : QStringLiteral("Expand the window to view more details."));
    // The layout is activated after changing visibility so the size hints below count the shown or
    // hidden groups.
    layout()->activate();
    // Expanded, the window takes its size hint or the twips height in pixels, whichever is larger;
    // collapsed, it shrinks to its minimum size hint.
    const int height = expanded_ ? std::max(sizeHint().height(), TwipsToPixelsY(this, ExpandedTwips))
                                 : minimumSizeHint().height();
    resize(width(), height);
    // Activated again so the list has its final width before the column shares are applied.
    layout()->activate();
    columnShares_->apply();
    // Only the vertical position changes, keeping the window's horizontal place.
    CentreOnScreen(this, true);
}

void frmReport::showExplanation(const QModelIndex& index)
{
    // An invalid index clears all three labels.
    if (!index.isValid()) {
        lblError_->clear();
        lblReason_->clear();
        lblSolution_->clear();
        return;
    }
    // The view shows proxy rows, so the index is mapped to the model row first; once sorted, those
    // differ.
    const FailureExplanation e = ExplainFailure(model_->failure(proxy_->mapToSource(index).row()), folders_);
    lblError_->setText(e.error);
    lblReason_->setText(e.reason);
    lblSolution_->setText(e.solution);
}

void frmReport::sortBy(int column)
{
    // Clicking the sorted column again while ascending turns it descending; anything else sorts
    // ascending. From the start (sortColumn_ -1), clicking Name three times gives ascending,
    // descending, ascending.
    sortOrder_ = column == sortColumn_ && sortOrder_ == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    sortColumn_ = column;
    proxy_->sort(column, sortOrder_);
    lvwErrors_->header()->setSortIndicatorShown(true);
    lvwErrors_->header()->setSortIndicator(column, sortOrder_);
}

void frmReport::copyFailures()
{
    // The clipboard gets the model's order, whatever sort the view shows.
    QApplication::clipboard()->setText(model_->asText());
}

} // namespace quelt
