#!/usr/bin/python3
"""The desktop entry as a desktop starts it (GLib's launcher): opening files and
folders with Quelt runs "quelt" with their absolute paths, and the "Quick rename
with a task" action runs a quick rename that asks for a saved task. The file
managers' actions give the same command lines: the Nautilus scripts run, the Nemo
actions, the Dolphin service menu and the Thunar custom actions read. A stand-in
"quelt" on PATH records its arguments. Skipped (77) without python3-gi.
Usage: check_desktop_launch.py DATA_FOLDER WORK_FOLDER"""
import os
import shutil
import subprocess
import sys
import time
import xml.etree.ElementTree as ET

try:
    import gi
    gi.require_version("Gio", "2.0")
    from gi.repository import Gio, GLib
except (ImportError, ValueError) as e:
    print(f"skipped: {e}")
    sys.exit(77)

data, work = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
desktop = os.path.join(data, "io.github.quelt.Quelt.desktop")
file_manager = os.path.join(data, "file-manager")
shutil.rmtree(work, ignore_errors=True)
bin_dir = os.path.join(work, "bin")
os.makedirs(bin_dir)
record = os.path.join(work, "arguments")
stub = os.path.join(bin_dir, "quelt")
with open(stub, "w") as f:
    f.write(f'#!/bin/sh\nfor a in "$@"; do printf "%s\\n" "$a"; done > "{record}.tmp"\nmv "{record}.tmp" "{record}"\n')
os.chmod(stub, 0o755)
os.environ["PATH"] = bin_dir + os.pathsep + os.environ.get("PATH", "")

items = [os.path.join(work, "My Photos"), os.path.join(work, "a file.txt")]
os.makedirs(items[0])
open(items[1], "w").close()


def arguments_of(start):
    if os.path.exists(record):
        os.remove(record)
    start()
    for _ in range(100):
        if os.path.exists(record):
            with open(record) as f:
                return f.read().split("\n")[:-1]
        time.sleep(0.05)
    return None


info = Gio.DesktopAppInfo.new_from_filename(desktop)
if info is None:
    print("GLib does not accept the desktop entry")
    sys.exit(1)
failed = False
got = arguments_of(lambda: info.launch([Gio.File.new_for_path(p) for p in items], None))
if got != items:
    print(f"opening {items} ran quelt with {got}")
    failed = True
if "quick-rename-task" not in info.list_actions():
    print(f"no quick-rename-task action: {info.list_actions()}")
    failed = True
else:
    got = arguments_of(lambda: info.launch_action("quick-rename-task", None))
    # From the application menu no folder comes with it: "--folder" is then left without one.
    if got[:3] != ["/quickrename", "--rules=$choose_task$", "--folder"]:
        print(f"the action ran quelt with {got}")
        failed = True

# The command lines each file manager runs, with its own field codes for the selection.
RENAME = ["quelt", "--", "FILES"]
QUICK = ["quelt", "/quickrename", "--rules=$choose_task$", "--folder", "FOLDER"]
FIELD_CODES = {"%F": "FILES", "%f": "FOLDER"}


def exec_argv(path, group, key="Exec"):
    keys = GLib.KeyFile()
    keys.load_from_file(path, GLib.KeyFileFlags.NONE)
    ok, argv = GLib.shell_parse_argv(keys.get_string(group, key))
    return [FIELD_CODES.get(a, a) for a in argv]


def expect(what, got, wanted):
    global failed
    if got != wanted:
        print(f"{what} runs {got}, not {wanted}")
        failed = True


nemo = os.path.join(file_manager, "nemo")
expect("the Nemo rename action", exec_argv(os.path.join(nemo, "quelt-rename.nemo_action"), "Nemo Action"), RENAME)
expect("the Nemo quick rename action",
       exec_argv(os.path.join(nemo, "quelt-quick-rename.nemo_action"), "Nemo Action"),
       QUICK[:-1] + ["FILES"])
dolphin = os.path.join(file_manager, "dolphin", "io.github.quelt.Quelt.desktop")
expect("Dolphin's rename entry", exec_argv(dolphin, "Desktop Action renameWithQuelt"), RENAME)
expect("Dolphin's quick rename entry", exec_argv(dolphin, "Desktop Action quickRenameTask"), QUICK)

thunar = {a.findtext("name"): a.findtext("command") for a in ET.parse(os.path.join(file_manager, "thunar", "uca.xml")).getroot()}
for name, wanted in (("Rename with Quelt", RENAME), ("Quick rename with a task", QUICK)):
    ok, argv = GLib.shell_parse_argv(thunar.get(name) or "missing")
    expect(f"Thunar's \"{name}\"", [FIELD_CODES.get(a, a) for a in argv], wanted)

# Nautilus runs its scripts in the shown folder with the selected names as arguments.
scripts = os.path.join(file_manager, "nautilus")
names = ["My Photos", "a file.txt"]
got = arguments_of(lambda: subprocess.run([os.path.join(scripts, "Rename with Quelt")] + names, cwd=work, check=True))
expect("the Nautilus script \"Rename with Quelt\"", got, ["--"] + names)
got = arguments_of(lambda: subprocess.run([os.path.join(scripts, "Quick rename with a task"), "My Photos"], cwd=work,
                                          check=True))
expect("the Nautilus script \"Quick rename with a task\"", got, QUICK[1:-1] + ["My Photos"])

print("the desktop entry and the file managers' actions hand over their files" if not failed else "FAILED")
sys.exit(1 if failed else 0)
