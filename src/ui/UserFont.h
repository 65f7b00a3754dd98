#pragma once
// The user's font for the controls that show file names and user text: the face
// and weight of the [Language] settings, applied by each window when it loads.
// The character set is kept in the settings only; Qt fonts cover every script.

class QWidget;

namespace quelt {

struct Settings;

/// Marks a control as one that shows names or user text, so the font pass
/// reaches it. Other controls keep their designed font.
void MarkUserFont(QWidget* control);
bool HasUserFont(const QWidget* control);

/// The font pass: every marked control in `root`'s widget tree (`root` included;
/// separate windows inside it, such as child dialogs, run their own pass) takes
/// the face `FontName`, bold when `FontStyle` is 700 and regular otherwise. Its
/// size and other font properties stay as designed.
void ApplyUserFont(QWidget* root, const Settings& settings);

} // namespace quelt
