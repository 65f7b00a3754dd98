#pragma once
// The renaming report " Renaming Report": the totals of a run and, for each
// failure, the item, its code and when it happened, with a plain-language error,
// reason and solution for the chosen one. Opens collapsed; "More &Details >>"
// shows the failure list and the explanation.

#include "renaming/RenameResult.h"

#include <QAbstractTableModel>
#include <QDialog>

class QGroupBox;
class QLabel;
class QPushButton;
class QSortFilterProxyModel;
class QTreeView;

namespace quelt {

struct Settings;
class ColumnShares;

/// The failures of a run as rows: "Path", "Name", "Error", "Date", "Time".
class FailureListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit FailureListModel(std::vector<RenameFailure> failures, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    const RenameFailure& failure(int row) const { return failures_[std::size_t(row)]; }
    /// The rows as tab-separated lines with a header line (for the clipboard).
    QString asText() const;

private:
    std::vector<RenameFailure> failures_;
};

class frmReport : public QDialog {
    Q_OBJECT
public:
    frmReport(const RenameResult& result, bool folders, const Settings& settings, QWidget* parent = nullptr);

    bool expanded() const { return expanded_; }
    QTreeView* failureView() const { return lvwErrors_; }

private:
    void toggleDetails();
    void showExplanation(const QModelIndex& index);
    void sortBy(int column);
    void copyFailures();

    bool folders_;
    bool expanded_ = false;
    int sortColumn_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    FailureListModel* model_ = nullptr;
    QSortFilterProxyModel* proxy_ = nullptr;
    QGroupBox* fraErrors_ = nullptr;
    QGroupBox* fraDescription_ = nullptr;
    QTreeView* lvwErrors_ = nullptr;
    ColumnShares* columnShares_ = nullptr;
    QPushButton* cmdDetails_ = nullptr;
    QLabel* lblError_ = nullptr;
    QLabel* lblReason_ = nullptr;
    QLabel* lblSolution_ = nullptr;
};

} // namespace quelt
