// The help window's search, offscreen: it goes through every page of the manual
// and says when no page holds the words.
#include "app/ui/frmHelp.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTextBrowser>

using namespace quelt;

namespace {

// QUELT_SOURCE_DIR is given by the build, so the pages are read from the source tree.
const QString HelpFolder = QStringLiteral(QUELT_SOURCE_DIR "/data/help/");

class HelpSearchTest : public ::testing::Test {
protected:
    // The box is cleared first, so each search types only its own words; Return starts the search.
    void search(const QString& text)
    {
        // A failing ASSERT here returns from this helper only, not from the test.
        QLineEdit* box = window.findChild<QLineEdit*>(QStringLiteral("txtSearch"));
        ASSERT_NE(box, nullptr);
        box->clear();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }
    // Only the file name of the shown page's source is compared.
    QString page() const { return window.browser()->source().fileName(); }
    QString status() const { return window.findChild<QLabel*>(QStringLiteral("lblSearchStatus"))->text(); }

    frmHelp window{HelpFolder};
};

} // namespace

TEST_F(HelpSearchTest, FindsWordsOnOtherPagesAndSaysWhenNoPageHoldsThem)
{
    window.show();
    // The window opens on the index page.
    ASSERT_EQ(page(), QStringLiteral("index.html"));
    search(QStringLiteral("jq -r"));
    // The words are not on the index page, so the search moves on to the page that holds them and
    // selects the match; the comparison ignores case.
    EXPECT_EQ(page(), QStringLiteral("terminal.html"));
    EXPECT_EQ(window.browser()->textCursor().selectedText().toLower(), QStringLiteral("jq -r"));
    EXPECT_TRUE(status().isEmpty());

    // In the shown page first.
    search(QStringLiteral("--json"));
    EXPECT_EQ(page(), QStringLiteral("terminal.html"));
    EXPECT_EQ(window.browser()->textCursor().selectedText(), QStringLiteral("--json"));

    // Words on no page leave the shown page in place and set the status message.
    search(QStringLiteral("xylophone"));
    EXPECT_EQ(page(), QStringLiteral("terminal.html")) << "the page stays";
    EXPECT_EQ(status(), QStringLiteral("\"xylophone\" not found"));
    // Typing one character into the box clears the message.
    QTest::keyClicks(window.findChild<QLineEdit*>(QStringLiteral("txtSearch")), QStringLiteral("s"));
    EXPECT_TRUE(status().isEmpty()) << "typing clears the message";
}
