#pragma once
// Helpers of the window-kit tests: a fixture that fails a test on any Qt warning,
// waiting for a condition while events run, and acting on a modal box from a
// zero-delay timer.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <ostream>

/// Shows texts as text in test failures (defined once for every test header that offers it).
#ifndef QUELT_TEST_PRINT_QSTRING
#define QUELT_TEST_PRINT_QSTRING
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
#endif

namespace quelt::test {

/// Records Qt's warnings, criticals and fatals while it lives, except the
/// offscreen platform's notes on window-manager calls it leaves out ("This
/// plugin does not support raise()").
class QtWarningRecorder {
public:
    QtWarningRecorder() { previous_ = qInstallMessageHandler(&Record); }
    ~QtWarningRecorder() { qInstallMessageHandler(previous_); }
    QtWarningRecorder(const QtWarningRecorder&) = delete;
    QtWarningRecorder& operator=(const QtWarningRecorder&) = delete;

    static QStringList& warnings()
    {
        static QStringList recorded;
        return recorded;
    }

private:
    static void Record(QtMsgType type, const QMessageLogContext&, const QString& message)
    {
        if (type == QtDebugMsg || type == QtInfoMsg)
            return;
        if (message.startsWith(QLatin1String("This plugin does not support")))
            return;
        warnings() << message;
    }

    QtMessageHandler previous_ = nullptr;
};

/// Fails the test on any Qt warning and closes the windows a test left open.
class KitTest : public ::testing::Test {
protected:
    void SetUp() override { QtWarningRecorder::warnings().clear(); }
    void TearDown() override
    {
        QApplication::closeAllWindows();
        EXPECT_TRUE(QtWarningRecorder::warnings().isEmpty())
            << QtWarningRecorder::warnings().join(u'\n').toStdString();
    }

private:
    QtWarningRecorder recorder_;
};

/// Runs events until `condition` holds or `timeoutMs` passed; returns the condition.
inline bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 5000)
{
    const QDeadlineTimer deadline(timeoutMs, Qt::PreciseTimer);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(2);
    }
    return true;
}

/// Calls `act` on the first visible top-level widget of type T from the event
/// loop, as soon as one appears (a modal box shown by the code under test); after
/// `timeoutMs` without one it gives up and `found` stays false.
template <class T>
void ActOnWindowLater(std::function<void(T*)> act, bool& found, int timeoutMs = 5000)
{
    found = false;
    auto* timer = new QTimer;
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, [timer, act = std::move(act), &found, timeoutMs, deadline = QDeadlineTimer(timeoutMs)] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* window = qobject_cast<T*>(widget); window && window->isVisible()) {
                found = true;
                timer->stop();
                timer->deleteLater();
                act(window);
                // A window the action failed to close would block the test for good.
                QTimer::singleShot(timeoutMs, window, [window] {
                    if (window->isVisible()) {
                        ADD_FAILURE() << "the window is still open after the test acted on it";
                        window->hide();
                    }
                });
                return;
            }
        if (deadline.hasExpired()) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

} // namespace quelt::test
