#pragma once
// Quick rename tasks: named combinations of a rule list file, a name filter and
// two switches, kept in "tasks.dat" in the program folder (a header line, then
// five lines per task), and the request a task fills for a silent quick rename.

#include "automation/CommandLine.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <vector>

namespace quelt {

/// One row of the task list; the two switches keep their column texts ("On", "Off").
struct QuickRenameTask {
    QString name;
    QString rulesFile;
    QString filter = QStringLiteral("*.*");
    QString subFolders = QStringLiteral("Off");
    QString foldersMode = QStringLiteral("Off");

    friend bool operator==(const QuickRenameTask&, const QuickRenameTask&) = default;
};

inline const QString TasksFileHeader = QStringLiteral("#Quelt Tasks File v1.0");
inline const QString TaskSwitchOn = QStringLiteral("On");
inline const QString TaskSwitchOff = QStringLiteral("Off");

/// Largest tasks file read, and longest line in it; anything larger is an error.
inline constexpr qint64 MaxTasksFileBytes = qint64(16) << 20;
inline constexpr qsizetype MaxTasksLineLength = 64 * 1024;

/// "tasks.dat" in the program folder.
QString TasksFilePath();

enum class TasksFileStatus {
    Loaded,    ///< header and whole tasks read
    Corrupted, ///< the first line is not the header: nothing read
    Failed,    ///< no file, unreadable, too large, or a task cut short
};

/// Reads the bytes of a tasks file: the first line compared exactly with the
/// header, then five lines per task to the end. Only Loaded fills `tasks`.
TasksFileStatus ParseTasksFile(QByteArrayView bytes, std::vector<QuickRenameTask>& tasks);

/// LoadTasks: reads `path` into `tasks`. Loaded replaces the list, Corrupted
/// leaves it as it was, Failed empties it. Logs the outcome when logging is on.
TasksFileStatus LoadTasks(const QString& path, std::vector<QuickRenameTask>& tasks);

/// The lines SaveTasks writes. A line break inside a field (which no box can
/// hold) is written as a space, so that the file always reads back task by task.
QStringList TasksFileLines(const std::vector<QuickRenameTask>& tasks);

/// SaveTasks: replaces `path` atomically with the tasks, so that a crash or a full
/// disk leaves the old file whole. Logs the outcome when logging is on.
bool SaveTasks(const QString& path, const std::vector<QuickRenameTask>& tasks);

/// Replaces every "%programfiles%" (any letter case) by the environment
/// variable "programfiles".
QString ExpandProgramFiles(const QString& path);

/// Fills the rules file, filter and switches of `request` from `task`: the
/// switches are on when their column, in lower case, is "on"; "%programfiles%"
/// in the rules file is expanded.
void FillRequestFromTask(const QuickRenameTask& task, QuickRenameRequest& request);

/// The task named `name` (exact text), or nullptr.
const QuickRenameTask* FindTask(const std::vector<QuickRenameTask>& tasks, const QString& name);

/// For "task=NAME" on the command line: loads the saved tasks and fills
/// `request` from the one so named. Returns an empty text, or why it cannot run
/// (no such task, with the names of the saved ones).
QString ApplyNamedTask(QuickRenameRequest& request);

} // namespace quelt
