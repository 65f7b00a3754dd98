/*
 * Fetches a release-info file from address_ once, after the window first shows, and compares its
 * version with current_. check() starts a GET held in reply_; the reply's signals update the state
 * label, and finished() parses the answer. It then fills the plain-text fields and either asks to
 * open the download address or reports that there is no update. Failures go through fail(), which
 * informs the user and rejects. done() and the destructor both call cancelRequest, which
 * disconnects the reply, so no reply signal reaches a closed window.
 */
#include "app/ui/frmUpdateCheck.h"

#include "base/Settings.h"
#include "base/PromptShortcuts.h"
#include "ui/WindowPreparation.h"

#include <QDesktopServices>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace quelt {

namespace {

const QString Waiting = QStringLiteral("Waiting...");
constexpr int TransferTimeout = 20000; // ms
constexpr int FieldWidthChars = 44;

} // namespace

frmUpdateCheck::frmUpdateCheck(const Settings& settings, UserPrompt& prompt, QWidget* parent)
    : QDialog(parent), prompt_(prompt),
      address_(settings.UpdateURL.trimmed().isEmpty() ? DefaultUpdateURL : settings.UpdateURL.trimmed()),
      current_(CurrentVersion(ProgramTitle)), network_(new QNetworkAccessManager(this))
{
    setObjectName(QStringLiteral("frmUpdateCheck"));
    setWindowTitle(QStringLiteral("Check for new version..."));
    // This is the default opener; setUrlOpener replaces it, and finished() calls it only when the
    // user agrees to download.
    openUrl_ = [](const QUrl& url) { return QDesktopServices::openUrl(url); };

    const auto field = [this](const char* name) {
        auto* label = new QLabel(Waiting);
        label->setObjectName(QString::fromLatin1(name));
        // The texts come from the network: shown as they are, never read as markup
        // (which would show links and formatting and load the images it names).
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // Each field is at least 44 average character widths wide; long text wraps instead of
        // widening the window.
        label->setMinimumWidth(fontMetrics().averageCharWidth() * FieldWidthChars);
        return label;
    };
    lblVersion_ = field("lblVersion");
    lblDate_ = field("lblDate");
    lblSize_ = field("lblSize");
    lblChanges_ = field("lblChanges");
    lblChanges_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblChanges_->setMinimumHeight(fontMetrics().lineSpacing() * 4);

    auto* info = new QGroupBox(QStringLiteral(" Latest Version Information "));
    auto* grid = new QGridLayout(info);
    const std::pair<const char*, QLabel*> rows[] = {
        {"Version:", lblVersion_}, {"Release Date:", lblDate_}, {"Size:", lblSize_}, {"Changes:", lblChanges_}};
    int row = 0;
    for (const auto& [caption, label] : rows) {
        grid->addWidget(new QLabel(QString::fromLatin1(caption)), row, 0, Qt::AlignTop);
        grid->addWidget(label, row++, 1);
    }
    grid->setColumnStretch(1, 1);
    // Only row 3, the changes row, takes the extra height when the window grows.
    grid->setRowStretch(3, 1);

    auto* status = new QGroupBox(QStringLiteral(" Connection Status "));
    auto* statusLayout = new QHBoxLayout(status);
    lblState_ = new QLabel(QStringLiteral("Disconnected..."));
    lblState_->setObjectName(QStringLiteral("lblState"));
    statusLayout->addWidget(new QLabel(QStringLiteral("Current State:")));
    statusLayout->addWidget(lblState_, 1);

    auto* close = new QPushButton(QStringLiteral("&Close"));
    close->setObjectName(QStringLiteral("cmdClose"));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(info, 1);
    layout->addWidget(status);
    layout->addLayout(buttons);
    PrepareWindow(this, settings);
}

frmUpdateCheck::~frmUpdateCheck()
{
    cancelRequest();
}

void frmUpdateCheck::setUrlOpener(UrlOpener opener)
{
    openUrl_ = std::move(opener);
}

QString frmUpdateCheck::stateText() const
{
    return lblState_->text();
}

void frmUpdateCheck::setState(const QString& text)
{
    lblState_->setText(text);
}

