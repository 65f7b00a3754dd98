/*
 * Builds the column of four move buttons from a fixed table that pairs each direction with an
 * object name. Index i ties together the table row, the tip, the layout position and the entry in
 * buttons_. Each click emits moveRequested with its row's direction. button() looks a direction up
 * through the same table.
 */
#include "ui/MoveButtons.h"

#include "ui/MoveIcon.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace quelt {
namespace {

struct MoveButtonRow {
    MoveDirection direction;
    const char* name;
};

// The order must match the tips array (top, up, down, bottom), because the constructor and
// button() index this table in step with buttons_.
constexpr MoveButtonRow MoveButtonTable[] = {
    {MoveDirection::Top, "cmdMoveTop"},
    {MoveDirection::Up, "cmdMoveUp"},
    {MoveDirection::Down, "cmdMoveDown"},
    {MoveDirection::Bottom, "cmdMoveBottom"},
};

} // namespace

MoveButtons::MoveButtons(const std::array<QString, 4>& tips, QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        const MoveButtonRow& row = MoveButtonTable[i];
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(row.name));
        b->setToolTip(tips[i]);
        b->setAccessibleName(tips[i]);
        b->setIcon(MoveIcon(row.direction));
        // The direction is copied into the lambda, so each button reports its own row.
        connect(b, &QToolButton::clicked, this, [this, direction = row.direction] { Q_EMIT moveRequested(direction); });
        layout->addWidget(b);
        buttons_[i] = b;
    }
    // The stretch keeps the buttons packed at the top when the column is taller than they are.
    layout->addStretch();
}

QToolButton* MoveButtons::button(MoveDirection direction) const
{
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        if (MoveButtonTable[i].direction == direction)
            return buttons_[i];
    // Only a direction outside the table's four reaches this line.
    return nullptr;
}

} // namespace quelt
