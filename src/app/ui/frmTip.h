#pragma once
// " Tip of the Day": a random tip under "Did you know...", "&Next Tip" for
// another (never the one shown), "&Show Tips at Startup", "&OK".

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QRandomGenerator;

namespace quelt {

struct Settings;

class frmTip : public QDialog {
    Q_OBJECT
public:
    /// Stores the box's value (0 or 1) in the per-user settings store each time
    /// it is clicked; the program never reads it back.
    using ShowTipsStore = std::function<void(int value)>;

    frmTip(Settings& settings, QWidget* parent = nullptr, QRandomGenerator* random = nullptr);
    void setShowTipsStore(ShowTipsStore store);

    int shownTip() const { return shown_; }
    void showNextTip();

    /// "&OK", Enter and Escape: ShowTips follows the box, and the window closes.
    void accept() override;
    void reject() override;

private:
    Settings& settings_;
    QRandomGenerator* random_;
    ShowTipsStore store_;
    int shown_ = -1;
    QLabel* lblTip_;
    QCheckBox* chkShowTips_;
};

/// The per-user store of the platform: application = the executable's name,
/// section "Options", key "Show Tips at Startup".
void StoreShowTipsAtStartup(int value);

} // namespace quelt
