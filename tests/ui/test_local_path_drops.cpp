/*
 * Checks that AcceptLocalPathDrops lets a line edit take drags that carry local file URLs and
 * hands their paths to a callback, while other drags fall through to the widget's own drop
 * handling. The fixture installs the handler on a QLineEdit and collects the list from each
 * callback. DragAndDrop synthesises the enter and drop events a file manager would send, in that
 * order, and reports whether the target accepted each one.
 */
#include "ui/FolderBox.h"
#include "ui/KitTestSupport.h"

#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>

using namespace quelt;

namespace {

// Records the target's verdict on each of the two events; both stay false if the target ignores
// them.
struct DragOutcome {
    bool enterAccepted = false;
    bool dropAccepted = false;
};

// Drags `mime` onto `target` and drops it there, as a file manager does.
DragOutcome DragAndDrop(QWidget* target, const QMimeData& mime)
{
    DragOutcome outcome;
    QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // Cleared before sending, so isAccepted afterwards shows only the target's choice.
    enter.setAccepted(false);
    QCoreApplication::sendEvent(target, &enter);
    outcome.enterAccepted = enter.isAccepted();
    QDropEvent drop(QPointF(2, 2), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    drop.setAccepted(false);
    QCoreApplication::sendEvent(target, &drop);
    outcome.dropAccepted = drop.isAccepted();
    return outcome;
}

class LocalPathDropsTest : public quelt::test::KitTest {
protected:
    LocalPathDropsTest()
    {
        // Each call appends one list, so a single drop must add exactly one entry.
        AcceptLocalPathDrops(&box, [this](const QStringList& paths) { dropped << paths; });
    }
    QLineEdit box;
    QList<QStringList> dropped;
};

TEST_F(LocalPathDropsTest, LocalPathsArriveInOrderAndOtherUrlsAreLeftOut)
{
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/b file")), QUrl(QStringLiteral("https://example.invalid/x")),
                  QUrl::fromLocalFile(QStringLiteral("/tmp/a"))});
    const DragOutcome outcome = DragAndDrop(&box, mime);
    EXPECT_TRUE(outcome.enterAccepted);
    EXPECT_TRUE(outcome.dropAccepted);
    ASSERT_EQ(dropped.size(), 1);
    // Only the two file URLs come through, in the order they had in the drag and with the space in
    // the path kept; the https URL is left out.
    EXPECT_EQ(dropped.first(), QStringList({QStringLiteral("/tmp/b file"), QStringLiteral("/tmp/a")}));
    EXPECT_TRUE(box.acceptDrops());
}

TEST_F(LocalPathDropsTest, DragsWithoutLocalPathsAreLeftToTheTarget)
{
    QMimeData text;
    text.setText(QStringLiteral("typed text"));
    QMimeData remote;
    remote.setUrls({QUrl(QStringLiteral("https://example.invalid/x"))});
    for (const QMimeData* mime : {&text, &remote}) {
        DragAndDrop(&box, *mime);
        // Neither plain text nor a remote-only URL list reaches the callback.
        EXPECT_TRUE(dropped.isEmpty());
    }
    // The box's own drop handling took the text.
    EXPECT_EQ(box.text(), QStringLiteral("typed text"));
}

} // namespace
