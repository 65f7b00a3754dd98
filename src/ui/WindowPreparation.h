#pragma once
// What every window does when it loads: the always-on-top setting and the user
// font, and its place on the screen (centred on the window it belongs to, or on
// the screen when it belongs to none).

class QWidget;

namespace quelt {

struct Settings;

/// Applies AlwaysOnTop and the user font to `window`.
void PrepareWindow(QWidget* window, const Settings& settings);
/// Moves `window` to the middle of its screen (only vertically with `verticalOnly`).
void CentreOnScreen(QWidget* window, bool verticalOnly = false);
/// The window a dialog or message box belongs to: `owner`'s window; without an
/// owner, the modal window the user works in, else the active window, else a
/// visible window of the program (nullptr when none is shown).
QWidget* DialogOwner(QWidget* owner = nullptr);
/// A dialog over an always-on-top window stays on top too, so it never opens
/// behind the window it belongs to. Call before the dialog is shown.
void KeepAboveOwner(QWidget* dialog);
/// Moves `window` to the middle of its parent's window, kept on the parent's
/// screen; a window without a visible parent goes to the middle of its screen.
void CentreOnParent(QWidget* window);

/// From now on `window` goes to the middle of its parent's window each time it
/// is shown (the first time only with `firstTimeOnly`, so a window the user
/// moved stays where it was put).
void CentreOnParentWhenShown(QWidget* window, bool firstTimeOnly = false);

} // namespace quelt
