/*
 * While the object lives, swaps a busy override cursor for the arrow, and pushes nothing when no
 * override cursor is up.
 */
#include "ui/NormalPointer.h"

#include <QApplication>

namespace quelt {

NormalPointer::NormalPointer() : overBusy_(QApplication::overrideCursor() != nullptr)
{
    if (overBusy_)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
}

NormalPointer::~NormalPointer()
{
    if (overBusy_)
        QApplication::restoreOverrideCursor();
}

} // namespace quelt
