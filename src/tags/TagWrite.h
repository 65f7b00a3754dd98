#pragma once
// Writing the ID3v1 and ID3v2 tags of one file together, through one temporary
// copy that replaces the file: a file is seen with its old tags or with both new
// ones, never half-written, and the audio and the frames the reader does not
// understand are copied byte for byte.

#include "metadata/ID3v1.h"
#include "metadata/ID3v2.h"

#include <QString>

namespace quelt {

struct TagWriteRequest {
    const ID3v1Tag* id3v1 = nullptr; ///< the ID3v1 tag to write; null leaves it alone
    const ID3v2Tag* id3v2 = nullptr; ///< the ID3v2 tag to write; null leaves it alone
    ID3v2WriteOptions options;       ///< what the user allowed for a tag read in part or of version 2.2.0
};

/// The status of each write, as WriteID3v1 and WriteID3v2 return them: 0 also for
/// a tag that was not to be written.
struct TagWriteResult {
    int id3v1Status = 0;
    int id3v2Status = 0;
    /// Why the ID3v2 tag was left alone (id3v2Status is then InvalidFileFormatCode).
    ID3v2Refusal refusal = ID3v2Refusal::None;
    bool succeeded() const { return id3v1Status == 0 && id3v2Status == 0; }
};

/// Writes the requested tags of the file at `path` in one replacement. An ID3v2
/// tag that may not be rewritten (see ID3v2Refusal) is refused while the ID3v1
/// tag is still written.
TagWriteResult WriteTags(const QString& path, const TagWriteRequest& request);

} // namespace quelt
