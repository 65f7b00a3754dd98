#include "ui/ColumnShares.h"

#include <QEvent>
#include <QHeaderView>
#include <QTreeView>

#include <numeric>

namespace quelt {

ColumnShares::ColumnShares(QTreeView* view, std::vector<double> shares, int wholeColumn)
    : QObject(view), view_(view), viewport_(view->viewport()), shares_(std::move(shares)), wholeColumn_(wholeColumn)
{
    view_->header()->setStretchLastSection(true);
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport_->installEventFilter(this);
    apply();
}

void ColumnShares::setShares(std::vector<double> shares, int wholeColumn)
{
    shares_ = std::move(shares);
    wholeColumn_ = wholeColumn;
    apply();
}

int ColumnShares::wholeColumnWidth() const
{
    const QHeaderView* header = view_->header();
    // QTreeView hides the view's public contents hint; it answers for the visible rows.
    const QAbstractItemView* view = view_;
    return std::max({header->sectionSizeHint(wholeColumn_), view->sizeHintForColumn(wholeColumn_),
                     header->minimumSectionSize()});
}

void ColumnShares::apply()
{
    const int width = viewport_->width();
    const int columns = int(shares_.size());
    const bool keepsWhole = wholeColumn_ >= 0 && wholeColumn_ < columns;
    const int whole = keepsWhole ? std::max(int(shares_[std::size_t(wholeColumn_)] * width), wholeColumnWidth()) : 0;
    const double others = std::accumulate(shares_.begin(), shares_.end(), 0.0)
        - (keepsWhole ? shares_[std::size_t(wholeColumn_)] : 0.0);
    const int rest = std::max(0, width - whole);
    // The last column stretches over what the others leave.
    for (int c = 0; c + 1 < columns; ++c) {
        if (c == wholeColumn_)
            view_->setColumnWidth(c, whole);
        else if (keepsWhole)
            view_->setColumnWidth(c, others > 0 ? int(shares_[std::size_t(c)] / others * rest) : 0);
        else
            view_->setColumnWidth(c, int(shares_[std::size_t(c)] * width));
    }
}

bool ColumnShares::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == viewport_ && event->type() == QEvent::Resize)
        apply();
    return QObject::eventFilter(watched, event);
}

} // namespace quelt
