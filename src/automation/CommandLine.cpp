/*
 * Turns the argument list into a CommandLine value. ParseCommandLine first accepts a lone help or
 * version argument. It then walks the rest: SplitSwitch recognises "/name", "--name" and
 * "--name=value"; Switches() maps lower-cased names to a SwitchSpec; anything else becomes a
 * key=value quick-rename parameter through SetQuickRenameParameter, a path for the list, or an
 * unknown-switch error. Only the first error is kept. After the loop, cross-checks between
 * switches may add an error, and all folders and paths are made absolute. ParseParameters reads
 * the same parameters from one text of quoted pairs.
 */
#include "automation/CommandLine.h"

#include "platform/AbsolutePath.h"
#include "platform/FileSystem.h"

#include <QHash>

namespace quelt {
namespace {

// One value per meaning. Help is reached by three spellings ("?", "h", "help").
enum class Switch { Help, Version, Folder, RulesFile, DisasterRecovery, QuickRename, DryRun, Json, Console, Yes,
                    Verbose, Rules, Filter, Task, IncludeSubFolders, RenameFolders, ShowReport };

// takesValue: the value comes after "=" or from the next argument. quickRenameOnly: refused unless
// /quickrename appeared earlier in the list, since the flag is tested while parsing.
struct SwitchSpec {
    Switch id;
    bool takesValue;
    bool quickRenameOnly; // a parameter of /quickrename
};

// Built once, on first call. Keys are lower case because SplitSwitch lower-cases the name, and
// "/dry-run" and "--dry-run" both find the "dry-run" entry.
const QHash<QString, SwitchSpec>& Switches()
{
    static const QHash<QString, SwitchSpec> table = {
        {QStringLiteral("?"), {Switch::Help, false, false}},
        {QStringLiteral("h"), {Switch::Help, false, false}},
        {QStringLiteral("help"), {Switch::Help, false, false}},
        {QStringLiteral("version"), {Switch::Version, false, false}},
        {QStringLiteral("folder"), {Switch::Folder, true, false}},
        {QStringLiteral("rulesfile"), {Switch::RulesFile, true, false}},
        {QStringLiteral("disasterrecovery"), {Switch::DisasterRecovery, false, false}},
        {QStringLiteral("quickrename"), {Switch::QuickRename, false, false}},
        {QStringLiteral("dry-run"), {Switch::DryRun, false, false}},
        {QStringLiteral("json"), {Switch::Json, false, false}},
        {QStringLiteral("console"), {Switch::Console, false, false}},
        {QStringLiteral("yes"), {Switch::Yes, false, false}},
        {QStringLiteral("verbose"), {Switch::Verbose, false, true}},
        {QStringLiteral("rules"), {Switch::Rules, true, true}},
        {QStringLiteral("filter"), {Switch::Filter, true, true}},
        {QStringLiteral("task"), {Switch::Task, true, true}},
        {QStringLiteral("include-subfolders"), {Switch::IncludeSubFolders, false, true}},
        {QStringLiteral("rename-folders"), {Switch::RenameFolders, false, true}},
        {QStringLiteral("show-report"), {Switch::ShowReport, false, true}},
    };
    return table;
}

// Compares the whole lower-cased argument, so "/HELP" matches but "--help=x" does not.
bool IsHelpArgument(const QString& argument)
{
    static const QStringList forms = {QStringLiteral("/?"), QStringLiteral("/h"), QStringLiteral("/help"),
                                      QStringLiteral("-h"), QStringLiteral("--help")};
    return forms.contains(argument.toLower());
}

// The forms a terminal user types: the help is printed, display or not.
bool IsTerminalHelpArgument(const QString& argument)
{
    // Only the dash forms set printHelp; "/?", "/h" and "/help" give help without it.
    return argument.compare(QLatin1String("-h"), Qt::CaseInsensitive) == 0
        || argument.compare(QLatin1String("--help"), Qt::CaseInsensitive) == 0;
}

/// Splits "/name", "--name" or "--name=value" into name and inline value.
bool SplitSwitch(const QString& argument, QString& name, QString& value, bool& hasValue)
{
    // "-h" is the only single-dash form taken; any other "-x" returns false, and ParseCommandLine
    // then treats it as a path.
    qsizetype start;
    if (argument.startsWith(QLatin1String("--")))
        start = 2;
    else if (argument.startsWith(u'/') || argument == QLatin1String("-h"))
        start = 1;
    else
        return false;
    // The search starts after the prefix: "--rules=a=b" gives name "rules" and value "a=b", and
    // "/folder=x" gives "folder" and "x".
    const qsizetype eq = argument.indexOf(u'=', start);
    hasValue = eq >= 0;
    // Length -1 takes the rest of the argument when there is no "=".
    name = argument.mid(start, hasValue ? eq - start : -1).toLower();
    value = hasValue ? argument.mid(eq + 1) : QString();
    return true;
}

QString Unquoted(const QString& value)
{
    // Strips one pair of quotes only when both ends have one; "\"a" and a lone "\"" come back
    // unchanged.
    if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
        return value.mid(1, value.size() - 2);
    return value;
}

/// An absolute path such as the desktop entry and file managers pass ("/home/me/a.txt",
/// "/srv"), as opposed to a mistyped switch ("/bogus").
bool IsAbsolutePathArgument(const QString& argument)
{
    // "/bogus/x" passes through its second slash even if it does not exist, while a one-segment
    // "/srv" passes only when the entry exists.
    return argument.startsWith(u'/') && (argument.indexOf(u'/', 1) > 0 || platform::PathExists(argument));
}

QString DisplayName(const QString& argument)
{
    // Wraps the argument in double quotes for error messages.
    return QStringLiteral("\"%1\"").arg(argument);
}

} // namespace

// Keys are trimmed and lower-cased, but values are taken as given. Text fields accept any value,
// even an empty one. Switch keys have no dashes ("includesubfolders", not "include-subfolders").
// naturalOrder is handled apart because it is a std::optional<bool> and cannot sit in the bool
// member-pointer table.
QString SetQuickRenameParameter(QuickRenameRequest& request, const QString& key, const QString& value)
{
    using TextField = QString QuickRenameRequest::*;
    using SwitchField = bool QuickRenameRequest::*;
    static const QHash<QString, TextField> texts = {
        {QStringLiteral("folder"), &QuickRenameRequest::folder},
        {QStringLiteral("rules"), &QuickRenameRequest::rulesFile},
        {QStringLiteral("filter"), &QuickRenameRequest::filter},
        {QStringLiteral("task"), &QuickRenameRequest::task},
    };
    static const QHash<QString, SwitchField> switches = {
        {QStringLiteral("showreport"), &QuickRenameRequest::showReport},
        {QStringLiteral("includesubfolders"), &QuickRenameRequest::includeSubFolders},
        {QStringLiteral("renamefolders"), &QuickRenameRequest::renameFolders},
    };
    const QString k = key.trimmed().toLower();
    if (const auto text = texts.constFind(k); text != texts.constEnd()) {
        // Assigns through the member pointer found for the key.
        request.*(*text) = value;
        return {};
    }
    const auto field = switches.constFind(k);
    const bool natural = k == QLatin1String("naturalorder");
    if (field == switches.constEnd() && !natural)
        return QStringLiteral("unknown quick-rename parameter \"%1\" (known: folder, rules, filter, "
                              "task, includesubfolders, renamefolders, showreport, naturalorder)").arg(key.trimmed());
    if (natural)
        request.naturalOrder = value == QLatin1String("on");
    else
        request.*(*field) = value == QLatin1String("on");
    // The field is already written at this point, and the comparison is case-sensitive: "ON" or
    // "yes" leaves the switch off and still returns this message.
    if (value != QLatin1String("on") && value != QLatin1String("off"))
        return QStringLiteral("%1=\"%2\": the value must be \"on\" or \"off\"").arg(k, value);
    return {};
}

// Applies every pair even after one fails, keeping the first problem. Trace for folder="/a b"
// rules="r.rls": the first key is "folder", the closing quote lies 5 characters into the rest, so
// the value is "/a b"; skipping that quote and one separator leaves rules="r.rls", which gives
// "r.rls". Leading spaces left on a key are trimmed by SetQuickRenameParameter. With no closing
// quote, the value runs to the end and the loop stops.
QString ParseParameters(const QString& text, QuickRenameRequest& request)
{
    QString problem;
    QString rest = text;
    for (qsizetype eq = rest.indexOf(u'='); eq >= 0; eq = rest.indexOf(u'=')) {
        const QString key = rest.left(eq);
        rest = rest.mid(eq + 1);
        // The first character of the rest is taken to be the opening quote.
        const qsizetype close = rest.indexOf(u'"', 1);
        const QString value = close < 0 ? rest.mid(1) : rest.mid(1, close - 1);
        const QString pairProblem = SetQuickRenameParameter(request, key, value);
        // Only the first non-empty problem is kept.
        if (problem.isEmpty())
            problem = pairProblem;
        if (close < 0)
            break;
        // Skips the closing quote and exactly one separator character.
        rest = rest.mid(close + 2);
    }
    return problem;
}

bool CommandLine::empty() const
{
    // Counts only help, the two folder/rules switches, the two commands and bare paths; version
    // and the other flags are not consulted.
    return !help && folder.isEmpty() && rulesFile.isEmpty() && !disasterRecovery && !quickRename && paths.isEmpty();
}

CommandLine ParseCommandLine(const QStringList& arguments)
{
    CommandLine line;
    // Help counts only as the whole command line; combined with anything else it is refused in the
    // loop below.
    if (arguments.size() == 1 && IsHelpArgument(arguments.front())) {
        line.help = true;
        line.printHelp = IsTerminalHelpArgument(arguments.front());
        return line;
    }
    QString aloneName, aloneValue;
    bool aloneHasValue = false;
    // "/version" or "--version" alone, in any case; "--version=x" falls through to the loop and
    // its errors.
    if (arguments.size() == 1 && SplitSwitch(arguments.front(), aloneName, aloneValue, aloneHasValue)
        && !aloneHasValue && aloneName == QLatin1String("version")) {
        line.version = true;
        return line;
    }
    // Records only the first non-empty message, so parsing goes on and later arguments still take
    // effect; the empty text of a successful SetQuickRenameParameter is ignored.
    auto fail = [&line](const QString& message) {
        if (line.error.isEmpty() && !message.isEmpty())
            line.error = message;
    };

    bool switchesEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (switchesEnded) {
            line.paths << argument;
            continue;
        }
        // The "--" itself is dropped; everything after it is a path, even "/quickrename".
        if (argument == QLatin1String("--")) {
            switchesEnded = true;
            continue;
        }
        QString name;
        QString value;
        bool hasValue = false;
        const bool isSwitch = SplitSwitch(argument, name, value, hasValue);
        const auto found = isSwitch ? Switches().constFind(name) : Switches().constEnd();

        if (found == Switches().constEnd()) {
            const qsizetype eq = argument.indexOf(u'=');
            // A key=value parameter only once /quickrename has been seen, only for an argument
            // that is no switch, and only with a key (eq > 0, so "=x" is a path). Surviving shell
            // quotes are stripped from the value.
            if (line.quickRename && !isSwitch && eq > 0) {
                fail(SetQuickRenameParameter(line.request, argument.left(eq), Unquoted(argument.mid(eq + 1))));
                continue;
            }
            // "/home/me/a.txt" reaches this point as an unknown switch named "home/me/a.txt" and
            // becomes a path through its second slash.
            if (!isSwitch || IsAbsolutePathArgument(argument)) {
                line.paths << argument;
                continue;
            }
            fail(QStringLiteral("unknown switch %1").arg(DisplayName(argument)));
            continue;
        }
        // Help and version stand alone; the lone forms were handled before the loop.
        if (found->id == Switch::Help || found->id == Switch::Version) {
            fail(QStringLiteral("%1 stands alone on the command line").arg(DisplayName(argument)));
            continue;
        }
        // Order matters: "--verbose /quickrename" fails because the quick-rename flag is not yet
        // set when --verbose is read.
        if (found->quickRenameOnly && !line.quickRename) {
            fail(QStringLiteral("%1 is a parameter of /quickrename").arg(DisplayName(argument)));
            continue;
        }
        if (found->takesValue && !hasValue) {
            if (i + 1 >= arguments.size()) {
                fail(QStringLiteral("%1 needs a value").arg(DisplayName(argument)));
                continue;
            }
            // The next argument is consumed whatever it looks like, so "/folder /quickrename"
            // takes "/quickrename" as the folder.
            value = arguments[++i];
        } else if (!found->takesValue && hasValue) {
            fail(QStringLiteral("%1 takes no value").arg(DisplayName(argument)));
            continue;
        }
        // Catches an empty inline value ("--folder=") and an empty next argument.
        if (found->takesValue && value.isEmpty()) {
            fail(QStringLiteral("%1 needs a value").arg(DisplayName(argument)));
            continue;
        }

        switch (found->id) {
        case Switch::Folder:
            // Only the dash form after /quickrename sets the quick-rename folder; "/folder" always
            // sets the scan-mode folder.
            if (line.quickRename && argument.startsWith(QLatin1String("--")))
                line.request.folder = value;
            else
                line.folder = value;
            break;
        case Switch::RulesFile: line.rulesFile = value; break;
        case Switch::DisasterRecovery: line.disasterRecovery = true; break;
        case Switch::QuickRename: line.quickRename = true; break;
        case Switch::DryRun: line.dryRun = true; break;
        case Switch::Json: line.json = true; break;
        case Switch::Console: line.console = true; break;
        case Switch::Yes: line.yes = true; break;
        case Switch::Verbose: line.verbose = true; break;
        case Switch::Rules: line.request.rulesFile = value; break;
        case Switch::Filter: line.request.filter = value; break;
        case Switch::Task: line.request.task = value; break;
        case Switch::IncludeSubFolders: line.request.includeSubFolders = true; break;
        case Switch::RenameFolders: line.request.renameFolders = true; break;
        case Switch::ShowReport: line.request.showReport = true; break;
        case Switch::Help:
        case Switch::Version: break;
        }
    }
    // The cross-checks run after the loop, so argument order does not matter to them; each one
    // only records a message if no earlier error exists.
    if ((line.dryRun || line.json) && !line.quickRename)
        fail(QStringLiteral("--dry-run and --json go with /quickrename"));
    if (line.json && !line.dryRun)
        fail(QStringLiteral("--json goes with --dry-run"));
    if (line.verbose && line.dryRun)
        fail(QStringLiteral("--verbose goes with a renaming; --dry-run prints every item anyway"));
    // Either field may come from the switch form or the key=value form.
    if (!line.request.task.isEmpty() && !line.request.rulesFile.isEmpty())
        fail(QStringLiteral("task=\"...\" brings its own rules file: give task or rules, not both"));
    if (line.quickRename && line.disasterRecovery)
        fail(QStringLiteral("/disasterrecovery and /quickrename cannot be combined: run one, then the other"));
    // Files and folders named bare fill the main window's list; with a console command they would be ignored.
    if (!line.paths.isEmpty() && (line.quickRename || line.disasterRecovery))
        fail(QStringLiteral("unexpected argument %1").arg(DisplayName(line.paths.front())));
    // Bare paths and /folder each choose a start mode, so the two cannot be combined.
    if (!line.paths.isEmpty() && !line.folder.isEmpty())
        fail(QStringLiteral("/folder opens scan mode; files and folders named without a switch open list mode: "
                            "give one or the other"));
    // A folder recorded for undo must name the same folder from any working folder.
    line.folder = platform::AbsolutePath(line.folder);
    line.request.folder = platform::AbsolutePath(line.request.folder);
    for (QString& path : line.paths)
        path = platform::AbsolutePath(path);
    return line;
}

