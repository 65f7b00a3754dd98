#pragma once
// The program's command line: switches as whole arguments ("/name" or "--name",
// any case), quick-rename parameters, and the help text.

#include <QString>
#include <QStringList>

#include <optional>

namespace quelt {

/// The quick-rename parameters of one program run.
struct QuickRenameRequest {
    bool silent = false;
    QString folder;
    QString rulesFile; // a rule list file, or "$choose_task$"
    QString filter = QStringLiteral("*.*");
    bool showReport = false;
    bool includeSubFolders = false;
    bool renameFolders = false;
    QString task; // a saved task to run by its name ("task=NAME"), instead of the rules file
    std::optional<bool> naturalOrder; // "naturalorder=on|off"; nothing: the stored option
};

/// The rules value that lets the user choose a saved task.
inline const QString ChooseTaskRules = QStringLiteral("$choose_task$");

/// Stores one quick-rename parameter: keys "folder", "rules", "filter", "task",
/// "showreport", "includesubfolders", "renamefolders", "naturalorder" (trimmed,
/// any case); the switches are on only for the value "on" exactly. Returns why the pair
/// cannot be taken (an unknown key, a switch value other than "on" or "off"), or
/// an empty text; an unknown key changes nothing, a bad switch value turns it off.
QString SetQuickRenameParameter(QuickRenameRequest& request, const QString& key, const QString& value);

/// Reads quick-rename parameter text of the form key="value" key="value" ...
/// Returns the first problem SetQuickRenameParameter reported, or an empty text.
QString ParseParameters(const QString& text, QuickRenameRequest& request);

/// What one command line asks for.
struct CommandLine {
    bool help = false;
    bool printHelp = false;    // "-h" or "--help": the help is printed, display or not
    bool version = false;      // "--version": the version is printed
    QString folder;            // "/folder": scan this folder (empty: not given)
    QString rulesFile;         // "/rulesfile": import this rule list file (empty: not given)
    bool disasterRecovery = false;
    bool quickRename = false;
    QuickRenameRequest request;
    bool dryRun = false;       // with quick rename: preview only
    bool json = false;         // dry-run output as JSON Lines
    bool console = false;      // run without windows
    bool yes = false;          // answer OK/Yes to every question on the console
    bool verbose = false;      // with quick rename: print each rename and the counts
    QStringList paths;         // files and folders named bare: added to list mode, as a drop adds them
    QString error;             // not empty: the command line cannot be carried out

    bool empty() const;
};

/// Interprets the argument list (without the program name). The folders of
/// "/folder" and of quick rename are made absolute against the working folder.
/// An argument that is no switch is a path for the list (made absolute too); so
/// is one that starts with "/" and is no known switch when it holds a second "/"
/// or names an existing entry ("/tmp"), and every argument after "--".
CommandLine ParseCommandLine(const QStringList& arguments);

/// The text shown for "/?", "/h", "/help", "-h" and "--help" (lines joined by "\n").
/// "/?", "/h" and "/help" show it in a window where there is a display; "-h" and
/// "--help" print it wherever they run.
QString HelpText();

} // namespace quelt
