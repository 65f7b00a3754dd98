#pragma once
// The disaster recovery file drinfo.dat: header, date, time and item count, then
// one triple (folder, old name, new name) per renamed item. The rename run keeps
// it current while it runs (RecoveryJournal), so a crash leaves a file from which
// the next start restores every name that had changed.

#include "base/PreviewItem.h"
#include "platform/ProgramFiles.h"
#include "renaming/RenameResult.h"

#include <QByteArrayView>
#include <QString>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace quelt {

inline const QString RecoveryFileHeader = QStringLiteral("#Quelt Disaster Recovery File v1.0");
inline const QString RecoveryFileName = QStringLiteral("drinfo.dat");
/// Beside drinfo.dat: the identity of the file each triple renames, one line per
/// triple in the same order, so recovery renames back only files the run renamed.
/// A file of its own, so drinfo.dat keeps the layout every reader of it knows.
inline const QString RecoveryIdentitiesName = QStringLiteral("drinfo.ids");
inline const QByteArray RecoveryIdentitiesHeader = QByteArrayLiteral("#Quelt Disaster Recovery Identities v1");
/// The last line of the identities of a run that carried out every triple of
/// its file.
inline const QByteArray RecoveryIdentitiesEnd = QByteArrayLiteral("end");

/// Path of drinfo.dat in the program folder.
QString RecoveryFilePath();
/// Path of the identities beside the recovery file at `recoveryPath`.
QString RecoveryIdentitiesPath(const QString& recoveryPath);
/// Deletes the recovery file at `path` and the identities beside it.
void DeleteRecoveryFile(const QString& path);

/// How the journal syncs a file (fdatasync); tests count the calls.
using FileSync = int (*)(int fd);
/// nullptr puts fdatasync back.
void SetRecoveryFileSync(FileSync sync);

/// One block of the journal: its triples, and their identity lines.
struct JournalBlock {
    QByteArray triples;
    QByteArray identities;
};

/// The write-ahead journal of a running rename run in drinfo.dat. The run hands
/// it each block of triples (at most MaxBlockItems items) before renaming them; a
/// helper thread writes and syncs the block, and the run renames nothing of it
/// until waitWritten() says it is on disk, so a crash at any instant leaves a
/// file that knows every rename made. The run may give block b+1 while it renames
/// block b. At the end the file is made to hold exactly the triples carried out.
class RecoveryJournal {
public:
    /// The first block holds BlockItems items and each next one twice as many, up
    /// to MaxBlockItems: the first rename waits for a small block only, and a long
    /// run syncs the file a few times instead of once per thousand items (each
    /// sync also commits the file system's journal with every rename before it).
    static constexpr int BlockItems = 1000;
    static constexpr int MaxBlockItems = 16000;
    /// The size of block `index` (0 for the first).
    static constexpr int BlockSize(int index)
    {
        return index >= 4 ? MaxBlockItems : std::min(MaxBlockItems, BlockItems << index);
    }

    RecoveryJournal();
    ~RecoveryJournal();
    RecoveryJournal(const RecoveryJournal&) = delete;
    RecoveryJournal& operator=(const RecoveryJournal&) = delete;

    /// Replaces drinfo.dat atomically with the start lines for `itemCount` and
    /// syncs it. False when it cannot be created or written (the program folder is
    /// missing, read-only or full, or something other than a regular file stands
    /// at `path`, a symbolic link included): the run must then rename nothing.
    bool begin(const QString& path, int itemCount);
    bool isOpen() const { return fd_ >= 0; }
    /// Queues one block of triples (RecoveryFileTriple) and their identity lines
    /// (AppendIdentityLine) for writing and syncing, the identities first. Waits
    /// for the block before it first.
    bool submit(JournalBlock block);
    /// Triples without identities.
    bool submit(QByteArray triples);
    /// The same for the block `make` returns: it is called on the journal's
    /// thread, so the caller goes on meanwhile (and must not touch what `make`
    /// uses until waitWritten() returns).
    bool submit(std::function<JournalBlock()> make);
    /// Waits for the last submitted block: true once it is written and synced;
    /// false when its write or sync failed (the file is cut back to the blocks
    /// before it, so it never holds a torn block the run goes on from).
    bool waitWritten();
    /// Ends the journal. `complete`: every triple written was carried out, so the
    /// file already is the record of the run and only needs its last sync. Else
    /// the file is replaced atomically by the start lines and `done`. False when
    /// that fails (the journal then stays as it is: it still knows every rename).
    bool finish(bool complete, int itemCount, const std::vector<RecoveryEntry>& done);
    /// Closes without touching the file further.
    void close();

private:
    class Writer;
    QString path_;
    int fd_ = -1;
    int identitiesFd_ = -1;
    std::unique_ptr<Writer> writer_;
};

