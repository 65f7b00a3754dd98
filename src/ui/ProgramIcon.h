#pragma once
// The program's own icon: the desktop theme's when it has one (an installed
// program), else the pictures built into the program from the same drawing.

#include <QIcon>

namespace quelt {

QIcon ProgramIcon();

} // namespace quelt
