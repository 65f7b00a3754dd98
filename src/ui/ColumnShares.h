#pragma once
// Columns of a list that share its width in fixed proportions, so no horizontal
// scroll bar appears: applied now and whenever the list's viewport changes its
// width (the window is resized, or the vertical scroll bar comes or goes). The
// last column stretches to the edge. One column may be kept whole: it is never
// narrower than its caption and its widest visible text, and the other columns
// share what is left in their proportions.

#include <QObject>

#include <vector>

class QTreeView;
class QWidget;

namespace quelt {

class ColumnShares : public QObject {
    Q_OBJECT
public:
    static constexpr int NoWholeColumn = -1;
    /// What the other columns' shares are parts of: the list's width, or what
    /// the whole column leaves of it (the last column then takes what they leave).
    enum class ShareOf { Width, RestOfWhole };

    /// Belongs to `view`. `shares[c]` is column c's part of the width.
    ColumnShares(QTreeView* view, std::vector<double> shares, int wholeColumn = NoWholeColumn,
                 ShareOf shareOf = ShareOf::Width);

    void setShares(std::vector<double> shares, int wholeColumn = NoWholeColumn, ShareOf shareOf = ShareOf::Width);
    /// Sets the widths for the viewport's present width.
    void apply();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int wholeColumnWidth() const;

    QTreeView* view_;
    // Kept apart from view_: events still reach the filter while the view is being
    // destroyed, when it can no longer be asked for its viewport.
    QWidget* viewport_;
    std::vector<double> shares_;
    int wholeColumn_;
    ShareOf shareOf_;
};

} // namespace quelt
