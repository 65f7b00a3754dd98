#pragma once
// " Set Filter": the four attribute flags of the scan state that keep items out
// of a scan with the attribute filter on ("Do NOT retrieve items marked as:").

#include <QDialog>

#include <array>

class QCheckBox;

namespace quelt {

struct ScanState;
struct Settings;

class frmSetFilter : public QDialog {
    Q_OBJECT
public:
    /// Shows the flags of `state`; "&OK" writes them back, "&Cancel" changes nothing.
    frmSetFilter(ScanState& state, const Settings& settings, QWidget* parent);

    void accept() override;

private:
    ScanState& state_;
    std::array<QCheckBox*, 4> checks_{};
};

} // namespace quelt
