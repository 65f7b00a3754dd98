/*
 * A top-level help window over the manual folder. A QTextBrowser resolves page names against
 * folder_, and the back and forward buttons are enabled from the browser's history signals. Enter
 * in the search box runs findNext. findNext searches forward in the shown page, then asks
 * NextHelpPageWith for a page that holds the text and searches again from that page's top. Closing
 * only hides the window, so it can be shown again.
 */
#include "app/ui/frmHelp.h"
#include "ui/WindowPreparation.h"

#include "app/HelpFiles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTextBrowser>
#include <QTextCursor>
#include <QUrl>
#include <QVBoxLayout>

namespace quelt {

namespace {

constexpr QSize HelpWindowSize(760, 640);

} // namespace

frmHelp::frmHelp(const QString& folder, QWidget* parent) : QWidget(parent, Qt::Window), folder_(folder)
{
    setObjectName(QStringLiteral("frmHelp"));
    setWindowTitle(QStringLiteral("Quelt Help"));
    // Closing hides the window without deleting it.
    setAttribute(Qt::WA_DeleteOnClose, false);

    browser_ = new QTextBrowser;
    browser_->setObjectName(QStringLiteral("txtHelp"));
    browser_->setOpenExternalLinks(true);
    // Relative links and image names in a page resolve against the manual folder.
    browser_->setSearchPaths({folder_});

    auto* back = new QPushButton(QStringLiteral("&Back"));
    back->setObjectName(QStringLiteral("cmdBack"));
    auto* forward = new QPushButton(QStringLiteral("&Forward"));
    forward->setObjectName(QStringLiteral("cmdForward"));
    auto* contents = new QPushButton(QStringLiteral("&Contents"));
    contents->setObjectName(QStringLiteral("cmdContents"));
    txtSearch_ = new QLineEdit;
    txtSearch_->setObjectName(QStringLiteral("txtSearch"));
    txtSearch_->setPlaceholderText(QStringLiteral("Find in the manual"));
    txtSearch_->setClearButtonEnabled(true);
    auto* search = new QLabel(QStringLiteral("&Search:"));
    search->setBuddy(txtSearch_);
    lblSearchStatus_ = new QLabel;
    lblSearchStatus_->setObjectName(QStringLiteral("lblSearchStatus"));
    // An old "not found" message disappears as soon as the search text is edited.
    connect(txtSearch_, &QLineEdit::textEdited, lblSearchStatus_, &QLabel::clear);

    connect(back, &QPushButton::clicked, browser_, &QTextBrowser::backward);
    connect(forward, &QPushButton::clicked, browser_, &QTextBrowser::forward);
    connect(contents, &QPushButton::clicked, this, [this] { showPage(QStringLiteral("index.html")); });
    connect(browser_, &QTextBrowser::backwardAvailable, back, &QWidget::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward, &QWidget::setEnabled);
    connect(txtSearch_, &QLineEdit::returnPressed, this, &frmHelp::findNext);
    auto* find = new QShortcut(QKeySequence::Find, this);
    connect(find, &QShortcut::activated, txtSearch_, [this] { txtSearch_->setFocus(); });
    auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(close, &QShortcut::activated, this, &QWidget::close);
    // Both buttons start disabled, because the history is empty until a second page is shown.
    back->setEnabled(false);
    forward->setEnabled(false);

    auto* bar = new QHBoxLayout;
    bar->addWidget(back);
    bar->addWidget(forward);
    bar->addWidget(contents);
    bar->addStretch();
    bar->addWidget(search);
    bar->addWidget(txtSearch_, 1);
    bar->addWidget(lblSearchStatus_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(browser_, 1);
    resize(HelpWindowSize);
    // A window of its own, not a dialog: nothing places it but this.
    CentreOnParentWhenShown(this, true);
    showPage(QStringLiteral("index.html"));
}

void frmHelp::showPage(const QString& page)
{
    // folder_ ends in "/", so "index.html" joins straight onto the folder's path.
    browser_->setSource(QUrl::fromLocalFile(folder_ + page));
}

bool frmHelp::findNext()
{
    const QString text = txtSearch_->text();
    lblSearchStatus_->clear();
    // A blank or all-space search does nothing and shows no message.
    if (text.trimmed().isEmpty())
        return false;
    // find starts at the cursor and selects the match it finds, so the next Enter continues after
    // that match.
    if (browser_->find(text))
        return true;
    // Not in the rest of this page: the next page that has it, this one last.
    const QString page = NextHelpPageWith(folder_, browser_->source().fileName(), text);
    if (!page.isEmpty()) {
        // When the shown page is the only one that holds the text, it is not reloaded; the cursor
        // goes back to its top to wrap around.
        if (page != browser_->source().fileName())
            showPage(page);
        browser_->moveCursor(QTextCursor::Start);
        if (browser_->find(text))
            return true;
    }
    lblSearchStatus_->setText(QStringLiteral("\"%1\" not found").arg(text));
    return false;
}

} // namespace quelt
