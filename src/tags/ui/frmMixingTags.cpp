/*
 * Runs a supplied mixing function once, behind a modal window that closes itself when the function
 * returns. showEvent schedules runMix on a zero-delay timer, so the window is painted before any
 * work starts. runMix hands the function a ProgressMeter whose sink processes pending non-input
 * events, which keeps the window drawn. Until finished_ is set, closeEvent and reject refuse to
 * close, so the close box and Escape do nothing while it mixes.
 */
#include "tags/ui/frmMixingTags.h"

#include "base/Progress.h"
#include "base/Settings.h"
#include "ui/BusyPointer.h"
#include "ui/PlainLabel.h"
#include "ui/WindowPreparation.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace quelt {
namespace {

// Yields to the event loop so the window is drawn and stays drawn while it mixes.
class DrawingSink : public ProgressSink {
public:
    // Excluding user input keeps clicks and keys out while the mixing yields, yet paint events
    // still run.
    void yield() override { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }
};

QIcon HourglassIcon(const QStyle* style)
{
    // Theme names are tried in order and the first non-null icon wins; a theme with none of them
    // falls back to the style's information icon.
    for (const char* name : {"hourglass", "process-working", "appointment-soon"}) {
        const QIcon icon = QIcon::fromTheme(QString::fromLatin1(name));
        if (!icon.isNull())
            return icon;
    }
    return style->standardIcon(QStyle::SP_MessageBoxInformation);
}

} // namespace

frmMixingTags::frmMixingTags(std::function<void(ProgressMeter&)> mix, const Settings& settings, QWidget* parent)
    : QDialog(parent), mix_(std::move(mix)), doEventsTimeout_(settings.DoEventsTimeout)
{
    setObjectName(QStringLiteral("frmMixingTags"));
    setWindowTitle(QStringLiteral("Mixing tags, please wait..."));
    setModal(true);
    // No close button: the window closes itself when the mixing is done.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    auto* layout = new QHBoxLayout(this);
    auto* picture = new QLabel;
    picture->setObjectName(QStringLiteral("imgHourglass"));
    const int side = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    picture->setPixmap(HourglassIcon(style()).pixmap(side, side));
    picture->setAlignment(Qt::AlignTop);
    layout->addWidget(picture);
    auto* texts = new QVBoxLayout;
    texts->addWidget(PlainLabel(QStringLiteral("Please wait while the selected tags are being mixed..."),
                                QStringLiteral("lblWait")));
    QLabel* note = PlainLabel(QStringLiteral("NOTE: The process may tak a few seconds, depends on your computer speed."),
                              QStringLiteral("lblNote"));
    note->setWordWrap(true);
    texts->addWidget(note);
    layout->addLayout(texts, 1);
    PrepareWindow(this, settings);
    CentreOnParentWhenShown(this);
}

frmMixingTags::~frmMixingTags() = default;

void frmMixingTags::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (started_)
        return;
    started_ = true;
    // The zero-delay timer returns to the event loop first, so the window is painted before the
    // mix begins; started_ stops a second show from running the mix again.
    QTimer::singleShot(0, this, &frmMixingTags::runMix);
}

void frmMixingTags::runMix()
{
    {
        // The inner scope destroys the busy pointer, sink and meter before accept, so the pointer
        // is restored before the window goes.
        const BusyPointer busy;
        DrawingSink sink;
        ProgressMeter meter(sink, doEventsTimeout_);
        // One yield before the mix lets the window finish drawing before the first piece of work.
        meter.yield();
        mix_(meter);
    }
    // Set before accept so that, from here on, closeEvent and reject let the window close.
    finished_ = true;
    accept();
}

void frmMixingTags::closeEvent(QCloseEvent* event)
{
    if (!finished_) {
        // Ignoring the event keeps the window open while the mix is still running.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void frmMixingTags::reject()
{
    // Escape reaches this override; while mixing it returns without closing.
    if (finished_)
        QDialog::reject();
}

} // namespace quelt
