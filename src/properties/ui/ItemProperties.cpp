/*
 * Runs the properties command on the main list: it picks the items, then opens either the
 * collection attributes window for several items or the single-item properties window driven by an
 * ItemNavigator. Renames made in either window are written back into the list and reported through
 * the request's renamed callback. In tree mode, when two or more items are checked, the user
 * chooses between all checked items, the current node alone, or cancelling.
 */
#include "properties/ui/ItemProperties.h"

#include "attributes/ui/frmCollectionAttributes.h"
#include "base/PromptShortcuts.h"
#include "base/UserPrompt.h"
#include "properties/ItemNavigator.h"
#include "properties/ui/frmProperties.h"
#include "platform/FileSystem.h"

#include <QWidget>

#include <algorithm>

namespace quelt {
namespace {

// The items of the command: several (the collection), or one, or none.
struct Chosen {
    std::vector<CollectionItem> several;
    std::optional<CollectionItem> one;
    bool cancelled = false;
};

Chosen ChooseFromList(const PropertiesRequest& request)
{
    Chosen chosen;
    // Two or more selected rows go to the collection window, exactly one to the single-item
    // window, and none leaves both empty.
    std::vector<CollectionItem> items = CollectionItemsOfList(request.list, request.selectedRows);
    if (items.size() > 1)
        chosen.several = std::move(items);
    else if (items.size() == 1)
        chosen.one = items.front();
    return chosen;
}

Chosen ChooseFromTree(const PropertiesRequest& request)
{
    Chosen chosen;
    std::vector<CollectionItem> checked = CollectionItemsOfTree(request.list);
    if (checked.size() >= 2) {
        // Yes takes every checked item, Cancel ends the command, and No falls through to the
        // current node alone.
        const PromptAnswer answer = request.prompt.ask(
            {QStringLiteral("Multiple items have been checked. Would you like to edit all checked items?\r\n\r\n"
                            "Press Yes to edit all checked items\r\nPress No to edit the selected item only\r\n"
                            "Else, press Cancel to close"),
             request.owner ? request.owner->windowTitle() : QString(), PromptIcon::Question,
             PromptButtons::YesNoCancel, PromptAnswer::Cancel});
        if (answer == PromptAnswer::Cancel) {
            chosen.cancelled = true;
            return chosen;
        }
        if (answer == PromptAnswer::Yes) {
            chosen.several = std::move(checked);
            return chosen;
        }
    }
    const qsizetype node = request.currentNode;
    const auto& nodes = request.list.nodes();
    // An out-of-range current node or a folder node leaves no item, so the command does nothing.
    if (node >= 0 && node < qsizetype(nodes.size()) && !nodes[std::size_t(node)].isFolder)
        chosen.one = CollectionItem{request.list.itemFolder(node), nodes[std::size_t(node)].text, node};
    return chosen;
}

// Writes the names the window gave its items back into the main list.
void TakeNewNames(ItemList& list, const std::vector<CollectionItem>& before, const std::vector<CollectionItem>& after)
{
    // Items are paired by index, and only those whose name changed and whose source index lies
    // inside the list are written.
    for (std::size_t i = 0; i < before.size() && i < after.size(); ++i) {
        const qsizetype source = after[i].source;
        if (after[i].name == before[i].name || source < 0)
            continue;
        if (list.isTree() && source < qsizetype(list.nodes().size()))
            list.setNodeText(source, after[i].name);
        else if (!list.isTree() && source < qsizetype(list.rows().size()))
            list.setRowName(source, after[i].name);
    }
}

void ShowCollection(const PropertiesRequest& request, std::vector<CollectionItem> items)
{
    // Copied before the items are moved into the window, so the names can be compared afterwards.
    const std::vector<CollectionItem> before = items;
    frmCollectionAttributes window(std::move(items), request.list.isTree(), request.foldersOnly, request.prompt,
                                   request.settings, request.owner);
    window.exec();
    TakeNewNames(request.list, before, window.items());
    // The four-iterator std::equal also counts a change in the number of items as a rename.
    const bool renamed = !std::equal(before.begin(), before.end(), window.items().begin(), window.items().end(),
                                     [](const CollectionItem& a, const CollectionItem& b) { return a.name == b.name; });
    if (renamed && request.renamed)
        request.renamed();
}

} // namespace

void ShowItemProperties(const PropertiesRequest& request)
{
    // An empty list ends the command before any prompt.
    if (request.list.empty())
        return;
    const Chosen chosen = request.list.isTree() ? ChooseFromTree(request) : ChooseFromList(request);
    if (chosen.cancelled)
        return;
    const QString caption = request.owner ? request.owner->windowTitle() : QString();
    if (!chosen.several.empty()) {
        ShowCollection(request, chosen.several);
    } else if (!chosen.one) {
        return;
    } else if (!platform::PathExists(chosen.one->path())) {
        Inform(request.prompt,
               QStringLiteral("Cannot access item!\r\n\r\nIt may be renamed or moved to another location..."), caption,
               PromptIcon::Error);
    } else {
        ItemNavigator navigator(request.list, chosen.one->source);
        // Each step is reported through the request's stepped callback, so the list views select
        // the item the window shows.
        navigator.moved = request.stepped;
        frmProperties window(navigator, request.prompt, request.settings, request.foldersOnly, request.owner);
        window.exec();
        if (window.renamedAny() && request.renamed)
            request.renamed();
    }
}

} // namespace quelt
