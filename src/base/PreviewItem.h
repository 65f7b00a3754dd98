#pragma once
// One record of the preview array: an item with its generated new name.

#include <QString>
#include <cstdint>
#include <vector>

namespace quelt {

/// Why an item's new name is not valid; the first cause found is kept. The texts
/// are in engine/NameValidation.h (InvalidReasonText).
enum class InvalidReason : std::uint8_t {
    None,
    RuleFailed,       // a rule does not apply to the name (detail: the rule's name)
    NoValue,          // a variable reference has no value (detail: the reference)
    InvalidCharacter, // a character a name cannot hold ("/" or NUL)
    Reserved,         // "." or ".."
    TooLong,          // over 255 bytes once encoded
    GrewTooLong,      // the name grew past the bound the preview allows
    EmptyTitle,       // nothing before the last "."
    SameNewName,      // another item of the run takes the same new name
    ExistsOnDisk,     // the new name is taken on disk and the run does not free it
    NoFreeNumber,     // the duplicates numbering found no free name
    UnexpectedError,  // a step failed unexpectedly (logged)
};

struct PreviewItem {
    QString folder;   // ends with "/"
    QString oldName;  // the name on disk
    QString newName;  // empty for items that are not included
    bool valid = true;
    bool included = false;
    bool selected = false;
    bool renameDone = false;
    bool restoreDone = false;
    InvalidReason reason = InvalidReason::None; // set with valid = false
    std::int64_t size = 0; // filled only when a "Sort the list" rule sorts by size
    QString reasonDetail{}; // the rule or variable the reason names

    /// Marks the item invalid; the reason is kept only when it is the first one.
    void invalidate(InvalidReason why, const QString& detail = QString())
    {
        if (valid || reason == InvalidReason::None) {
            reason = why;
            reasonDetail = detail;
        }
        valid = false;
    }
};

using PreviewArray = std::vector<PreviewItem>;

} // namespace quelt
