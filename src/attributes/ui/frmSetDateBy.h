#pragma once
// The dialog "Set Time & Date By...": where one time stamp of the collection
// window takes its new value from (SetByMode), one option per source.

#include "attributes/FileStamps.h"

#include <QDialog>

#include <array>

class QRadioButton;

namespace quelt {

struct Settings;

class frmSetDateBy : public QDialog {
    Q_OBJECT
public:
    /// `current`: the mode stored on the button that opens the dialog.
    frmSetDateBy(SetByMode current, const Settings& settings, QWidget* parent = nullptr);

    /// The option chosen now (what "&OK" hands back).
    SetByMode chosen() const { return chosen_; }

private:
    SetByMode chosen_;
    std::array<QRadioButton*, SetByModeCount> options_{};
};

} // namespace quelt