void frmUpdateCheck::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // started_ makes the check run on the first show only; showing the window again does not start
    // another request.
    if (!started_) {
        started_ = true;
        // After the window is on screen, so its state texts can be seen.
        QTimer::singleShot(0, this, &frmUpdateCheck::check);
    }
}

void frmUpdateCheck::check()
{
    setState(QStringLiteral("Connecting..."));
    // Drops any earlier reply first, so at most one request is in flight and an old reply's
    // finished signal cannot reach finished().
    cancelRequest();
    QNetworkRequest request(address_);
    request.setTransferTimeout(TransferTimeout);
    // Redirects are followed, except from HTTPS to HTTP.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    reply_ = network_->get(request);
    setState(QStringLiteral("Requesting..."));
    connect(reply_, &QNetworkReply::metaDataChanged, this, [this] { setState(QStringLiteral("Connected...")); });
    connect(reply_, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64) {
        setState(QStringLiteral("Receiving data..."));
        // A release file is one short line; anything longer is not one.
        if (received > MaxReleaseInfoBytes && reply_)
            reply_->abort();
    });
    connect(reply_, &QNetworkReply::finished, this, &frmUpdateCheck::finished);
}

void frmUpdateCheck::cancelRequest()
{
    if (!reply_)
        return;
    QNetworkReply* reply = reply_;
    reply_ = nullptr;
    // Disconnects before abort() so that the finished signal which abort() emits never reaches
    // finished(). deleteLater is used because this may run inside one of the reply's own signals.
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
}

void frmUpdateCheck::finished()
{
    QNetworkReply* reply = reply_;
    if (!reply)
        return;
    // Clears reply_ before anything else, so the later cancelRequest call in fail() finds nothing
    // to do; the reply is already scheduled for deletion.
    reply_ = nullptr;
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A status of 0 (no HTTP status, as with a non-HTTP address) counts as success. Any other
    // status besides 200, such as 404, counts as failure.
    const bool failed = reply->error() != QNetworkReply::NoError || (status != 0 && status != 200);
    // Reads one byte past the limit, so the parser gets more than MaxReleaseInfoBytes whenever the
    // body is longer.
    const QByteArray answer = failed ? QByteArray() : reply->read(MaxReleaseInfoBytes + 1);
    const std::optional<ReleaseInfo> info = failed ? std::nullopt : ParseReleaseInfo(answer);
    if (!info) {
        setState(QStringLiteral("Error..."));
        fail();
        return;
    }
    lblVersion_->setText(info->version);
    lblSize_->setText(info->size);
    lblDate_->setText(info->date);
    lblChanges_->setText(info->changes);
    downloadUrl_ = info->downloadUrl;
    setState(QStringLiteral("Completed..."));

    // Only a strictly newer version offers the download; an equal or older one gets the "no
    // updates" message.
    if (CompareVersions(info->version, current_) > 0) {
        if (AskYesNo(prompt_, QStringLiteral("Newer version detected. Would you like to download it now?"),
                     QStringLiteral("New Version")))
            openUrl_(QUrl(downloadUrl_));
    } else {
        Inform(prompt_, QStringLiteral("Latest version already installed!"), QStringLiteral("No Updates"));
    }
}

void frmUpdateCheck::fail()
{
    cancelRequest();
    Inform(prompt_,
           QStringLiteral("Unable to retrieve release information!\r\n\r\nSite could not be contacted. "
                          "Please check your internet\r\nconnection state and then try again... "),
           QStringLiteral("Error!"), PromptIcon::Error);
    // reject() leads to done(), whose cancelRequest call then finds reply_ already cleared.
    reject();
}

// Every way of closing, whether the Close button, Escape, fail() or accept, passes through here.
void frmUpdateCheck::done(int result)
{
    // Closing always cancels a running request.
    cancelRequest();
    QDialog::done(result);
    // The window the check was opened from takes the keyboard back: after the
    // error box nothing else is active, and its shortcuts would wait for a click.
    if (QWidget* opener = parentWidget(); opener && opener->window()->isVisible())
        opener->window()->activateWindow();
}

} // namespace quelt
