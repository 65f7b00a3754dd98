/*
 * Holds the fixed tip texts and draws tip indexes from a QRandomGenerator that the caller
 * supplies. Tips() hands the table out in its order, and StatusBarTip wraps one tip for the status
 * bar. RandomTipIndex draws any index; NextTipIndex draws again until the index differs from the
 * one the caller passes in. None of the functions keeps state between calls: the caller keeps the
 * previous index itself.
 */
#include "app/Tips.h"

#include <QRandomGenerator>

#include <array>

namespace quelt {

namespace {

// The size in the type is the count that RandomTipIndex draws over. Adding an entry without
// raising it fails to compile.
constexpr std::array<QStringView, 37> TipTable = {
    u"You can set the time stamp of multiple files and folders using the Collection Attributes window",
    u"Set the attributes of multiple files and folders using the Collection Attributes window",
    u"You can preview JPEG files using the Single Item Properties window",
    u"When in Scan mode, add files to your list by selecting a folder and pressing the scan button...",
    u"When in List mode, you can add files from several location on the disk...",
    u"If you want to view only basic rules, make sure that the \"View Advanced Rules\" check box isn't marked...",
    u"You can add multiple rules to one collection of files...",
    u"Create one ID3 tag for multiple MP3 files by choosing No when asked to edit each tag separately...",
    u"Edit ID3 tag of mp3 files by pressing the Edit ID3 Tag button...",
    u"You can reorder rules by using the navigation buttons on bottom right corner of the screen...",
    u"You can export set of rules to Rules List File (.RLS) and import it whenever you need...",
    u"You can rename single files by using the files list on the main window and click on it one...",
    u"Preview is a great way to predict the new filenames without causing any damage...",
    u"On the preview window, you can uncheck files you don't want to be affected...",
    u"Before you can start the renaming process you must check the files using the files list...",
    u"If you want to search in sub-folders check the include sub-folders box...",
    u"You can edit the rule files with a text editor... although it's not a recommended way...",
    u"Rules are applied in the order you place them in the list, top rules first, bottom rules last...",
    u"You can filter scan results using the file extension filter...",
    u"Use the Tag Generating wizard to generate tags from filenames...",
    u"You can edit both ID3 v1.x and ID3 v2.x using the ID3 tag editor...",
    u"Use the Change Font option in the Options window to match Quelt fonts to your language...",
    u"Use the Folder Only option, to get folders instead of files...",
    u"Press ALT+V when adding a rule to pop up the special variables menu...",
    u"Check the Show hidden files/folders box to retrieve all files, including hidden...",
    u"You can use the event logging option to monitor Quelt actions...",
    u"Sort the list of files before using the auto-numbering feature...",
    u"You can bring up the help file at any time by pressing F1...",
    u"You can rename files individually by pressing F2 on the file",
    u"When in Scan mode, you can press F5 or CTRL+S to scan files/folders...",
    u"Use the instant preview mode to create an automatic preview after every change you make to list...",
    u"The overload sensor can detect high loads and prompts you to disable the instant preview...",
    u"Set a new delay period for instant preview mode in the Options window...",
    u"Move the mouse over a rule to see its full details...",
    u"Move the mouse over a parameter to see its full description...",
    u"Use the 'ELSE' reserved word to set alternative variables and extend the renaming results...",
    u"Use the properties windows to view extended information of MP3, JPEG and MIDI files...",
};

} // namespace

// The span views the static table, so it stays valid for the whole run and hands out no copies.
std::span<const QStringView> Tips()
{
    return TipTable;
}

QString StatusBarTip(QStringView tip)
{
    // Example: the tip "Press F1" becomes TIP: "Press F1". Quotes inside a tip are not escaped.
    return QStringLiteral("TIP: \"") + tip.toString() + u'"';
}

// bounded(n) returns a value in [0, n), so with 37 tips the index runs from 0 to 36. The table
// size fits quint32, and the result fits int.
int RandomTipIndex(QRandomGenerator& random)
{
    return int(random.bounded(quint32(TipTable.size())));
}

int NextTipIndex(int previous, QRandomGenerator& random)
{
    // With -1 the first draw is always taken, since no index is negative. With a previous index of
    // 5, each draw repeats it with a chance of 1 in 37, so about 37/36 draws are needed on
    // average.
    int index = RandomTipIndex(random);
    while (index == previous)
        index = RandomTipIndex(random);
    return index;
}

} // namespace quelt
