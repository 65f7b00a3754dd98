/*
 * Sets a tree view's column widths from proportions of its viewport width, and sets them again
 * through an event filter on every viewport resize. apply computes the width each column wants and
 * raises the whole column to its content width and the last column to the header's default section
 * size. It then scales the remaining columns down when they do not fit. The last column is never
 * sized here; the header stretches it over what is left.
 */
#include "ui/ColumnShares.h"

#include <QEvent>
#include <QHeaderView>
#include <QTreeView>

#include <algorithm>


namespace quelt {

ColumnShares::ColumnShares(QTreeView* view, std::vector<double> shares, int wholeColumn, ShareOf shareOf)
    : QObject(view), view_(view), viewport_(view->viewport()), shares_(std::move(shares)), wholeColumn_(wholeColumn),
      shareOf_(shareOf)
{
    view_->header()->setStretchLastSection(true);
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport_->installEventFilter(this);
    apply();
}

void ColumnShares::setShares(std::vector<double> shares, int wholeColumn, ShareOf shareOf)
{
    shares_ = std::move(shares);
    wholeColumn_ = wholeColumn;
    shareOf_ = shareOf;
    apply();
}

int ColumnShares::wholeColumnWidth() const
{
    const QHeaderView* header = view_->header();
    // QTreeView hides the view's public contents hint; it answers for the visible rows.
    const QAbstractItemView* view = view_;
    // The largest of the caption's hint, the widest visible content and the header's minimum
    // section size.
    return std::max({header->sectionSizeHint(wholeColumn_), view->sizeHintForColumn(wholeColumn_),
                     header->minimumSectionSize()});
}

void ColumnShares::apply()
{
    const int width = viewport_->width();
    const int columns = int(shares_.size());
    if (columns == 0)
        return;
    const std::size_t last = std::size_t(columns - 1);
    // The header never makes its stretched last section narrower than the default size.
    const int lastMinimum = view_->header()->defaultSectionSize();
    const bool keepsWhole = wholeColumn_ >= 0 && wholeColumn_ < columns;
    std::vector<double> wanted(shares_.size());
    for (std::size_t c = 0; c < shares_.size(); ++c)
        wanted[c] = shares_[c] * width;
    if (keepsWhole)
        wanted[std::size_t(wholeColumn_)] = std::max(wanted[std::size_t(wholeColumn_)], double(wholeColumnWidth()));
    wanted[last] = std::max(wanted[last], double(lastMinimum));
    // Example with RestOfWhole: width 600, shares {0.2, 0.3, 0.5} and whole column 0 needing 200
    // leave a rest of 400, so column 1 wants 120 and column 2 wants 200 before the last column's
    // minimum applies.
    if (keepsWhole && shareOf_ == ShareOf::RestOfWhole) {
        const double rest = std::max(0.0, width - wanted[std::size_t(wholeColumn_)]);
        for (std::size_t c = 0; c < shares_.size(); ++c)
            if (int(c) != wholeColumn_)
                wanted[c] = shares_[c] * rest;
        wanted[last] = std::max(wanted[last], double(lastMinimum));
    }
    // What the whole column and the last one need comes first; the others share the rest.
    const double fixed = (keepsWhole ? wanted[std::size_t(wholeColumn_)] : 0.0)
        + (wholeColumn_ == int(last) ? 0.0 : wanted[last]);
    double shared = 0;
    for (std::size_t c = 0; c < last; ++c)
        if (int(c) != wholeColumn_)
            shared += wanted[c];
    const double room = std::max(0.0, width - fixed);
    // Example: width 500 with 300 fixed leaves room 200; if the other columns want 300, the scale
    // is 2/3 and a column wanting 150 gets 100. Scaling only ever shrinks.
    const double scale = shared > room && shared > 0 ? room / shared : 1.0;
    // The last column stretches over what the others leave.
    for (std::size_t c = 0; c < last; ++c)
        view_->setColumnWidth(int(c), int(int(c) == wholeColumn_ ? wanted[c] : wanted[c] * scale));
}

bool ColumnShares::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == viewport_ && event->type() == QEvent::Resize)
        apply();
    return QObject::eventFilter(watched, event);
}

} // namespace quelt
