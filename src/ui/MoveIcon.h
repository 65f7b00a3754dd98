#pragma once
// The icons of the move buttons beside a list (to top, up, down, to bottom): the
// icon theme's, or, where the theme has none, an arrow drawn at the size asked in
// the button text's colour.

#include "base/MoveSelectedRows.h"

#include <QIcon>

namespace quelt {

QIcon MoveIcon(MoveDirection direction);

} // namespace quelt
