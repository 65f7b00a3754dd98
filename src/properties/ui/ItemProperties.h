#pragma once
// The main window's "&Properties" command: one item opens its properties, several
// open " Collection Attributes" over them.

#include "base/ItemList.h"

#include <functional>
#include <vector>

class QWidget;

namespace quelt {

struct Settings;
class UserPrompt;

struct PropertiesRequest {
    QWidget* owner;
    UserPrompt& prompt;
    const Settings& settings;
    /// The list of the shown mode: flat in list mode, the tree in scan mode.
    ItemList& list;
    /// List mode: the selected rows, one flag per row.
    std::vector<bool> selectedRows;
    /// Scan mode: the current node of the file tree (-1: none).
    qsizetype currentNode = -1;
    bool foldersOnly = false;
    /// Called after items were renamed (a new name, hidden set or cleared), so the
    /// caller can offer the undo and refresh its preview.
    std::function<void()> renamed;
    /// Called when back or next moved to another row (list mode) or node (scan
    /// mode), so the caller selects it in its view.
    std::function<void(qsizetype)> stepped;
};

/// Decides between one item and several (asking in scan mode when two or more
/// item nodes are checked), then opens the window for them; an item that no longer
/// exists gives "Cannot access item!". Names changed by the window are written
/// back into the list.
void ShowItemProperties(const PropertiesRequest& request);

} // namespace quelt
