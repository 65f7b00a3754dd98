#pragma once
// The report of a collection run, " Update Results": the three counters and one
// row per item with its O/X marks.

#include "attributes/CollectionAttributes.h"

#include <QDialog>

class QTreeView;

namespace quelt {

struct Settings;

class frmUpdateResults : public QDialog {
    Q_OBJECT
public:
    frmUpdateResults(const CollectionRunResult& result, bool withDocument, const Settings& settings,
                     QWidget* parent = nullptr);
    QTreeView* rowView() const { return lvwResults_; }

private:
    QTreeView* lvwResults_;
};

} // namespace quelt
