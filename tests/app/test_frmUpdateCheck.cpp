#include "app/ui/frmUpdateCheck.h"

#include "base/Settings.h"
#include "base/UserPrompt.h"
#include "ui/MessageBoxPrompt.h"
#include "ui/KitTestSupport.h"

#include <QFile>
#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QVBoxLayout>
#include <QTemporaryDir>
#include <QTcpServer>
#include <QTcpSocket>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quelt;
using quelt::test::ActOnWindowLater;
using quelt::test::WaitFor;

namespace {

// Serves one fixed answer to every GET on 127.0.0.1; nothing reaches the internet.
class ReleaseServer {
public:
    // Starts listening at construction on a port the system picks. A failed listen is recorded as
    // a test failure, but the object is still built.
    explicit ReleaseServer(QByteArray body, QByteArray status = "200 OK")
        : body_(std::move(body)), status_(std::move(status))
    {
        EXPECT_TRUE(server_.listen(QHostAddress::LocalHost));
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            // Takes every queued connection in one pass, since several may be pending by the time
            // the signal is handled.
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // Bytes from every socket add up in request_, so request() shows all that
                    // clients sent. No answer is written until a blank line ends the header block.
                    request_ += socket->readAll();
                    if (!request_.contains("\r\n\r\n"))
                        return;
                    // Content-Length comes from the body, so an empty body is sent with a length
                    // of 0. Connection: close tells the client that the socket ends after the
                    // body.
                    socket->write("HTTP/1.1 " + status_ + "\r\nContent-Type: text/plain\r\nContent-Length: "
                                  + QByteArray::number(body_.size()) + "\r\nConnection: close\r\n\r\n" + body_);
                    socket->disconnectFromHost();
                });
                // The socket deletes itself on disconnect. Because the socket is also the context
                // of its readyRead slot, that connection goes away with it.
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/release.txt").arg(server_.serverPort()); }
    const QByteArray& request() const { return request_; }

private:
    QTcpServer server_;
    QByteArray body_;
    QByteArray status_;
    QByteArray request_;
};

// Builds one release line with pipe-separated fields in this order: marker, version, size, date,
// download address, and the changes joined by semicolons.
QByteArray Release(const char* version)
{
    return QByteArray("Quelt_Release_Info|") + version + "|1.4 MB|2026-12-01|https://quelt.org/quelt.deb|Faster previews;Fixes\r\n";
}

class UpdateCheckTest : public quelt::test::KitTest {
protected:
    // Destroys the window before the base teardown runs, instead of leaving it to member
    // destruction afterwards.
    void TearDown() override
    {
        window.reset();
        KitTest::TearDown();
    }
    void run(const QString& url)
    {
        // The address has to be in settings before the window is built from them.
        settings.UpdateURL = url;
        window = std::make_unique<frmUpdateCheck>(settings, prompt);
        // Records each address and reports success, so no browser is started.
        window->setUrlOpener([this](const QUrl& address) {
            opened << address;
            return true;
        });
        window->show();
        // Waits up to ten seconds for the first prompt. On a timeout, the failure message carries
        // the window's state text.
        ASSERT_TRUE(WaitFor([this] { return !prompt.asked.empty(); }, 10000)) << window->stateText().toStdString();
    }
    // Finds a QLabel child by its object name and returns its text.
    QString field(const char* name) const { return window->findChild<QLabel*>(QString::fromLatin1(name))->text(); }

    Settings settings;
    ScriptedPrompt prompt;
    QList<QUrl> opened;
    std::unique_ptr<frmUpdateCheck> window;
};

TEST_F(UpdateCheckTest, ANewerVersionOffersTheDownload)
{
    ReleaseServer server(Release("1.7.5"));
    // The single scripted Yes answers the download question, so the opener receives the address
    // from the release line.
    prompt = ScriptedPrompt({PromptAnswer::Yes});
    run(server.url());
    // The request line must name the path of the configured address.
    EXPECT_TRUE(server.request().startsWith("GET /release.txt "));
    ASSERT_EQ(prompt.asked.size(), 1u);
    EXPECT_EQ(prompt.asked[0].text, QStringLiteral("Newer version detected. Would you like to download it now?"));
    EXPECT_EQ(prompt.asked[0].caption, QStringLiteral("New Version"));
    EXPECT_EQ(prompt.asked[0].buttons, PromptButtons::YesNo);
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("https://quelt.org/quelt.deb"))});
    EXPECT_EQ(window->stateText(), QStringLiteral("Completed..."));
    EXPECT_EQ(field("lblVersion"), QStringLiteral("1.7.5"));
    EXPECT_EQ(field("lblSize"), QStringLiteral("1.4 MB"));
    EXPECT_EQ(field("lblDate"), QStringLiteral("2026-12-01"));
    // Each semicolon-separated entry of the changes becomes one line of the label.
    EXPECT_EQ(field("lblChanges"), QStringLiteral("Faster previews\nFixes"));
    // After a successful check the window stays open, while the error cases below hide it.
    EXPECT_TRUE(window->isVisible());
}

