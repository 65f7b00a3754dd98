#pragma once
// The small window of "Multiple Files" mode captioned "Mixing tags, please
// wait...": shown while the tags of every chosen file are mixed into one. The
// user cannot close it; it runs the mixing once it is drawn and closes itself.

#include <QDialog>

#include <functional>

namespace quelt {

class ProgressMeter;
struct Settings;

class frmMixingTags : public QDialog {
    Q_OBJECT
public:
    /// `mix` runs once, after the window was first shown, yielding through the meter.
    frmMixingTags(std::function<void(ProgressMeter&)> mix, const Settings& settings, QWidget* parent = nullptr);
    ~frmMixingTags() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void runMix();

    std::function<void(ProgressMeter&)> mix_;
    int doEventsTimeout_;
    bool started_ = false;
    bool finished_ = false;
};

} // namespace quelt
