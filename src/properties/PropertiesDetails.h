#pragma once
// What the properties window shows of one item (LoadProperties): file-system
// properties, the document summary and a tree of details from the metadata
// readers (ID3v1, ID3v2, MPEG stream, MIDI and karaoke, JPEG picture and camera,
// document summary and statistics); and the save of the user's changes
// (SaveProperties): attributes, summary, time stamps and a rename through the
// rename run and its journal.

#include "attributes/CollectionAttributes.h"
#include "platform/FileSystem.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace quelt {

/// One node of the details tree.
struct DetailNode {
    QString text;
    std::vector<DetailNode> children;
};

struct ItemPropertiesData {
    QString folder; // ends in "/"
    QString name;
    bool exists = false;
    bool isFolder = false;
    /// FormatFileSize + " (" + the size with thousands separators + " bytes)"; empty for a folder.
    QString sizeText;
    std::array<std::optional<QDateTime>, StampCount> times; // local; none when unreadable
    platform::AttributeInfo attributes;
    bool summaryRead = false;
    DocumentFields document;
    /// The "Preview" page: a JPEG file (Status 0).
    bool isJpeg = false;
    std::vector<DetailNode> details;
    QString path() const { return folder + name; }
};

/// The node a folder's tree gets in folders-only mode.
inline const QString SummaryNotForFolders = QStringLiteral("Summary is not available for folders");
/// The single node of an empty tree.
inline const QString NoDetails = QStringLiteral("No details available.");

/// Reads everything the window shows of folder + name; a failing reader leaves
/// its part out.
ItemPropertiesData LoadProperties(const QString& folder, const QString& name, bool foldersOnly);

/// A number with one or two decimals in the user's locale ("0.0#"); a text that
/// is no number stays as it is.
QString OneOrTwoDecimals(const QString& number);

/// What the user changed in the window.
struct PropertiesEdits {
    QString name;
    /// Read-only, hidden, system, archive as the boxes show them.
    std::array<bool, AttributeCount> attributes{};
    std::array<QDateTime, StampCount> times; // local, to the second
    /// The "Document" page's fields, when the page is there.
    std::optional<DocumentFields> document;
};

struct PropertiesSaveResult {
    bool failed = false;
    /// The item's name after the save (renamed or not).
    QString name;
    bool renamed = false;
};

/// The name the edits give the item: the name box, with a leading "." added or
/// removed when the hidden box changed.
QString TargetName(const ItemPropertiesData& loaded, const PropertiesEdits& edits);

/// Saves the edits: attributes (read-only lifted meanwhile), summary, stamps that
/// changed, read-only again, then the rename (checked as a rule's new name is, and
/// made by a rename run, so it is journalled and can be undone). Each step is
/// logged when logging is on.
PropertiesSaveResult SaveProperties(const ItemPropertiesData& loaded, const PropertiesEdits& edits,
                                    UserPrompt* prompt, bool foldersOnly);

} // namespace quelt