TEST_F(UpdateCheckTest, NoAnswerToTheOfferOpensNothing)
{
    ReleaseServer server(Release("1.7.5"));
    prompt = ScriptedPrompt({PromptAnswer::No});
    run(server.url());
    EXPECT_TRUE(opened.isEmpty());
}

// Versions compare field by field: 1.10 is newer than 1.7.4.
TEST_F(UpdateCheckTest, VersionTenIsNewerThanSeven)
{
    // The release line carries a version with a second field of 10.
    ReleaseServer server(Release("1.10"));
    prompt = ScriptedPrompt({PromptAnswer::No});
    run(server.url());
    EXPECT_EQ(prompt.asked[0].caption, QStringLiteral("New Version"));
}

TEST_F(UpdateCheckTest, TheSameVersionIsReportedAsInstalled)
{
    // QUELT_VERSION is the program's own version, so the versions are equal. No answers are
    // scripted, because the information box needs none.
    ReleaseServer server(Release(QUELT_VERSION));
    run(server.url());
    ASSERT_EQ(prompt.asked.size(), 1u);
    EXPECT_EQ(prompt.asked[0].text, QStringLiteral("Latest version already installed!"));
    EXPECT_EQ(prompt.asked[0].caption, QStringLiteral("No Updates"));
    EXPECT_EQ(prompt.asked[0].icon, PromptIcon::Information);
    EXPECT_TRUE(opened.isEmpty());
}

