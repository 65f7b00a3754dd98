#pragma once
// The help window: the HTML user manual in a browser with links between its
// pages, back and forward, and a search box that finds text in every page: the
// rest of the shown page first, then the next page that holds it.
// One window for the program, not modal; closed at exit.

#include <QWidget>

class QLabel;
class QLineEdit;
class QTextBrowser;

namespace quelt {

class frmHelp : public QWidget {
    Q_OBJECT
public:
    /// Shows `page` of the manual in `folder` (ending in "/").
    explicit frmHelp(const QString& folder, QWidget* parent = nullptr);

    void showPage(const QString& page);
    QTextBrowser* browser() const { return browser_; }
    /// Finds the search box's text after the cursor; at the end of the page, in the
    /// next page that holds it (the shown page from the top last). Says "not
    /// found" beside the box when no page holds it.
    bool findNext();

private:
    QTextBrowser* browser_;
    QLineEdit* txtSearch_;
    QLabel* lblSearchStatus_;
    QString folder_;
};

} // namespace quelt