/// The first four lines (header, current date and time, item count), CR LF ended.
QByteArray RecoveryFileStart(int itemCount);
/// One triple: folder, old name, new name, each written as its own bytes
/// (platform::EncodeName) with CR, LF and "\" escaped as `\r`, `\n`, `\\`,
/// CR LF ended.
QByteArray RecoveryFileTriple(const RecoveryEntry& entry);
QByteArray RecoveryFileTriple(QByteArrayView folder, QByteArrayView oldName, QByteArrayView newName);
/// Appends `name` and a line end to `out`, CR, LF and "\" escaped.
void AppendEscapedLine(QByteArray& out, QByteArrayView name);
/// Appends the identity line of the triple (folder, old name, new name, as bytes)
/// whose step renames `identity`: device, inode and a check of the triple that
/// ties the line to it.
void AppendIdentityLine(QByteArray& out, const platform::ItemIdentity& identity, QByteArrayView folder,
                        QByteArrayView oldName, QByteArrayView newName);
/// Replaces the file at `path` atomically with the start lines and the triples,
/// after the identities beside it (marked as a run whose triples were all carried
/// out). Something other than a regular file at `path` (a symbolic link included)
/// is refused, not followed or replaced.
bool WriteRecoveryFile(const QString& path, int itemCount, const std::vector<RecoveryEntry>& entries);

/// What a recovery file holds, as read.
struct RecoveryFileContent {
    /// Missing: no file. Unreadable: it cannot be read, is empty, or ends before
    /// the time line. BadHeader: the first line is not RecoveryFileHeader.
    /// NoItemCount: it ends before the count line. TooManyTriples: more complete
    /// triples than the count. BadTriple: a triple that is no item path (a folder
    /// that is not absolute or does not end in "/", an empty name, a name with "/",
    /// "." or "..", a NUL anywhere).
    enum class Status { Ok, Missing, Unreadable, BadHeader, NoItemCount, TooManyTriples, BadTriple };
    Status status = Status::Missing;
    QString date;
    QString time;
    int itemCount = 0;
    /// One item per complete triple, in file order, with renameDone, selected and
    /// included set. A torn last triple (cut by a crash: fewer than three lines, or
    /// a last line without its line end) is left out. Empty when the count is not
    /// above 0: such a file restores nothing.
    PreviewArray items;
    /// True when a torn last triple was left out.
    bool tornTail = false;
    /// Per item, the identity recorded beside the file (ReadRecoveryFile), unknown
    /// where none was recorded or its line does not belong to the triple.
    std::vector<platform::ItemIdentity> identities;
    /// The identities say the run carried out every triple of the file.
    bool finished = false;
    /// Per item, the check of its triple an identity line must carry.
    std::vector<quint16> checks;
    /// The date, time and count lines as read, LF ended (the identities repeat them).
    QByteArray startLines;
};

/// Parses the bytes of a recovery file: any line ends, a UTF-8 BOM skipped; the
/// folder and name lines are unescaped (`\r`, `\n`, `\\`; a backslash before
/// any other character stays as it is, so files written before the escapes read
/// as they were unless a name held one of the three pairs); each line decodes as
/// a name does (platform::DecodeName), so bytes that are not
/// UTF-8 come back as the same bytes on disk. The count line is read as its
/// leading number (spaces around it do no harm). A line longer than the longest
/// the program writes makes the file Unreadable. Never reads past the buffer.
RecoveryFileContent ParseRecoveryFile(QByteArrayView bytes);
/// Fills `content.identities` and `finished` from the bytes of the identities
/// file: only when its date, time and count lines are those of the recovery file,
/// and per line only when its check is that of the triple beside it.
void ParseRecoveryIdentities(QByteArrayView bytes, RecoveryFileContent& content);
/// Reads the recovery file and the identities beside it.
RecoveryFileContent ReadRecoveryFile(const QString& path);

} // namespace quelt
