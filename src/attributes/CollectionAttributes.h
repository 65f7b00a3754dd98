#pragma once
// Attributes, time stamps and document summaries of many items at once: what the
// items share (LoadDetails), and the user's choice applied to every item
// (ApplyCollectionAttributes), with one report row per item.
//
// Hidden is a name starting with "." on Linux: setting or clearing it renames the
// item, and those renames go through one rename run with its journal, so they can
// be undone like any other run.

#include "attributes/FileStamps.h"
#include "base/ItemList.h"
#include "base/Progress.h"
#include "base/RunControl.h"
#include "base/UserPrompt.h"

#include <QDate>
#include <QString>
#include <QTime>

#include <array>
#include <optional>
#include <vector>

namespace quelt {

class clsFileSum;

/// One item of the collection: its folder (ending in "/") and name.
struct CollectionItem {
    QString folder;
    QString name;
    /// The row or node of the main list it came from; -1 for none.
    qsizetype source = -1;
    QString path() const { return folder + name; }
};

/// The selected rows of the flat list (one flag per row).
std::vector<CollectionItem> CollectionItemsOfList(const ItemList& list, const std::vector<bool>& selectedRows);
/// The checked item nodes of the tree, each with the folder of its folder node.
std::vector<CollectionItem> CollectionItemsOfTree(const ItemList& tree);

/// The four attributes the window offers, in the order of its boxes.
inline constexpr int AttributeCount = 4;
/// Read-only, hidden, system, archive (platform::Attribute bits).
extern const std::array<unsigned, AttributeCount> CollectionAttributeBits;

/// What an attribute state says over all items.
enum AttributeState : int { AttributeOnAll = -1, AttributeOnNone = 0, AttributeMixed = 2 };

/// The three stamps, in the order of the window's rows.
enum Stamp : int { StampCreated = 0, StampModified = 1, StampAccessed = 2 };
inline constexpr int StampCount = 3;

/// The six document fields, in the order of the "Document" page.
enum DocumentField : int { FieldTitle, FieldSubject, FieldAuthor, FieldCategory, FieldKeywords, FieldComments };
inline constexpr int DocumentFieldCount = 6;
using DocumentFields = std::array<QString, DocumentFieldCount>;

/// The six fields of an open summary.
DocumentFields CloneSummary(const clsFileSum& from);
/// Sets the six fields of an open summary.
void CloneSummary(const DocumentFields& from, clsFileSum& to);
bool isSummaryEqual(const DocumentFields& a, const DocumentFields& b);

struct CollectionDetails {
    std::array<int, AttributeCount> attributes{}; // AttributeState per attribute
    /// Attribute bits at least one item's file system lets us change (hidden:
    /// always, by a rename).
    unsigned changeable = 0;
    /// Per stamp, the date and the time (to the second) every item shares; none
    /// when the items differ.
    std::array<std::optional<QDate>, StampCount> dates;
    std::array<std::optional<QTime>, StampCount> times;
    /// The document boxes: text and whether every readable document shares it.
    DocumentFields document;
    std::array<bool, DocumentFieldCount> documentShared{};
    int documentCount = 0;
    bool invalidDocuments = false;
    /// Items that existed and were read.
    int loaded = 0;
    /// The walk was stopped (Cancel, closing).
    bool stopped = false;
};

/// Merges one existing item into the details; `first` for the first one.
void ProcessItemProps(CollectionDetails& details, const QString& path, bool first, bool foldersOnly);

/// Reads every existing item, reporting "Item k of N (p%)" as the action and the
/// time left at most once per DoEventsTimeout.
CollectionDetails LoadDetails(const std::vector<CollectionItem>& items, bool foldersOnly, ProgressSink& progress,
                              RunControl& control);

/// Why an attribute box is greyed out when no item can change it.
QString AttributeUnavailableReason(unsigned bit);

enum class AttributeChoice { Ignore, Set, Clear };

struct StampChoice {
    SetByMode mode = SetByMode::Manually;
    bool dateChecked = false;
    QDate date;
    bool timeChecked = false;
    QTime time;
};

struct CollectionChoice {
    std::array<AttributeChoice, AttributeCount> attributes{};
    std::array<StampChoice, StampCount> stamps;
    /// The "Document" page is there: summaries are read and written.
    bool documents = false;
    std::array<bool, DocumentFieldCount> documentChecked{};
    DocumentFields documentTexts;
};

/// One row of the " Update Results" window: true is "O", false is "X".
struct UpdateRow {
    QString folder;
    QString name;
    bool attributes = false;
    bool created = false;
    bool modified = false;
    bool accessed = false;
    bool document = false;
    bool complete(bool withDocument) const
    {
        return attributes && created && modified && accessed && (document || !withDocument);
    }
};

struct CollectionRunResult {
    std::vector<UpdateRow> rows;
    int criticalErrors = 0;
    int partialUpdates = 0;
    int completeUpdates = 0;
    bool stopped = false;
};

struct CollectionRunContext {
    /// The questions of the hidden-attribute rename run.
    UserPrompt* prompt = nullptr;
    bool foldersOnly = false;
};

/// The value of one SetByMode source for one item (seconds as the source has them:
/// a file's own stamps with their nanoseconds).
std::optional<platform::FileTime> StampFromSource(const QString& path, SetByMode mode);
/// StampFromSource as a local date-time.
std::optional<QDateTime> TimeFromSource(const QString& path, SetByMode mode);

/// Applies the choice to one item (whose hidden rename, if any, is done) and
/// gives its report row. Logs each step when logging is on.
UpdateRow ApplyToItem(const CollectionItem& item, const CollectionChoice& choice, bool foldersOnly,
                      bool hiddenRenameFailed);

/// Applies the choice to every item: first one rename run for the items whose
/// hidden attribute changes (items takes their new names), then ApplyToItem on
/// each, reporting progress and stopping after the current item on a stop request.
CollectionRunResult ApplyCollectionAttributes(std::vector<CollectionItem>& items, const CollectionChoice& choice,
                                              const CollectionRunContext& context, ProgressSink& progress,
                                              RunControl& control);

/// The name an item gets when its hidden attribute is set (a leading ".") or
/// cleared (without its leading dots); the name itself when nothing changes, and
/// empty when clearing leaves no name.
QString HiddenName(const QString& name, AttributeChoice choice);

} // namespace quelt
