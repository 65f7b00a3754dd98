#include "tags/ui/EditTags.h"

#include "base/Settings.h"
#include "tags/TagEditorSession.h"
#include "tags/ui/frmEditTags.h"
#include "ui/BusyPointer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWidget>

#include <optional>

namespace quelt {
namespace {

// The status texts of the start go to the caller's status bar, which is drawn
// again at most once per DoEventsTimeout while thousands of files are verified.
// Input waits: the main list must not change under the start.
class StatusSink : public ProgressSink {
public:
    StatusSink(const std::function<void(const QString&)>& show, int doEventsTimeout)
        : show_(show), timeout_(doEventsTimeout)
    {
        clock_.start();
    }
    void setAction(const QString& text) override
    {
        if (show_)
            show_(text);
        if (clock_.elapsed() > timeout_) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            clock_.restart();
        }
    }

private:
    const std::function<void(const QString&)>& show_;
    int timeout_;
    QElapsedTimer clock_;
};

// The editor's items over the main list: each row, or each item node of the
// tree, with the row or node it came from.
struct EditorItems {
    TagEditingStart start;
    std::vector<qsizetype> sources;
};

EditorItems ItemsOf(const EditTagsRequest& request)
{
    EditorItems out;
    const ItemList& list = request.list;
    out.start.scanMode = list.isTree();
    out.start.mainCaption = request.owner ? request.owner->windowTitle() : QString();
    if (list.isTree()) {
        const auto& nodes = list.nodes();
        for (qsizetype i = 0; i < qsizetype(nodes.size()); ++i) {
            const TreeNode& node = nodes[std::size_t(i)];
            if (node.isFolder)
                continue;
            if (i == request.currentNode)
                out.start.current = qsizetype(out.sources.size());
            out.start.items.push_back({list.itemFolder(i) + node.text, node.checked});
            out.sources.push_back(i);
        }
        return out;
    }
    const auto& rows = list.rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const bool selected = i < request.selectedRows.size() && request.selectedRows[i];
        out.start.items.push_back({rows[i].folder + rows[i].name, selected});
        out.sources.push_back(qsizetype(i));
    }
    return out;
}

// Deselects (list) or unchecks (tree) the items the start turned down.
void TakeUnchosen(const EditTagsRequest& request, const EditorItems& before, const TagEditingStart& after)
{
    std::vector<bool> deselect(request.list.isTree() ? 0 : request.list.rows().size(), false);
    bool any = false;
    for (std::size_t i = 0; i < after.items.size(); ++i) {
        if (!before.start.items[i].chosen || after.items[i].chosen)
            continue;
        any = true;
        if (request.list.isTree())
            request.list.setNodeChecked(before.sources[i], false);
        else
            deselect[std::size_t(before.sources[i])] = true;
    }
    if (any && !request.list.isTree() && request.deselectRows)
        request.deselectRows(deselect);
}

} // namespace

void EditTags(const EditTagsRequest& request)
{
    if (request.list.empty())
        return;
    const EditorItems items = ItemsOf(request);
    TagEditingStart start = items.start;
    std::optional<TagEditingDecision> decision;
    {
        const BusyPointer busy;
        StatusSink status(request.showStatus, request.settings.DoEventsTimeout);
        decision = StartTagEditing(start, request.prompt, status);
    }
    TakeUnchosen(request, items, start);
    const auto select = [&](qsizetype index) {
        if (request.select && index >= 0 && index < qsizetype(items.sources.size()))
            request.select(items.sources[std::size_t(index)]);
    };
    if (!decision)
        return;
    if (decision->select >= 0)
        select(decision->select);
    frmEditTags editor(std::move(decision->state), request.prompt, request.settings, request.owner);
    editor.setPreviewNames(request.previewNames);
    editor.setStepped(select);
    editor.exec();
}

} // namespace quelt
