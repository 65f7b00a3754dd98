#pragma once
// The instant preview of list mode as the main window runs it: the delay after a
// change, the progress panel below the list with its "&Stop", the overload sensor
// that offers to turn the preview off, and the rules frame locked while it runs.
// The preview itself is the core's PreviewNames over the list and the rules.

#include <QObject>
#include <QTimer>

#include <functional>

class QPushButton;
class QWidget;

namespace quelt {

class ItemList;
class RulesList;
class UserPrompt;
class ProgressPanel;
struct Settings;

class InstantPreviewRunner : public QObject {
    Q_OBJECT
public:
    struct Services {
        const Settings& settings;
        UserPrompt& prompt;
        ItemList& list;
        const RulesList& rules;
        /// Locks the rules frame while a preview runs (true) and frees it (false).
        std::function<void(bool)> lockRules;
        std::function<bool()> foldersOnly;
        std::function<void(const QString&)> setStatus;
        /// The window shows the list with "Instant Preview" checked: requests count.
        std::function<bool()> wanted;
    };
    /// `window`: the window the busy guard holds while a preview runs.
    InstantPreviewRunner(const Services& services, QWidget* window);
    ~InstantPreviewRunner() override;

    /// The progress panel (hidden until a preview runs), for the window's layout.
    ProgressPanel* panel() const { return panel_; }
    /// Controls that stay usable while a preview runs, besides "&Stop".
    void keepUsableWhileRunning(QWidget* control) { keep_ = control; }

    /// After a change (InstantPreview): when wanted, the preview after
    /// `DelayPreview` ms, or at once without a delay; otherwise nothing.
    void request();
    /// Stops a running preview and a waiting request (CancelInstantPreview).
    void cancel();
    /// Runs the preview now (a waiting request is dropped), wanted or not.
    void run();
    /// A request waits for its delay.
    bool waiting() const { return delay_.isActive(); }
    /// Drops a waiting request without stopping a running preview's successor.
    void dropRequest();
    /// A waiting request restarts with the delay of the settings (after Options).
    void applyDelay();

    bool completed() const { return completed_; }
    int runs() const { return runs_; }

Q_SIGNALS:
    /// A preview starts, or a request starts to wait.
    void busy();
    /// A preview ended (`completed`: it ran to its end).
    void finished(bool completed);
    /// The user answered the overload sensor's question with Yes.
    void turnOffAsked();

private:
    void buildPanel();
    void showPanel(bool on);
    void overloadTick();

    Services services_;
    QWidget* window_;
    QWidget* keep_ = nullptr;
    QTimer delay_;
    QTimer overload_;
    int overloadSecs_ = 0;
    bool overloadAsked_ = false;
    bool completed_ = false;
    int runs_ = 0;
    ProgressPanel* panel_ = nullptr;
    QPushButton* stop_ = nullptr;
};

} // namespace quelt
