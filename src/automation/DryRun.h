#pragma once
// Output of a dry run: one line per found item, tab-separated or JSON Lines.

#include "base/PreviewItem.h"

#include <QByteArray>
#include <QString>

namespace quelt {

/// `OK` or `Failed`, folder, old name, new name, separated by tabs; tab, newline,
/// carriage return and backslash in names written \t, \n, \r and \\. Names are
/// written as their own bytes (names that are not UTF-8 stay as they are on disk).
QByteArray DryRunTextLine(const PreviewItem& item);

/// Appends the text lines of many items to one buffer; the field of a folder
/// that the item before shares is escaped once.
class DryRunTextWriter {
public:
    void append(QByteArray& out, const PreviewItem& item);

private:
    QString folder_;
    QByteArray folderField_;
};

/// The same as one JSON object with the keys valid, folder, oldName, newName and
/// reason (why the name is not valid; empty for a valid one).
/// Bytes that are not UTF-8 are written as \udcXX escapes; a name holding such
/// bytes also gets its exact bytes in base64 under folderBytes, oldNameBytes or
/// newNameBytes.
QByteArray DryRunJsonLine(const PreviewItem& item);

} // namespace quelt
