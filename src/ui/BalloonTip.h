#pragma once
// A tooltip with a bold title line over multi-line text, attached to one widget,
// with fixed timings: it appears once the mouse has rested for the show delay
// and disappears after the keep time, or when the mouse leaves the widget or a
// mouse button, a key or the wheel is used on it.

#include <QLabel>
#include <QTimer>

namespace quelt {

class BalloonTip : public QLabel {
    Q_OBJECT
public:
    static constexpr int DefaultShowDelay = 350;  ///< milliseconds
    static constexpr int DefaultKeepTime = 15000; ///< milliseconds

    /// `owner` is the widget whose mouse moves the tip follows (a view's
    /// viewport); mouse tracking is switched on for it. The tip is a separate
    /// window owned by `owner`.
    BalloonTip(QWidget* owner, const QString& title);

    void setTimings(int showDelay, int keepTime);
    int showDelay() const { return showTimer_.interval(); }
    int keepTime() const { return keepTimer_.interval(); }

    /// Shows `text` (lines broken by CR LF, LF or CR) under the title near the
    /// global position: after the show delay, or at once, with the keep time
    /// started again, when the tip is showing already.
    void showTip(const QString& text, const QPoint& globalPos);
    /// Hides the tip and drops a pending one.
    void hideTip();

    QString title() const { return title_; }
    QString tipText() const { return text_; }
    /// A tip is waiting for the show delay to pass.
    bool isPending() const { return showTimer_.isActive(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void appear();
    void placeNear(const QPoint& globalPos);

    QWidget* owner_;
    QString title_;
    QString text_;
    QPoint position_;
    QTimer showTimer_;
    QTimer keepTimer_;
};

/// The rich text a balloon shows: the title in bold on its own line, then the text;
/// both kept literally (markup characters, runs of spaces, line breaks).
QString BalloonTipHtml(const QString& title, const QString& text);

} // namespace quelt