// Every text of the answer is shown as it stands: markup shows as its characters,
// and nothing it names is loaded (an image of /dev/zero would allocate without
// end, a named pipe would block the window: the pipe stands for both here).
TEST_F(UpdateCheckTest, TextsFromTheNetworkArePlainAndLoadNothing)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QByteArray pipe = QFile::encodeName(folder.filePath(QStringLiteral("pipe")));
    // A named pipe blocks anyone who opens it for reading until a writer appears, so any label
    // that tried to load it would hang or be seen by the watcher.
    ASSERT_EQ(::mkfifo(pipe.constData(), 0600), 0);
    // Watches for a reader of the pipe; one that shows up is let go at once.
    std::atomic<bool> opened{false};
    std::atomic<bool> stop{false};
    std::thread watcher([&] {
        while (!stop) {
            // Under POSIX, a non-blocking write open of a FIFO fails while no reader holds it, so
            // a successful open means that something opened the pipe to read.
            const int fd = ::open(pipe.constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                opened = true;
                ::close(fd);
            }
            // Polls every 20 ms until told to stop.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    const QByteArray version = "<b>1.7.5</b>";
    const QByteArray size = "<i>1.4 MB</i>";
    const QByteArray date = "<a href=\"https://elsewhere.example/\">today</a>";
    // The semicolon splits the changes into two lines, and the first one names the pipe as an
    // image source.
    const QByteArray changes = "<img src=\"" + pipe + "\">;<h1>big</h1>";
    ReleaseServer server("Quelt_Release_Info|" + version + "|" + size + "|" + date + "|https://quelt.org/q.deb|" + changes);
    run(server.url());
    (void)window->grab(); // lays out and paints every label
    // Stopping only after the paint means that any load attempt would have happened while the
    // watcher was still polling.
    stop = true;
    watcher.join();
    EXPECT_FALSE(opened);
    EXPECT_EQ(field("lblVersion"), QString::fromUtf8(version));
    EXPECT_EQ(field("lblSize"), QString::fromUtf8(size));
    EXPECT_EQ(field("lblDate"), QString::fromUtf8(date));
    EXPECT_EQ(field("lblChanges"), QStringLiteral("<img src=\"%1\">\n<h1>big</h1>").arg(QString::fromUtf8(pipe)));
    for (const char* name : {"lblVersion", "lblSize", "lblDate", "lblChanges"}) {
        const auto* label = window->findChild<QLabel*>(QString::fromLatin1(name));
        // PlainText shows markup as characters. With external links off, an anchor in a label
        // cannot open a browser.
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << name;
        EXPECT_FALSE(label->openExternalLinks()) << name;
    }
}

// One answer that must be refused; name becomes the test's suffix and its printed form.
struct ErrorCase {
    const char* name;
    QByteArray body;
    QByteArray status;
};

// Lets gtest print a case by its name instead of dumping the bytes of its members.
void PrintTo(const ErrorCase& c, std::ostream* out) { *out << c.name; }

class UpdateCheckErrors : public UpdateCheckTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(UpdateCheckErrors, AreReportedAndCloseTheWindow)
{
    ReleaseServer server(GetParam().body, GetParam().status);
    run(server.url());
    ASSERT_EQ(prompt.asked.size(), 1u);
    // The fixed heading is followed by a blank line and whatever detail the window adds.
    EXPECT_TRUE(prompt.asked[0].text.startsWith(QStringLiteral("Unable to retrieve release information!\r\n\r\n")));
    EXPECT_EQ(prompt.asked[0].caption, QStringLiteral("Error!"));
    EXPECT_EQ(prompt.asked[0].icon, PromptIcon::Error);
    // An error hides the window, while a successful check leaves it shown.
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(opened.isEmpty());
}

// NotFound sends a well-formed release line with a 404 status, so the status alone has to cause
// the error. Empty gets a Content-Length of 0.
INSTANTIATE_TEST_SUITE_P(
    Answers, UpdateCheckErrors,
    ::testing::Values(ErrorCase{"WrongMarker", "Other_Info|9.9|1 MB|today|https://x/|none", "200 OK"},
                      ErrorCase{"Empty", "", "200 OK"},
                      ErrorCase{"NotFound", Release("9.9"), "404 Not Found"},
                      ErrorCase{"HtmlPage", "<html><body>moved</body></html>", "200 OK"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UpdateCheckTest, ARefusedConnectionIsAnError)
{
    quint16 port = 0;
    {
        QTcpServer closed;
        ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
        port = closed.serverPort();
    }
    run(QStringLiteral("http://127.0.0.1:%1/release.txt").arg(port));
    ASSERT_EQ(prompt.asked.size(), 1u);
    EXPECT_EQ(prompt.asked[0].caption, QStringLiteral("Error!"));
    EXPECT_FALSE(window->isVisible());
}

TEST_F(UpdateCheckTest, ClosingWhileTheRequestRunsCancelsIt)
{
    // A server that never answers.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    // The window is built by hand instead of through run, so the test neither waits for a prompt
    // nor installs an opener.
    settings.UpdateURL = QStringLiteral("http://127.0.0.1:%1/release.txt").arg(silent.serverPort());
    window = std::make_unique<frmUpdateCheck>(settings, prompt);
    window->show();
    // Leaving the initial state text shows that the request has started.
    ASSERT_TRUE(WaitFor([this] { return window->stateText() != QStringLiteral("Disconnected..."); }));
    window->reject();
    // Gives any late reply or error 50 ms to arrive. Cancelling must leave no prompt and the
    // labels at their initial text.
    QTest::qWait(50);
    EXPECT_TRUE(prompt.asked.empty());
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("lblVersion"))->text(), QStringLiteral("Waiting..."));
}

// After the error box the window the check was opened from has the keyboard
// again (the main window's shortcuts work without a click), with the boxes of
// the program's own prompt.
TEST_F(UpdateCheckTest, TheOpeningWindowGetsTheKeyboardBackAfterTheErrorBox)
{
    quint16 port = 0;
    {
        QTcpServer closed;
        ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
        port = closed.serverPort();
    }
    QWidget main;
    auto* edit = new QLineEdit(&main);
    (new QVBoxLayout(&main))->addWidget(edit);
    main.show();
    main.activateWindow();
    edit->setFocus();
    ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == &main; }));

    // Uses the program's real message boxes instead of the scripted prompt.
    MessageBoxPrompt boxes;
    settings.UpdateURL = QStringLiteral("http://127.0.0.1:%1/release.txt").arg(port);
    bool boxShown = false;
    // exec() blocks, so a click on the box's first button is scheduled beforehand. boxShown is set
    // once the box is found, within ten seconds.
    ActOnWindowLater<QMessageBox>([](QMessageBox* box) { box->buttons().front()->click(); }, boxShown, 10000);
    // Runs modally with the main window as parent.
    frmUpdateCheck(settings, boxes, &main).exec();
    EXPECT_TRUE(boxShown);
    EXPECT_TRUE(WaitFor([&] { return QApplication::activeWindow() == &main; }))
        << (QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className() : "no window");
    // Focus must come back to the same edit, not only to its window.
    EXPECT_EQ(QApplication::focusWidget(), edit);
}

} // namespace
