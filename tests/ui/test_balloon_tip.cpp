/*
 * Checks the balloon tip in two layers. BalloonTipHtml alone is rendered through a QTextDocument
 * to confirm a bold title and literal body text. A fixture with a shown owner widget then drives a
 * BalloonTip through its show delay, keep time, owner events and placement on screen. The
 * fixture's send helper builds the mouse, wheel, key or plain event for a type and delivers it
 * synchronously to the owner, so the tip's reaction can be checked on the next line. Timings are
 * checked only as lower bounds, because WaitFor polls and a busy machine can only make things
 * later.
 */
#include "ui/BalloonTip.h"
#include "ui/KitTestSupport.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <memory>
#include <QScreen>
#include <QTextBlock>
#include <QTextDocument>

using namespace quelt;
using quelt::test::WaitFor;

namespace {

const QString Title = QStringLiteral("Rule Details:");
// The details mix CR LF pairs, markup-like text and runs of spaces, so the rendered plain text
// matches only if BalloonTipHtml escapes the markup and keeps the breaks and spacing.
const QString Details = QStringLiteral(
    "Category: Text\r\nRule: Set word separators\r\n\r\nParameters:\r\n    Characters= _,.;()[]-=+@\r\n"
    "    Find What=<b>&amp;\r\n\r\nComment: a <comment>");

TEST(BalloonTipText, TitleIsBoldAndTheTextIsKeptLiterally)
{
    QTextDocument document;
    document.setHtml(BalloonTipHtml(Title, Details));
    QString shown = document.toPlainText();
    // QTextDocument returns the HTML line breaks as U+2028 line separators; mapping them to '\n'
    // lets the comparison use ordinary newlines.
    shown.replace(QChar::LineSeparator, u'\n');
    QString expected = Details;
    // Each CR LF must give exactly one line break, so the expected body is the source with CR LF
    // folded to LF, placed after the title and one newline.
    expected.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    EXPECT_EQ(shown, Title + u'\n' + expected);

    // Title and body come back in the first block, split by line separators rather than
    // paragraphs, so that block's fragments show which runs are bold.
    const QTextBlock block = document.begin();
    bool titleBold = false;
    bool textBold = false;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        // A fragment that starts with the title sets titleBold; any other bold fragment sets
        // textBold, which must stay false.
        const bool bold = fragment.charFormat().fontWeight() >= QFont::Bold;
        (fragment.text().startsWith(Title) ? titleBold : textBold) |= bold;
    }
    EXPECT_TRUE(titleBold);
    EXPECT_FALSE(textBold);
}

TEST(BalloonTipText, LoneCarriageReturnsAndLineFeedsBreakLinesToo)
{
    QTextDocument document;
    // A lone CR and a lone LF must each give one break, neither dropped nor doubled.
    document.setHtml(BalloonTipHtml(Title, QStringLiteral("a\rb\nc")));
    QString shown = document.toPlainText();
    shown.replace(QChar::LineSeparator, u'\n');
    EXPECT_EQ(shown, QStringLiteral("Rule Details:\na\nb\nc"));
}

class BalloonTipTest : public quelt::test::KitTest {
protected:
    BalloonTipTest()
    {
        owner.resize(300, 200);
        owner.show();
        // The tip is a child of owner, so it is deleted with the owner and the fixture never
        // deletes it.
        tip = new BalloonTip(&owner, Title);
    }

    QPoint center() const { return owner.mapToGlobal(owner.rect().center()); }

    void send(QEvent::Type type)
    {
        const QPointF local = owner.rect().center();
        const QPointF global = owner.mapToGlobal(local);
        // Moves carry no button; a press carries the left button as both the button and the held
        // buttons.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        std::unique_ptr<QEvent> event;
        switch (type) {
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
            event = std::make_unique<QMouseEvent>(type, local, global, button, button, Qt::NoModifier);
            break;
        case QEvent::Wheel:
            // One wheel notch, 120 units of vertical angle delta, with no pixel delta and no
            // inversion.
            event = std::make_unique<QWheelEvent>(local, global, QPoint(), QPoint(0, 120), Qt::NoButton,
                                                  Qt::NoModifier, Qt::NoScrollPhase, false);
            break;
        case QEvent::KeyPress:
            event = std::make_unique<QKeyEvent>(type, Qt::Key_Down, Qt::NoModifier);
            break;
        default:
            event = std::make_unique<QEvent>(type);
        }
        QCoreApplication::sendEvent(&owner, event.get());
    }

    QWidget owner;
    BalloonTip* tip;
};

TEST_F(BalloonTipTest, DefaultTimingsAreThoseOfTheRulesList)
{
    EXPECT_EQ(tip->showDelay(), 350);
    EXPECT_EQ(tip->keepTime(), 15000);
    // Constructing the tip is expected to turn on mouse tracking at the owner, so moves are seen
    // without a pressed button.
    EXPECT_TRUE(owner.hasMouseTracking());
    EXPECT_TRUE(tip->isWindow());
    EXPECT_EQ(tip->title(), Title);
}

