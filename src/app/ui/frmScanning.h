#pragma once
// The scanning window of scan mode: the folder and item being read and the
// number found, refreshed every DoEventsTimeout while the scan runs; "S&top!"
// and closing the window ask the scan to stop at its next step.

#include <QDialog>

#include <functional>

class QLabel;

namespace quelt {

class ItemList;
struct ScanCounters;
struct Settings;

class frmScanning : public QDialog {
    Q_OBJECT
public:
    /// Shows the scan of `folder` into `tree`, whose counts are in `counters`.
    frmScanning(const QString& folder, const ItemList& tree, const ScanCounters& counters, const Settings& settings,
                QWidget* parent);

    /// Shows the window modally, runs `scan` once it shows, and closes it when
    /// the scan has returned.
    void run(const std::function<void()>& scan);

private:
    void showProgress();

    QString folder_;
    const ItemList& tree_;
    const ScanCounters& counters_;
    int tickMs_;
    QLabel* path_ = nullptr;
    QLabel* item_ = nullptr;
    QLabel* count_ = nullptr;
};

} // namespace quelt
