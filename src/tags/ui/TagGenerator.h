#pragma once
// The main window's "MP3 Tag &Generator": opens the tag generating wizard over
// the main window with its scan choices, and lets the main window refresh its
// preview afterwards.

#include "tags/TagGenerationWizard.h"

#include <functional>
#include <optional>

class QWidget;

namespace quelt {

struct Settings;
struct ScanState;
class UserPrompt;

struct TagGeneratorRequest {
    QWidget* owner;
    UserPrompt& prompt;
    Settings& settings;
    /// Read when the wizard opens, written back (folder, filter, sub-folders,
    /// attribute filter) when it closes.
    ScanState& scanState;
    /// Scan mode: the main window's folder box, filter and "Include sub-folders";
    /// without them (list mode) the wizard starts from the scan state.
    std::optional<TagWizardScan> scanModeChoices;
    /// Called after the wizard closed, so the main window runs PreviewNames again
    /// when its preview did not complete.
    std::function<void()> closed;
    /// Replaces the ".tgl" file dialogs (tests).
    TagListFileAsker askFile;
};

/// The wizard's start: the main window's choices in scan mode, else the scan state's.
TagWizardScan TagGeneratorStart(const TagGeneratorRequest& request);

/// Opens the wizard as a modal window, then calls `closed`.
void ShowTagGenerator(const TagGeneratorRequest& request);

} // namespace quelt
