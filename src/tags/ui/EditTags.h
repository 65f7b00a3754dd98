#pragma once
// The main window's three "Edit ID3" commands ("Edit I&D3", "Edit &ID3" of the
// list menu, "&Edit ID3" of the tree menu): the chosen items of the shown list,
// the questions and warnings of the start, and the tag editor over them.

#include "base/ItemList.h"

#include <QString>

#include <functional>
#include <vector>

class QWidget;

namespace quelt {

struct Settings;
class UserPrompt;

struct EditTagsRequest {
    QWidget* owner;
    UserPrompt& prompt;
    const Settings& settings;
    /// The list of the shown mode: flat in list mode, the tree in scan mode.
    ItemList& list;
    /// List mode: the selected rows, one flag per row.
    std::vector<bool> selectedRows;
    /// Scan mode: the current node of the file tree (-1: none).
    qsizetype currentNode = -1;
    /// The main window's PreviewNames, called after every update.
    std::function<void()> previewNames;
    /// Selects a row (list mode) or node (scan mode) in the caller's view.
    std::function<void(qsizetype)> select;
    /// List mode: deselects the rows whose flag is set (files that are no MP3 files).
    std::function<void(const std::vector<bool>&)> deselectRows;
    /// Shows a text in the caller's status bar.
    std::function<void(const QString&)> showStatus;
};

/// `EditTags`: decides between one file at a time and one tag for all, checks
/// the chosen files, and opens " Edit Mp3 Tag" modally over them.
void EditTags(const EditTagsRequest& request);

} // namespace quelt
