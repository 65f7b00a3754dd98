/*
 * Carries out the list-mode commands that touch the disk: adding dropped paths and imported list
 * lines as rows, choosing a dialog's start folder, removing the files of selected rows and
 * renaming one tree item. Full paths become rows through SplitFullPath. Removal goes through a
 * FileRemoval pair whose two functions the caller may supply.
 */
#include "app/ListCommands.h"

#include "base/EventLog.h"
#include "base/PromptShortcuts.h"
#include "base/Settings.h"
#include "base/UserPrompt.h"
#include "metadata/Variables.h"
#include "platform/FileSystem.h"
#include "platform/ProgramFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace quelt {

SplitPath SplitFullPath(const QString& path)
{
    QString whole = path;
    // Trailing slashes go, but a lone "/" stays. So "/a/b/" gives folder "/a/" and name "b", "/"
    // gives folder "/" and an empty name, and "file" gives an empty folder.
    while (whole.size() > 1 && whole.endsWith(u'/'))
        whole.chop(1);
    const qsizetype slash = whole.lastIndexOf(u'/');
    return {whole.left(slash + 1), whole.mid(slash + 1)};
}

qsizetype AddDroppedPaths(ItemList& list, const QStringList& paths, const ScanOptions& options,
                          ProgressSink* progress, RunControl& control)
{
    const qsizetype before = list.itemCount();
    ScanOptions folderScan = options;
    // Dropped folders are always scanned to the bottom with no attribute filter, whatever the
    // caller's options say, and each scan gets fresh counters.
    folderScan.recurse = true;
    folderScan.attributes = {};
    for (const QString& path : paths) {
        if (control.stopRequested)
            break;
        if (!platform::PathExists(path))
            continue;
        if (platform::FolderExists(path)) {
            ScanCounters counters;
            ScanFolder(path, QStringLiteral("*.*"), counters, list, folderScan, progress, control);
        } else {
            const SplitPath split = SplitFullPath(path);
            list.appendItem(split.folder, split.name, options.autoSelectFiles);
        }
    }
    return list.itemCount() - before;
}

bool ImportListFile(const QString& path, ItemList& list, bool foldersOnly, bool autoSelectFiles)
{
    // Lines keep the bytes of names that are not UTF-8, as the text export writes
    // them, so every listed item is found again on disk.
    QStringList lines;
    if (!platform::ReadTextFileWithNameBytes(path, lines))
        return false;
    const auto taken = [foldersOnly](const QString& entry) {
        const bool isFolder = platform::FolderExists(entry);
        return foldersOnly ? isFolder : (!isFolder && platform::PathExists(entry));
    };
    ItemList::AppendBatch batch(list);
    for (const QString& line : lines) {
        // A name may begin or end with spaces: the line as written comes first.
        QString entry = line;
        if (!taken(entry)) {
            entry = line.trimmed();
            // The trimmed form is tried only when trimming changed the line and left something. A
            // line that fits neither form is passed over silently, and the call still returns
            // true.
            if (entry.isEmpty() || entry == line || !taken(entry))
                continue;
        }
        const SplitPath split = SplitFullPath(entry);
        list.appendItem(split.folder, split.name, autoSelectFiles);
    }
    return true;
}

QString DialogStartFolder(const QString& lastChosen)
{
    const QString programFolder = QDir::cleanPath(platform::ProgramFolder());
    const QString folder = QDir::cleanPath(lastChosen);
    // Both paths are cleaned so a trailing "/" does not matter. The prefix check adds "/" so that
    // a sibling such as /opt/prog2 is not taken as inside /opt/prog.
    const bool inProgramFolder = folder == programFolder || folder.startsWith(programFolder + u'/');
    if (lastChosen.isEmpty() || inProgramFolder || !platform::FolderExists(lastChosen))
        return QDir::homePath();
    return lastChosen;
}

FileRemoval DesktopFileRemoval()
{
    return {[](const QString& path) { return QFile::moveToTrash(path); },
            [](const QString& path) { return QFile::remove(path); }};
}

qsizetype RemoveFilesPhysically(ItemList& list, const std::vector<bool>& selected, UserPrompt& prompt,
                                const QString& caption, const FileRemoval& removal)
{
    // With nothing selected, no question is asked and nothing is removed.
    if (list.isTree() || list.empty() || std::find(selected.begin(), selected.end(), true) == selected.end())
        return 0;
    if (!AskYesNo(prompt, RemoveFilesQuestion, caption, PromptIcon::Warning))
        return 0;

    const auto& rows = list.rows();
    // Marks beyond the list's rows are ignored; `removed` has one entry per row, the form
    // removeRows takes.
    const std::size_t count = std::min(selected.size(), rows.size());
    std::vector<bool> removed(rows.size(), false);
    std::vector<std::size_t> noTrash;
    for (std::size_t i = 0; i < count; ++i) {
        if (!selected[i])
            continue;
        const QString path = rows[i].folder + rows[i].name;
        // A path that cannot go to the trash is offered for final deletion only when it is a file.
        // A folder or a vanished path just stays and counts as not removed.
        if (removal.moveToTrash(path))
            removed[i] = true;
        else if (QFileInfo(path).isFile())
            noTrash.push_back(i);
    }
    // On No these files stay, and the failure message below follows.
    if (!noTrash.empty() && AskYesNo(prompt, DeleteForGoodQuestion, caption, PromptIcon::Warning)) {
        for (std::size_t i : noTrash)
            removed[i] = removal.deleteForGood(rows[i].folder + rows[i].name);
    }
    bool anyStayed = false;
    for (std::size_t i = 0; i < count; ++i)
        anyStayed = anyStayed || (selected[i] && !removed[i]);
    const qsizetype gone = list.removeRows(removed);
    if (anyStayed)
        Inform(prompt, RemoveFilesFailed, caption, PromptIcon::Error);
    return gone;
}

QString RenameTreeItem(const QString& folder, const QString& oldName, const QString& typedName)
{
    const QString newName = FixInvalidChars(typedName).trimmed();
    // The joined path is trimmed as a whole, so only spaces at the start of the folder or at the
    // end of the name are cut.
    const QString from = (folder + oldName).trimmed();
    const QString to = (folder + newName).trimmed();
    // An empty or unchanged name returns before any disk call, so it renames nothing and logs
    // nothing.
    if (newName.isEmpty() || newName == oldName)
        return {};
    const platform::OpResult result = platform::RenameNoReplace(from, to);
    if (AppSettings().EnableLogging) {
        const QChar quote = u'"';
        if (result.ok())
            LogEvent(QStringLiteral("INFO"), QStringLiteral("File successfully renamed from ") + quote + from + quote +
                                                 QStringLiteral(" to ") + quote + to + quote);
        else
            LogEvent(QStringLiteral("ERROR"), QStringLiteral("Unable to rename ") + quote + from + quote +
                                                  QStringLiteral(" (Error #") + QString::number(result.code) +
                                                  u')');
    }
    return result.ok() ? newName : QString();
}
} // namespace quelt
