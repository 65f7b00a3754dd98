#pragma once
// An attribute box of three states: checked "Set", grey "Ignore", unchecked
// "Clear". A click moves Set -> Ignore -> Clear -> Set.

#include "attributes/CollectionAttributes.h"

#include <QCheckBox>

namespace quelt {

class AttributeCheckBoxWidget : public QCheckBox {
    Q_OBJECT
public:
    explicit AttributeCheckBoxWidget(const QString& text, QWidget* parent = nullptr);

    /// The box as the run takes it; a disabled box is ignored.
    AttributeChoice choice() const;
    /// Shows a loaded AttributeState: every item (Set), none (Clear), mixed (Ignore).
    void showState(int state);

protected:
    void nextCheckState() override;
};

} // namespace quelt
