#pragma once
// The folder scan of scan mode, "Add Folder(s)", list drops and silent renaming:
// fills an item list (either shape) with the matching items of a folder and,
// when asked, of all its sub-folders.

#include "base/ItemList.h"
#include "base/Progress.h"
#include "base/RunControl.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace quelt {

/// The scans' run control. Its stop request, StopRequested, is set while a running
/// scan is to stop at its next step (the scan window's Stop button, closing it,
/// the mode switch, "Remove All", "Crop Selection", exit). The caller clears it
/// before a scan.
inline RunControl ScanControl;
inline bool& StopRequested = ScanControl.stopRequested;

/// The attribute filter of scan mode. Despite their names the four flags exclude:
/// with the filter enabled, an item carrying any attribute whose flag is set is
/// not retrieved. `showHidden` also keeps hidden sub-folders from being entered,
/// whether the filter is enabled or not.
struct AttributeFilter {
    bool enableAttrFilter = false;
    bool showReadOnly = false;
    bool showHidden = false;
    bool showSystem = false;
    bool showArchive = false;
};

/// What a scan needs from the settings and the window; the caller fills it.
struct ScanOptions {
    bool recurse = false;         // also scan every sub-folder, all levels
    bool foldersOnly = false;     // retrieve sub-folders instead of files
    AttributeFilter attributes;
    bool autoSelectFiles = true;  // new entries start checked (AutoSelectFiles)
    int doEventsTimeout = 500;    // ms between two yields to the window (DoEventsTimeout)
    bool naturalOrder = false;    // each folder in natural number order (NaturalOrder)
};

struct Settings;
struct ScanState;

/// The options every scan takes from the settings (AutoSelectFiles,
/// DoEventsTimeout, NaturalOrder) and the attribute filter of `state`; the caller
/// sets what its window chooses (recurse, foldersOnly, ...).
ScanOptions ScanOptionsFrom(const Settings& settings, const ScanState& state);

/// Counters of a scan, reset by the caller before it and updated in place.
struct ScanCounters {
    std::int32_t foundItems = 0;   // also the item count of scan mode
    std::int32_t foundFolders = 0; // sub-folders remembered for recursion
};

/// Scans `path` (a "/" is appended when missing) into `target`, whose shape decides
/// between tree nodes and list rows. Each folder's entries come in listing order
/// (platform/ListingOrder.h), items first, then its sub-folders are scanned in the
/// same order; the program's own files in the program folder are never retrieved
/// (platform/ProgramFolderFiles.h); hidden sub-folders are skipped when
/// `showHidden` is set, and symbolic links to folders are retrieved as items of
/// folders-only mode but never entered. Items must match the name filter ("*" and
/// "?", without regard to case, "*.*" matches every name), be files (folders in
/// folders-only mode), pass the attribute filter, and not be named "pagefile.sys".
/// Attributes are read only when a filter needs them. A folder that cannot be
/// listed gives no items and the scan goes on. Stops at the next entry once the
/// stop request of `control` is set, keeping what was found.
///
/// With `progress`, at most once per doEventsTimeout ms, from one entry to the next,
/// the scan shows the folder it reads as the action and the items found as the
/// item value (maximum 0: open-ended), announces the rows appended so far to the
/// target's views, and yields, where a Stop button can set the stop request.
void ScanFolder(const QString& path, const QString& filter, ScanCounters& counters, ItemList& target,
                const ScanOptions& options, ProgressSink* progress = nullptr, RunControl& control = ScanControl);

/// The filters the filter boxes offer, sorted alphabetically (AddFilters).
QStringList StandardFilters();

} // namespace quelt
