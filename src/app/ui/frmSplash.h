#pragma once
// The splash window of the start: the program title on a plain panel. It closes
// itself after SplashTime, or at a click or a key.

#include <QDialog>

namespace quelt {

class frmSplash : public QDialog {
    Q_OBJECT
public:
    static constexpr int SplashTime = 2000; ///< milliseconds
    static constexpr int IconSize = 64;     ///< the program icon's side, in pixels

    explicit frmSplash(QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
};

} // namespace quelt
