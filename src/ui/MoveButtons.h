#pragma once
// The four move buttons beside a list (to top, up, down, to bottom), in a
// column: named cmdMoveTop, cmdMoveUp, cmdMoveDown and cmdMoveBottom, with the
// move icons, each tip as tooltip and accessible name. A list (the rules list,
// the main window's file list) connects moveRequested to its own move.

#include "base/MoveSelectedRows.h"

#include <QWidget>

#include <array>

class QToolButton;

namespace quelt {

class MoveButtons : public QWidget {
    Q_OBJECT
public:
    /// `tips` in the order top, up, down, bottom.
    explicit MoveButtons(const std::array<QString, 4>& tips, QWidget* parent = nullptr);

    QToolButton* button(MoveDirection direction) const;
    /// In tab order: top, up, down, bottom.
    const std::array<QToolButton*, 4>& buttons() const { return buttons_; }

Q_SIGNALS:
    void moveRequested(MoveDirection direction);

private:
    std::array<QToolButton*, 4> buttons_{};
};

} // namespace quelt
