#pragma once
// Labels that show names and user text: plain text, so a name never turns into markup.

class QLabel;
class QString;

namespace quelt {

/// A label named `name` that shows `text` as plain text.
QLabel* PlainLabel(const QString& text, const QString& name);

} // namespace quelt
