#pragma once
// The help window: the HTML user manual in a browser with links between its
// pages, back and forward, and a search box that finds text in the shown page.
// One window for the program, not modal; closed at exit.

#include <QWidget>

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
    /// Finds the search box's text after the cursor, from the top again at the end.
    bool findNext();

private:
    QTextBrowser* browser_;
    QLineEdit* txtSearch_;
    QString folder_;
};

} // namespace quelt
