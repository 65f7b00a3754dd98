/*
 * Makes a named label whose text format is forced to plain text, so text that looks like markup
 * shows literally.
 */
#include "ui/PlainLabel.h"

#include <QLabel>

namespace quelt {

QLabel* PlainLabel(const QString& text, const QString& name)
{
    auto* label = new QLabel(text);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace quelt
