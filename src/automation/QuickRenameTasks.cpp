/*
 * Reads and writes the quick rename tasks file and turns a saved task into a request.
 * ParseTasksFile checks size, header, line count and line lengths before it builds any task, so a
 * rejected file never changes the caller's list. LoadTasks adds reading from disk, clearing on
 * failure and logging, and SaveTasks writes what TasksFileLines produces. ApplyNamedTask ties
 * these together: it loads the file, finds the task by exact name and fills the request, or
 * returns a message that lists the saved tasks.
 */
#include "automation/QuickRenameTasks.h"

#include "base/EventLog.h"
#include "base/Settings.h"
#include "platform/ProgramFiles.h"

#include <QRegularExpression>

namespace quelt {
namespace {

// Each task takes five consecutive lines in this order: name, rules file, filter, sub-folders
// switch, folders switch. TasksFileLines writes them in the same order.
constexpr int LinesPerTask = 5;

void Log(const QString& level, const QString& text)
{
    // The setting is read on every call, so turning logging on or off takes effect at once.
    if (AppSettings().EnableLogging)
        LogEvent(level, QStringLiteral("Quick rename: ") + text);
}

QString OneLine(QString text)
{
    // Line breaks become spaces so that a field stays on one line and the five-line grouping still
    // holds when the file is read back.
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    return text;
}

QString Quoted(const QString& text)
{
    return u'"' + text + u'"';
}

} // namespace

QString TasksFilePath()
{
    return platform::ProgramFolder() + QStringLiteral("tasks.dat");
}

TasksFileStatus ParseTasksFile(QByteArrayView bytes, std::vector<QuickRenameTask>& tasks)
{
    // The size is checked before any decoding, so an oversized buffer costs nothing more.
    if (bytes.size() > MaxTasksFileBytes)
        return TasksFileStatus::Failed;
    const QStringList lines = platform::SplitLines(platform::DecodeText(bytes));
    if (lines.isEmpty())
        return TasksFileStatus::Failed;
    // The comparison is exact and case-sensitive; any other first line makes the file Corrupted
    // rather than Failed.
    if (lines.front() != TasksFileHeader)
        return TasksFileStatus::Corrupted;
    // The header is not a field. For example, 11 lines give 10 fields, which is 2 tasks; 12 lines
    // give 11 fields and the file Failed.
    const qsizetype fields = lines.size() - 1;
    if (fields % LinesPerTask != 0)
        return TasksFileStatus::Failed;
    // The length limit also applies to the header line.
    for (const QString& line : lines) {
        if (line.size() > MaxTasksLineLength)
            return TasksFileStatus::Failed;
    }
    // Tasks are built in a local vector and moved in only on success, so Corrupted and Failed
    // leave `tasks` untouched here.
    std::vector<QuickRenameTask> read;
    read.reserve(std::size_t(fields / LinesPerTask));
    for (qsizetype i = 1; i < lines.size(); i += LinesPerTask)
        read.push_back({lines[i], lines[i + 1], lines[i + 2], lines[i + 3], lines[i + 4]});
    tasks = std::move(read);
    return TasksFileStatus::Loaded;
}

TasksFileStatus LoadTasks(const QString& path, std::vector<QuickRenameTask>& tasks)
{
    QByteArray bytes;
    // The limit passed is one above MaxTasksFileBytes, the size that ParseTasksFile rejects.
    const bool read = platform::ReadWholeFile(path, bytes, MaxTasksFileBytes + 1);
    const TasksFileStatus status = read ? ParseTasksFile(bytes, tasks) : TasksFileStatus::Failed;
    switch (status) {
    case TasksFileStatus::Loaded:
        Log(QStringLiteral("INFO"), QStringLiteral("Tasks list loaded..."));
        break;
    case TasksFileStatus::Corrupted:
        Log(QStringLiteral("ERROR"), QStringLiteral("Tasks file corrupted! Unable to load."));
        break;
    case TasksFileStatus::Failed:
        // Only Failed empties the list; Corrupted leaves the caller's tasks as they were.
        tasks.clear();
        Log(QStringLiteral("ERROR"), QStringLiteral("Unable to load tasks list!"));
        break;
    }
    return status;
}

QStringList TasksFileLines(const std::vector<QuickRenameTask>& tasks)
{
    QStringList lines;
    // One header line plus five lines per task.
    lines.reserve(qsizetype(1 + tasks.size() * LinesPerTask));
    lines << TasksFileHeader;
    for (const QuickRenameTask& task : tasks) {
        // The order must match the one ParseTasksFile reads, or the fields would shift into the
        // wrong members.
        for (const QString* field : {&task.name, &task.rulesFile, &task.filter, &task.subFolders, &task.foldersMode})
            lines << OneLine(*field);
    }
    return lines;
}

bool SaveTasks(const QString& path, const std::vector<QuickRenameTask>& tasks)
{
    if (!platform::WriteTextFile(path, TasksFileLines(tasks))) {
        Log(QStringLiteral("ERROR"), QStringLiteral("Unable to save tasks list!"));
        return false;
    }
    Log(QStringLiteral("INFO"), QStringLiteral("Tasks list saved..."));
    return true;
}

QString ExpandProgramFiles(const QString& path)
{
    static const QRegularExpression programFiles(QStringLiteral("%programfiles%"),
                                                 QRegularExpression::CaseInsensitiveOption);
    // When the placeholder is absent, the path is returned without a copy.
    if (!path.contains(programFiles))
        return path;
    QString expanded = path;
    // Every occurrence is replaced. If the variable is unset, qEnvironmentVariable gives an empty
    // string and the placeholder is simply removed.
    return expanded.replace(programFiles, qEnvironmentVariable("programfiles"));
}

void FillRequestFromTask(const QuickRenameTask& task, QuickRenameRequest& request)
{
    request.rulesFile = ExpandProgramFiles(task.rulesFile);
    request.filter = task.filter;
    // "On", "ON" and "on" all turn the switch on; any other text, "Yes" included, leaves it off.
    request.includeSubFolders = task.subFolders.toLower() == QLatin1String("on");
    request.renameFolders = task.foldersMode.toLower() == QLatin1String("on");
}

const QuickRenameTask* FindTask(const std::vector<QuickRenameTask>& tasks, const QString& name)
{
    for (const QuickRenameTask& task : tasks) {
        // With duplicate names the first one wins; the match is case-sensitive.
        if (task.name == name)
            return &task;
    }
    return nullptr;
}

QString ApplyNamedTask(QuickRenameRequest& request)
{
    std::vector<QuickRenameTask> tasks;
    const TasksFileStatus status = LoadTasks(TasksFilePath(), tasks);
    // Only a list that loaded completely is searched.
    if (status != TasksFileStatus::Loaded)
        tasks.clear();
    if (const QuickRenameTask* task = FindTask(tasks, request.task)) {
        FillRequestFromTask(*task, request);
        return {};
    }
    // The reasons are checked in order: a corrupted file first, then an empty list (a failed load
    // or no saved tasks), then the names of the saved tasks.
    if (status == TasksFileStatus::Corrupted)
        return QStringLiteral("no task named %1: \"%2\" is not a tasks file").arg(Quoted(request.task), TasksFilePath());
    if (tasks.empty())
        return QStringLiteral("no task named %1: no tasks are saved in \"%2\"").arg(Quoted(request.task), TasksFilePath());
    QStringList names;
    for (const QuickRenameTask& task : tasks)
        names << Quoted(task.name);
    return QStringLiteral("no task named %1; the saved tasks are: %2").arg(Quoted(request.task), names.join(QStringLiteral(", ")));
}

} // namespace quelt
