/*
 * Sets the wait cursor when constructed and restores the previous override cursor when destroyed.
 */
#include "ui/BusyPointer.h"

#include <QApplication>

namespace quelt {

BusyPointer::BusyPointer()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

BusyPointer::~BusyPointer()
{
    QApplication::restoreOverrideCursor();
}

} // namespace quelt