TEST_F(BalloonTipTest, AppearsAfterTheDelayAndGoesAfterTheKeepTime)
{
    tip->setTimings(150, 400);
    QElapsedTimer clock;
    clock.start();
    tip->showTip(Details, center());
    // One pass of the event loop shows that showTip only arms the delay and does not display the
    // tip right away.
    QCoreApplication::processEvents();
    EXPECT_FALSE(tip->isVisible());
    EXPECT_TRUE(tip->isPending());

    ASSERT_TRUE(WaitFor([&] { return tip->isVisible(); }));
    const qint64 shownAt = clock.elapsed();
    EXPECT_GE(shownAt, 150);
    EXPECT_EQ(tip->tipText(), Details);
    // The tip is expected 2 px to the right of and 16 px below the requested point.
    EXPECT_EQ(tip->pos(), center() + QPoint(2, 16));

    ASSERT_TRUE(WaitFor([&] { return !tip->isVisible(); }));
    EXPECT_GE(clock.elapsed() - shownAt, 400);
}

TEST_F(BalloonTipTest, TheMouseHasToRestForTheWholeDelay)
{
    // Wide margins: the machine may be busy.
    tip->setTimings(600, 5000);
    QElapsedTimer clock;
    clock.start();
    tip->showTip(Details, center());
    QTest::qWait(150);
    ASSERT_TRUE(tip->isPending());
    // A move while the tip is pending must restart the delay, so the tip appears at least 600 ms
    // after the move rather than after showTip.
    send(QEvent::MouseMove);
    const qint64 movedAt = clock.elapsed();
    ASSERT_TRUE(WaitFor([&] { return tip->isVisible(); }));
    EXPECT_GE(clock.elapsed() - movedAt, 600);
}

TEST_F(BalloonTipTest, ANewTextOnAShownTipShowsAtOnceAndKeepsItLonger)
{
    tip->setTimings(0, 1000);
    tip->showTip(QStringLiteral("first"), center());
    ASSERT_TRUE(WaitFor([&] { return tip->isVisible(); }));
    QTest::qWait(200);
    ASSERT_TRUE(tip->isVisible());

    QElapsedTimer clock;
    clock.start();
    const QPoint other = center() + QPoint(0, 20);
    // On a visible tip the new text and position apply at once, and the keep time restarts here,
    // so the tip lasts 1000 ms from this call.
    tip->showTip(QStringLiteral("second"), other);
    EXPECT_TRUE(tip->isVisible());
    EXPECT_TRUE(tip->text().contains(QStringLiteral("second")));
    EXPECT_EQ(tip->pos(), other + QPoint(2, 16));
    ASSERT_TRUE(WaitFor([&] { return !tip->isVisible(); }));
    EXPECT_GE(clock.elapsed(), 1000);
}

TEST_F(BalloonTipTest, LeavingPressingOrHidingTheOwnerDropsTheTip)
{
    tip->setTimings(0, 5000);
    for (const QEvent::Type type : {QEvent::Leave, QEvent::MouseButtonPress, QEvent::Wheel, QEvent::KeyPress}) {
        tip->showTip(Details, center());
        ASSERT_TRUE(WaitFor([&] { return tip->isVisible(); }));
        send(type);
        EXPECT_FALSE(tip->isVisible()) << type;
    }

    tip->setTimings(100, 5000);
    tip->showTip(Details, center());
    // Leaving while pending must cancel the pending show, so nothing appears after the 100 ms
    // delay.
    send(QEvent::Leave);
    EXPECT_FALSE(tip->isPending());
    QTest::qWait(200);
    EXPECT_FALSE(tip->isVisible());

    tip->setTimings(0, 5000);
    tip->showTip(Details, center());
    ASSERT_TRUE(WaitFor([&] { return tip->isVisible(); }));
    owner.hide();
    EXPECT_FALSE(tip->isVisible());
}

TEST_F(BalloonTipTest, StaysOnTheScreenNearItsEdges)
{
    tip->setTimings(0, 5000);
    const QRect area = owner.screen()->availableGeometry();
    // At the usual 2,16 offset a point one pixel inside the bottom-right corner would put the tip
    // off the screen, so its frame must be moved back inside the available area.
    tip->showTip(Details, area.bottomRight() - QPoint(1, 1));
    ASSERT_TRUE(WaitFor([&] { return tip->isVisible(); }));
    EXPECT_TRUE(area.contains(tip->frameGeometry())) << tip->frameGeometry().x() << "," << tip->frameGeometry().y() << " " << tip->frameGeometry().width() << "x"
        << tip->frameGeometry().height() << " in " << area.width() << "x" << area.height() << " geometry "
        << tip->geometry().x() << "," << tip->geometry().y();
}

} // namespace