QString HelpText()
{
    // Built once, and joined without a trailing newline; RunConsole adds the last one when
    // printing.
    static const QStringList lines = {
        QStringLiteral("Available command line arguments:"),
        QString(),
        QStringLiteral("/folder folder_name\t    Loads the contents of folder_name into list."),
        QStringLiteral("/rulesfile rules_file\t    Loads set of rules from rules_file into the existing rules set"),
        QStringLiteral("/disasterrecovery\t    Undo last recorded renaming task"),
        QStringLiteral("/quickrename\t    Rename a folder without loading Quelt. (See below for more information)"),
        QString(),
        QStringLiteral("QuickRename parameters:"),
        QStringLiteral("folder=\"folder_name\" rules=\"rules_file\" [filter=\"filter\"] [includesubfolders=\"on/off\"] "
                       "[renamefolders=\"on/off\"] [showreport=\"on/off\"]"),
        QStringLiteral("naturalorder=\"on/off\"\t    Lists each folder in natural number order (IMG_2 before IMG_10);"),
        QStringLiteral("\t    without it, as the \"Natural number order\" option is set"),
        QString(),
        QStringLiteral("task=\"task_name\"\t    Instead of rules: runs the saved quick rename task so named (its rules file,"),
        QStringLiteral("\t    filter and switches) on the folder, with or without a display"),
        QStringLiteral("rules=\"$choose_task$\"\t    Opens the tasks window to choose a saved task (needs a display)"),
        QString(),
        QStringLiteral("QuickRename example line:"),
        QStringLiteral("/quickrename folder=\"/home/user/My Songs\" rules=\"/home/user/rules/mp3.rls\" filter=\"*.mp3\" "
                       "includesubfolders=\"on\""),
        QString(),
        QStringLiteral("Every switch may also be written with two dashes:"),
        QStringLiteral("--folder=folder_name, --rulesfile=rules_file, --disasterrecovery, --quickrename, -h, --help"),
        QStringLiteral("-h, --help and --version print their text and end, also where a display is at hand"),
        QStringLiteral("After /quickrename: --folder=folder_name --rules=rules_file --task=task_name --filter=filter"),
        QStringLiteral("    --include-subfolders --rename-folders --show-report"),
        QStringLiteral("--dry-run\t    With /quickrename: show the new names, rename nothing (--json: as JSON Lines)"),
        QStringLiteral("--verbose\t    With /quickrename: print each rename and a closing line with the counts"),
        QStringLiteral("--console\t    Run without windows; --yes answers OK or Yes to every question"),
        QStringLiteral("file_or_folder ...\t    Adds files and folders to the list (list mode), as dropping them does"),
        QStringLiteral("--\t    Takes every argument after it as a file or folder, even one that looks like a switch"),
        QString(),
        QStringLiteral("A quick rename prints nothing unless --verbose, --dry-run or showreport=\"on\" asks for it."),
        QStringLiteral("Folders may be relative to the working folder; they are recorded as absolute paths."),
        QStringLiteral("Switch values other than \"on\" or \"off\", unknown parameters, and /disasterrecovery"),
        QStringLiteral("together with /quickrename are refused: nothing runs (exit status 2)."),
    };
    return lines.join(u'\n');
}

} // namespace quelt
