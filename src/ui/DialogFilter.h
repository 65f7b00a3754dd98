#pragma once
// File dialog filters written as "Text|*.x|Text|*.y;*.z" become Qt's
// "Text (*.x);;Text (*.y *.z)". A text that already ends in its patterns in
// parentheses ("All files (*.*)", "HTML Files (*.htm; *.html)") shows them once,
// as Qt writes them, and "*.*" is written "*", which matches every file here as
// it does on Windows.

#include <QString>

namespace quelt {

QString DialogFilter(const QString& pipeFilter);

} // namespace quelt
