/*
 * Tri-state attribute box that turns its check state into an AttributeChoice, shows a loaded
 * per-item state and overrides the click order.
 */
#include "attributes/ui/AttributeCheckBoxWidget.h"

namespace quelt {

AttributeCheckBoxWidget::AttributeCheckBoxWidget(const QString& text, QWidget* parent) : QCheckBox(text, parent)
{
    // Without tristate the grey Ignore state could not be set by showState or reached by clicking.
    setTristate(true);
}

AttributeChoice AttributeCheckBoxWidget::choice() const
{
    // A disabled box is Ignore whatever it shows, so showDetails can lock an attribute the items
    // cannot change.
    if (!isEnabled())
        return AttributeChoice::Ignore;
    switch (checkState()) {
    case Qt::Checked: return AttributeChoice::Set;
    case Qt::Unchecked: return AttributeChoice::Clear;
    default: return AttributeChoice::Ignore;
    }
}

void AttributeCheckBoxWidget::showState(int state)
{
    // Any value other than AttributeOnAll or AttributeOnNone, which is a mix, shows grey.
    setCheckState(state == AttributeOnAll ? Qt::Checked : state == AttributeOnNone ? Qt::Unchecked
                                                                                    : Qt::PartiallyChecked);
}

void AttributeCheckBoxWidget::nextCheckState()
{
    switch (checkState()) {
    case Qt::Checked: setCheckState(Qt::PartiallyChecked); break;
    case Qt::PartiallyChecked: setCheckState(Qt::Unchecked); break;
    default: setCheckState(Qt::Checked); break;
    }
}

} // namespace quelt
