/*
 * Shows the progress of a folder scan in a modal window. run() opens the window with exec(), and a
 * zero-delay timer starts the scan only once that event loop is running. While scan() runs, a
 * ticker calls showProgress every tickMs_ milliseconds; it reads tree_ and counters_ by reference,
 * so both must outlive the window. The ticker can only fire when the scan lets the event loop run.
 * The stop button and any rejection of the window set StopRequested.
 */
#include "app/ui/frmScanning.h"

#include "engine/ScanFolder.h"
#include "base/ItemList.h"
#include "base/Settings.h"
#include "ui/UserFont.h"
#include "ui/WindowPreparation.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace quelt {
namespace {

constexpr int PathMinimumWidth = 360; // px: room for a folder path before it wraps

} // namespace

frmScanning::frmScanning(const QString& folder, const ItemList& tree, const ScanCounters& counters,
                         const Settings& settings, QWidget* parent)
    : QDialog(parent), folder_(folder), tree_(tree), counters_(counters), tickMs_(settings.DoEventsTimeout)
{
    setObjectName(QStringLiteral("frmScanning"));
    setWindowTitle(QStringLiteral(" Scanning..."));
    auto* layout = new QGridLayout(this);
    path_ = new QLabel(folder);
    path_->setObjectName(QStringLiteral("lblPath"));
    item_ = new QLabel;
    item_->setObjectName(QStringLiteral("lblItem"));
    count_ = new QLabel(QStringLiteral("0"));
    count_->setObjectName(QStringLiteral("lblCount"));
    for (QLabel* label : {path_, item_}) {
        label->setTextFormat(Qt::PlainText);
        label->setMinimumWidth(PathMinimumWidth);
        MarkUserFont(label);
    }
    layout->addWidget(new QLabel(QStringLiteral("Path:")), 0, 0);
    layout->addWidget(path_, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("Item:")), 1, 0);
    layout->addWidget(item_, 1, 1);
    layout->addWidget(new QLabel(QStringLiteral("Found:")), 2, 0);
    layout->addWidget(count_, 2, 1);
    auto* stop = new QPushButton(QStringLiteral("S&top!"));
    stop->setObjectName(QStringLiteral("cmdStop"));
    stop->setDefault(true);
    layout->addWidget(stop, 3, 1, Qt::AlignRight);
    connect(stop, &QPushButton::clicked, this, [] { StopRequested = true; });
    connect(this, &QDialog::rejected, this, [] { StopRequested = true; });
    PrepareWindow(this, settings);
}

void frmScanning::showProgress()
{
    const auto& nodes = tree_.nodes();
    if (nodes.size() >= 2) {
        // Uses the last node: its folder goes to the path label and its text to the item label.
        // With fewer than two nodes both labels keep their earlier text: the scanned folder, and
        // an empty item.
        path_->setText(tree_.itemFolder(qsizetype(nodes.size()) - 1));
        item_->setText(nodes.back().text);
    }
    count_->setText(QString::number(counters_.foundItems));
}

void frmScanning::run(const std::function<void()>& scan)
{
    QTimer ticker;
    ticker.setInterval(tickMs_);
    connect(&ticker, &QTimer::timeout, this, &frmScanning::showProgress);
    // The lambda captures ticker and scan by reference. exec() cannot return while this lambda is
    // still on its stack, so both stay alive for the whole scan.
    QTimer::singleShot(0, this, [&] {
        setWindowTitle(QStringLiteral("Scanning ") + folder_ + QStringLiteral("..."));
        ticker.start();
        scan();
        ticker.stop();
        // The window closes only after scan() has returned; that ends exec() and lets run()
        // return.
        accept();
    });
    exec();
}

} // namespace quelt
