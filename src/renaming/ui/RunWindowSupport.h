#pragma once
// What every window of the renaming road does when it loads: the always-on-top
// setting and the user font, and centring on the screen; and their labels.

#include "ui/PlainLabel.h"

class QWidget;

namespace quelt {

struct Settings;

/// Applies AlwaysOnTop and the user font to `window`.
void PrepareRunWindow(QWidget* window, const Settings& settings);
/// Moves `window` to the middle of its screen (only vertically with `verticalOnly`).
void CentreOnScreen(QWidget* window, bool verticalOnly = false);

} // namespace quelt
