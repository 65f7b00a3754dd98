#pragma once
// "Check for new version...": fetches the release information file with one GET
// request when the window is shown, shows its fields and the state of the
// transfer, and offers the download when the offered version is newer (versions
// compared field by field). A failed request, an empty answer or one without the
// marker is reported and closes the window.

#include "app/UpdateCheck.h"

#include <QDialog>
#include <QPointer>
#include <QUrl>

#include <functional>

class QLabel;
class QNetworkAccessManager;
class QNetworkReply;

namespace quelt {

struct Settings;
class UserPrompt;

class frmUpdateCheck : public QDialog {
    Q_OBJECT
public:
    /// Opens addresses (the download) with the user's default application.
    using UrlOpener = std::function<bool(const QUrl& url)>;

    frmUpdateCheck(const Settings& settings, UserPrompt& prompt, QWidget* parent = nullptr);
    ~frmUpdateCheck() override;
    void setUrlOpener(UrlOpener opener);

    /// The state text under " Connection Status ".
    QString stateText() const;
    /// The download address of the last good answer.
    QString downloadUrl() const { return downloadUrl_; }

    /// Cancels any request and starts a new one (done when the window is shown).
    void check();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void setState(const QString& text);
    void finished();
    void fail();
    void cancelRequest();

    UserPrompt& prompt_;
    QUrl address_;
    QString current_;
    UrlOpener openUrl_;
    QNetworkAccessManager* network_;
    QPointer<QNetworkReply> reply_;
    bool started_ = false;
    QString downloadUrl_;
    QLabel *lblVersion_, *lblDate_, *lblSize_, *lblChanges_, *lblState_;
};

} // namespace quelt
