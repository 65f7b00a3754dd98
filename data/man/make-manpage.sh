#!/usr/bin/env bash
# Writes the manual page quelt(1) to stdout. Its OPTIONS section is the program's
# own "quelt --help" text, turned into roff line by line, so the page and the help
# cannot tell different stories.
# Usage: make-manpage.sh QUELT_EXECUTABLE VERSION DATE
set -euo pipefail
quelt=$1 version=$2 date=$3

help=$("$quelt" --help)

cat <<HEAD
.\\" Made by make-manpage.sh from "quelt --help"; edit the help text or the script, not this file.
.TH QUELT 1 "$date" "Quelt $version" "User Commands"
.SH NAME
quelt \\- rename many files and folders at once
.SH SYNOPSIS
.B quelt
.RI [ file_or_folder " ...]"
.br
.B quelt
.B /folder
.I folder_name
.RB [ /rulesfile
.IR rules_file ]
.br
.B quelt /quickrename
.BI folder= folder_name
.BI rules= rules_file
.RI [ parameter ...]
.RB [ \\-\\-verbose " | " \\-\\-dry\\-run " [" \\-\\-json ]]
.br
.B quelt /quickrename
.BI folder= folder_name
.BI task= task_name
.RI [ parameter ...]
.br
.B quelt /quickrename
.BI folder= folder_name
.B rules=\\(dq\$choose_task\$\\(dq
.br
.B quelt /disasterrecovery
.br
.B quelt \\-\\-help
.br
.B quelt \\-\\-version
.SH DESCRIPTION
Quelt renames files and folders in batches. The items are put in a list, by
scanning a folder (scan mode) or by adding files and folders one by one (list
mode), and a list of rules makes their new names, which are previewed before
anything is renamed. Rules are kept in rule files (\\fI.rls\\fR).
.PP
Started with files and folders, Quelt opens its window in list mode with those
items, as dropping them on the list does; this is what the desktop entry and the
file managers' "Rename with Quelt" actions do.
.PP
Without a display (neither \\fBDISPLAY\\fR nor \\fBWAYLAND_DISPLAY\\fR is set) or with
\\fB\\-\\-console\\fR, quick rename, dry runs, disaster recovery and the help run on the
console; everything else needs the window. \\fB\\-h\\fR, \\fB\\-\\-help\\fR and
\\fB\\-\\-version\\fR print and end in any case.
.PP
A quick rename on the console prints nothing unless asked: \\fB\\-\\-verbose\\fR prints
each rename and a closing line "N renamed, M failed, K skipped", \\fBshowreport="on"\\fR
the renaming report. The exit status tells the outcome.
.SH OPTIONS
HEAD

# Each help line becomes one roff line: "switch<TAB>text" a tagged paragraph,
# "Heading:" a sub-section, an empty line a paragraph break, anything else a
# line of its own. Backslashes, hyphens and leading dots are escaped.
printf '%s\n' "$help" | awk '
function roff(s) {
  gsub(/\\/, "\\e", s)
  gsub(/-/, "\\-", s)
  if (s ~ /^[.\x27]/) s = "\\&" s
  return s
}
{
  line = $0
  sub(/^[ \t]+/, "", line)
  if (line == "") { print ".PP"; next }
  tab = index(line, "\t")
  if (tab > 0) {
    left = substr(line, 1, tab - 1)
    right = substr(line, tab + 1)
    sub(/^[ \t]+/, "", right)
    print ".TP"
    print ".B " roff(left)
    print roff(right)
    next
  }
  if (line ~ /:$/ && line !~ / \/|--|=/) { print ".SS " roff(line); next }
  print roff(line)
  print ".br"
}'

cat <<'TAIL'
.SH TASKS
A quick rename task is a saved rule list file, name filter and the two switches
\fBincludesubfolders\fR and \fBrenamefolders\fR, under a name. With a display,
\fBrules="$choose_task$"\fR opens the window "QuickRename with Quelt", where tasks are
made, changed, removed and saved, and the chosen one runs on the folder (the file
managers' action "Quick rename with a task" does this). \fBtask=\fR\fIname\fR runs the
saved task so named, with or without a display; an unknown name exits with status 2
and lists the saved tasks.
.PP
The renaming wizard (the main window's \fBWizard\fR button, or at start-up) leads
through one common renaming job in five pages: folder, items, a preset task, preview,
rename.
.SH EXIT STATUS
.TP
.B 0
Everything asked was done.
.TP
.B 1
An item failed or was skipped.
.TP
.B 2
The command line cannot be carried out (an unknown switch, a missing folder, an
unreadable rules file); the reason goes to standard error.
.SH ENVIRONMENT
.TP
.B QUELT_HOME
The folder for the settings, the event log and the recovery file, instead of
\fI$XDG_DATA_HOME/quelt\fR.
.TP
.B XDG_DATA_HOME
Its \fIquelt\fR folder holds the program's files when \fBQUELT_HOME\fR is not set
(default \fI~/.local/share/quelt\fR).
.SH FILES
.TP
.I ~/.local/share/quelt/options.ini
The settings.
.TP
.I ~/.local/share/quelt/events.log
The event log, when logging is on.
.TP
.I ~/.local/share/quelt/tasks.dat
The saved quick rename tasks.
.TP
.I ~/.local/share/quelt/drinfo.dat
The recovery file: the names of the last renaming, for \fB/disasterrecovery\fR.
.TP
.I ~/.local/share/quelt/drinfo.ids
Beside the recovery file: which file each step of the last renaming moved, so that a
restore renames back only those files.
.TP
.I share/quelt/samples/
Sample rule files, next to the program's \fIbin\fR folder (\fI/usr/share/quelt/samples/\fR
when installed from the package).
.TP
.I share/quelt/help/
The user manual, in HTML.
TAIL
