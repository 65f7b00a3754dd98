/*
 * Runs the steps before the tag editor opens and then walks the files it edits. StartTagEditing
 * asks the questions, narrows which items are chosen, picks the mode and finds the first file,
 * returning nullopt whenever the editor should not open. FindFirstMP3inList and StepToNextMP3 move
 * CurrentIndex over state.items, skipping items that are not chosen or whose file is not an MP3
 * file. state.items is a copy of start.items that is written back only in "Multiple Files" mode,
 * after VerifyFiles. The remaining functions build the texts the editor shows.
 */
#include "tags/TagEditorSession.h"

#include "base/PromptShortcuts.h"

#include <algorithm>

namespace quelt {
namespace {

const QString EditorCaption = QStringLiteral("Edit Mp3 Tag");
const QString WarningCaption = QStringLiteral("Warning");

int ChosenCount(const std::vector<TagEditorItem>& items)
{
    return int(std::count_if(items.begin(), items.end(), [](const TagEditorItem& i) { return i.chosen; }));
}

qsizetype FirstChosen(const std::vector<TagEditorItem>& items)
{
    const auto it = std::find_if(items.begin(), items.end(), [](const TagEditorItem& i) { return i.chosen; });
    // Returns -1 when nothing is chosen.
    return it == items.end() ? -1 : qsizetype(it - items.begin());
}

enum class ScanAnswer { All, SelectedOnly, Cancel };

ScanAnswer AskAboutCheckedItems(const QString& caption, UserPrompt& prompt)
{
    const PromptAnswer answer =
        prompt.ask({QStringLiteral("Multiple items have been checked. Would you like to edit all checked items?\n\n"
                                   "Press Yes to edit all checked items\nPress No to edit the selected item only\n"
                                   "Else, press Cancel to close"),
                    caption, PromptIcon::Question, PromptButtons::YesNoCancel, PromptAnswer::Cancel});
    // The default is Cancel, and any answer other than Yes or No, such as closing the box, counts
    // as Cancel.
    if (answer == PromptAnswer::Yes)
        return ScanAnswer::All;
    return answer == PromptAnswer::No ? ScanAnswer::SelectedOnly : ScanAnswer::Cancel;
}

QString Flag(bool on)
{
    return on ? QStringLiteral("True") : QStringLiteral("False");
}

} // namespace

std::optional<TagEditingDecision> StartTagEditing(TagEditingStart& start, UserPrompt& prompt, ProgressSink& sink)
{
    TagEditingDecision decision;
    TagEditorState& state = decision.state;
    std::vector<TagEditorItem>& items = start.items;
    qsizetype current = start.current;
    bool onlyCurrent = false;
    int selected = ChosenCount(items);

    if (start.scanMode) {
        // An out-of-range selection becomes the first checked item, and `select` tells the caller
        // to show it; this is -1 when nothing is checked.
        if (current < 0 || current >= qsizetype(items.size())) {
            current = FirstChosen(items);
            decision.select = current;
        }
        if (selected > 1) {
            const ScanAnswer answer = AskAboutCheckedItems(start.mainCaption, prompt);
            if (answer == ScanAnswer::Cancel)
                return std::nullopt;
            if (answer == ScanAnswer::SelectedOnly) {
                // Only the selected item is edited, whatever else is checked.
                onlyCurrent = true;
                selected = 1;
            }
        }
    }

    // With zero or one chosen item the editor opens one file at a time without asking.
    if (selected < 2) {
        state.EditSeparately = true;
    } else {
        const PromptAnswer answer =
            prompt.ask({QStringLiteral("Multiple MP3 files selected, edit each file separately?\n"
                                       "(If you press No you will edit one tag for all files)"),
                        EditorCaption, PromptIcon::Question, PromptButtons::YesNoCancel, PromptAnswer::Cancel});
        if (answer == PromptAnswer::Cancel)
            return std::nullopt;
        state.EditSeparately = answer == PromptAnswer::Yes;
        // In both modes of several files, the walk starts at the first chosen item, whatever the
        // selection.
        current = FirstChosen(items);
    }

    state.items = items;
    if (onlyCurrent) {
        // Only the current item stays chosen in the copy; start.items keep their checks, because
        // one file means separate mode and no copy-back.
        for (qsizetype i = 0; i < qsizetype(state.items.size()); ++i)
            state.items[std::size_t(i)].chosen = i == current;
    }
    // Only "Multiple Files" mode verifies up front; separate mode tests each file as the walk
    // reaches it.
    if (!state.EditSeparately) {
        selected = VerifyFiles(state.items, selected, start.mainCaption, prompt, sink);
        sink.setAction(QStringLiteral("Ready..."));
        // The main window deselects or unchecks what VerifyFiles turned down.
        items = state.items;
    }
    state.SelectedCount = selected;
    // In separate mode SelectedCount is the raw count, so zero chosen items also end here.
    if (selected < 1) {
        Inform(prompt,
               QStringLiteral("None of the selected files is a legal MP3 file!\n"
                              "Please choose at least one valid MP3 file and try again."),
               WarningCaption, PromptIcon::Warning);
        return std::nullopt;
    }
    // A current index of -1 becomes 0, so the search starts from the top of the list.
    state.CurrentIndex = std::max<qsizetype>(current, 0);
    if (!FindFirstMP3inList(state, onlyCurrent)) {
        Inform(prompt,
               QStringLiteral("The selected file is not a valid MP3 file!\n"
                              "Please select a valid MP3 file and try again."),
               WarningCaption, PromptIcon::Warning);
        return std::nullopt;
    }
    return decision;
}

bool FindFirstMP3inList(TagEditorState& state, bool onlyCurrent)
{
    const qsizetype count = qsizetype(state.items.size());
    // With onlyCurrent the range covers just CurrentIndex: with CurrentIndex 3 of 10 items, only
    // index 3 is tested.
    const qsizetype end = onlyCurrent ? std::min(state.CurrentIndex + 1, count) : count;
    for (qsizetype i = std::max<qsizetype>(state.CurrentIndex, 0); i < end; ++i) {
        const TagEditorItem& item = state.items[std::size_t(i)];
        if (item.chosen && IsValidMP3(item.path)) {
            state.CurrentIndex = i;
            return true;
        }
    }
    return false;
}

bool StepToNextMP3(TagEditorState& state)
{
    // SelectedCount 0 ends the walk without a search.
    if (state.SelectedCount == 0)
        return false;
    const qsizetype from = state.CurrentIndex;
    state.CurrentIndex = from + 1;
    if (FindFirstMP3inList(state, false))
        return true;
    // On failure CurrentIndex goes back to the file last shown, so it stays a valid position.
    state.CurrentIndex = from;
    return false;
}

QString MP3InformationText(const MP3Info& info)
{
    QString text;
    text += QStringLiteral("Size: %1 bytes\n").arg(info.FileLength);
    text += QStringLiteral("Play Time: ") + info.PlayTime + u'\n';
    text += QStringLiteral("Type: ") + info.Version + QStringLiteral(", ") + info.Layer + u'\n';
    // " (VBR)" is added only for a variable bitrate; the three flags below show as True or False.
    text += QStringLiteral("Bitrate: ") + info.Bitrate + (info.VBR ? QStringLiteral(" (VBR)") : QString()) + u'\n';
    text += QStringLiteral("Frequency: ") + info.SampleRate + u'\n';
    text += QStringLiteral("Channels: ") + info.ChannelMode + u'\n';
    text += QStringLiteral("Copyright: ") + Flag(info.Copyright) + u'\n';
    text += QStringLiteral("Protection: ") + Flag(info.Protection) + u'\n';
    text += QStringLiteral("Original: ") + Flag(info.Original) + u'\n';
    return text;
}

QString MultipleFilesInformation()
{
    return QStringLiteral("You are now in 'Multiple Files' edit mode.\n\n"
                          "In this mode, all tags are mixed into one. Edit the fields, check the fields you want to "
                          "update and then click the Update button to apply changes.");
}

QString FilesSelectedText(int count)
{
    return QString::number(count) + QStringLiteral(" files selected.");
}

QString TagEditorCaption(bool editSeparately)
{
    return editSeparately ? QStringLiteral("Edit Mp3 Tag [Single file]") : QStringLiteral("Edit Mp3 Tag [Multiple files]");
}

} // namespace quelt
