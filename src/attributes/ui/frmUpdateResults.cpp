/*
 * Builds the modal report of a collection run. A form shows the three counters, a tree view over
 * an UpdateRowsItemModel lists result.rows, a legend explains the column abbreviations, and a
 * Close button accepts the dialog. withDocument goes both to the model and to the visibility of
 * the "DC" legend line, so the two agree; rowView() gives callers the view.
 */
#include "attributes/ui/frmUpdateResults.h"

#include "attributes/ui/UpdateRowsItemModel.h"
#include "ui/PlainLabel.h"
#include "ui/WindowPreparation.h"
#include "ui/UserFont.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace quelt {

frmUpdateResults::frmUpdateResults(const CollectionRunResult& result, bool withDocument, const Settings& settings,
                                   QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmUpdateResults"));
    setWindowTitle(QStringLiteral(" Update Results"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* totals = new QFormLayout;
    totals->addRow(QStringLiteral("Total Critical Errors:"),
                   PlainLabel(QString::number(result.criticalErrors), QStringLiteral("lblCritical")));
    totals->addRow(QStringLiteral("Total Partial Updates:"),
                   PlainLabel(QString::number(result.partialUpdates), QStringLiteral("lblPartial")));
    totals->addRow(QStringLiteral("Total Complete Updates:"),
                   PlainLabel(QString::number(result.completeUpdates), QStringLiteral("lblComplete")));
    layout->addLayout(totals);

    lvwResults_ = new QTreeView;
    lvwResults_->setObjectName(QStringLiteral("lvwResults"));
    lvwResults_->setRootIsDecorated(false);
    lvwResults_->setUniformRowHeights(true);
    lvwResults_->setAllColumnsShowFocus(true);
    // The model is parented to the view, so it is deleted along with it.
    lvwResults_->setModel(new UpdateRowsItemModel(result.rows, withDocument, lvwResults_));
    QHeaderView* header = lvwResults_->header();
    // With the last section not stretched, column 1 takes the spare width while column 0 stays
    // user-resizable and every later column fits its contents.
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Interactive);
    header->setSectionResizeMode(1, QHeaderView::Stretch);
    // The loop reads the column count from the model, so it covers however many columns the model
    // reports for withDocument.
    for (int column = 2; column < lvwResults_->model()->columnCount(); ++column)
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    // Column 0 starts 30 average characters wide; with a 7-pixel average that is 210 pixels.
    header->resizeSection(0, fontMetrics().averageCharWidth() * 30);
    MarkUserFont(lvwResults_);
    // Stretch factor 1 gives the list all extra height when the dialog grows.
    layout->addWidget(lvwResults_, 1);

    auto* legend = PlainLabel(QStringLiteral("AT=Attributes  CR=Created  MD=Modified  AC=Accessed"),
                              QStringLiteral("lblLegend"));
    auto* documentLegend = PlainLabel(QStringLiteral("DC=Document"), QStringLiteral("lblLegendDocument"));
    documentLegend->setVisible(withDocument);
    layout->addWidget(legend);
    layout->addWidget(documentLegend);

    auto* buttons = new QDialogButtonBox;
    QPushButton* close = buttons->addButton(QStringLiteral("&Close"), QDialogButtonBox::AcceptRole);
    close->setObjectName(QStringLiteral("cmdClose"));
    close->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    // The starting size is 90 average characters by 25 lines of the dialog's font, for example 630
    // by 400 pixels with 7-pixel characters and 16-pixel lines.
    resize(fontMetrics().averageCharWidth() * 90, fontMetrics().height() * 25);
    PrepareWindow(this, settings);
}

} // namespace quelt
