#pragma once
// Tag generation from file names: the actions that cut fields out of a name
// between two marker texts, the eight preset name structures, the generated
// tags of every checked file with the preview rows that show them, and the
// tag generation list files (".tgl") that keep an action list.

#include "base/Progress.h"
#include "base/RunControl.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace quelt {

/// One row of the actions list.
struct TagAction {
    QString field;        ///< one of TagFieldNames(), as shown
    QString before;       ///< marker text that ends the value
    QString after;        ///< marker text the value follows; may be empty
    QString fromLast = QStringLiteral("True"); ///< "True" or "False": search from where the previous action stopped
    bool operator==(const TagAction&) const = default;
};
using TagActionList = std::vector<TagAction>;

/// The 19 field names, ID3v1 first, in the order of the tags' fields.
const QStringList& TagFieldNames();
/// The ID3v2 frame of each of the twelve ID3v2 fields, in that order.
const QStringList& GeneratedFrameIds();
inline constexpr int GeneratedV1FieldCount = 7;
inline constexpr int GeneratedV2FieldCount = 12;

/// The preset name structures, in the order they are offered.
const QStringList& TagPresetNames();
/// Which tags a preset fills: "ID3v1.x", "ID3v2.x", "ID3v1.x && ID3v2.x".
enum class PresetTags { ID3v1, ID3v2, Both };
/// The actions of preset `index` for the chosen tags; empty for an unknown index.
TagActionList PresetActions(int index, PresetTags tags);

/// Cuts one field out of `name`: from just after `after` (searched from
/// `*position`, or from 1 when not `fromLast`) up to `before`, both found without
/// regard to case. Positions count from 1; on success `*position` moves just past
/// `before`; when `before` is not found the result is empty and it stays.
QString ExtractField(const QString& name, const QString& before, const QString& after, bool fromLast, int* position);

/// The tags generated for one checked file.
struct GeneratedTags {
    QString path;
    std::array<QString, 5> v1Texts;  ///< title, artist, album, year, comment (cut to their widths)
    std::uint8_t v1Genre = 148;      ///< 148: none generated
    std::uint8_t v1Track = 0;        ///< 0: none
    std::array<QString, GeneratedV2FieldCount> v2Texts; ///< in GeneratedFrameIds() order
    bool v1Generated = false;
    bool v2Generated = false;
    bool isMP3 = false;
    /// The preview row: the path and the 19 fields as the preview shows them.
    QStringList previewRow() const;
    /// The preview's initial check mark.
    bool checkedInPreview() const { return (v1Generated || v2Generated) && isMP3; }
};

/// One node of the file tree in order: a folder node ("PATH") sets the folder of
/// the file nodes ("FILE") after it.
struct TagGenerationNode {
    bool isFolder = false;
    QString text; ///< the folder (ending in "/") or the file name
    bool checked = false;
};

/// The preview's column captions, "Filename" first.
const QStringList& TagPreviewColumns();

/// Builds the generated tags of every checked file node in tree order, applying
/// the actions to its name; reports "Generating preview... p%" and yields every
/// fifth node; a stop request ends it early (the host then closes the wizard).
std::vector<GeneratedTags> GenerateTags(const std::vector<TagGenerationNode>& nodes, const TagActionList& actions,
                                        ProgressMeter& meter, RunControl& control);

/// First line of a tag generation list.
inline const QString TagGenerationHeader = QStringLiteral("#QUELT_TAG_GENERATION_FILE");

/// Reads a tag generation list; nullopt with `*error` set to a message naming
/// the file and the line when it is not one (wrong first line, an action cut
/// short, an unknown field, a "Search from last position" other than True or False).
std::optional<TagActionList> ReadTagGenerationFile(const QString& path, QString* error);
/// Writes the list atomically (the old file stays whole until the new one replaces it).
bool WriteTagGenerationFile(const QString& path, const TagActionList& actions);

} // namespace quelt
