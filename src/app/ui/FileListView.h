#pragma once
// The view of list mode's flat file list: a QTreeView whose rows never have
// children and all have the same height. A change of marks or texts over many
// rows (check all, a preview) then needs only a repaint of the rows on screen;
// QTreeView itself would visit every changed row for its heights, children and
// the area to repaint.

#include <QTreeView>

namespace quelt {

class FileListView : public QTreeView {
    Q_OBJECT
public:
    explicit FileListView(QWidget* parent = nullptr);

protected:
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;
};

} // namespace quelt
