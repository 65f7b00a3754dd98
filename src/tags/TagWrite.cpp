/*
 * Collects one byte-range edit per requested tag, then applies them all in a single
 * ReplaceFileRanges call, so both tags change together or neither does. If that replacement fails,
 * its status is copied into each requested tag that had succeeded so far. A refused ID3v2 tag
 * therefore keeps its own status and refusal.
 */
#include "tags/TagWrite.h"

#include "metadata/General.h"

#include <vector>

namespace quelt {

TagWriteResult WriteTags(const QString& path, const TagWriteRequest& request)
{
    TagWriteResult result;
    std::vector<FileRangeEdit> edits;
    if (request.id3v1 != nullptr) {
        int status = 0;
        if (std::optional<FileRangeEdit> edit = PlanID3v1Write(path, *request.id3v1, &status))
            edits.push_back(std::move(*edit));
        result.id3v1Status = status;
    }
    if (request.id3v2 != nullptr) {
        // Returns before any replacement, so no planned edit is applied once the ID3v1 plan
        // reports an error.
        if (result.id3v1Status != 0) {
            // The file could not be opened for writing: the same holds for its ID3v2 tag.
            result.id3v2Status = result.id3v1Status;
            return result;
        }
        const ID3v2Tag old = ReadID3v2(path);
        const ID3v2WritePlan plan = PlanID3v2Write(old, *request.id3v2, request.options);
        result.id3v2Status = plan.status;
        result.refusal = plan.refusal;
        if (plan.status == 0)
            edits.push_back(plan.edit);
    }
    // With nothing to write, the file is not touched. This happens, for example, when the ID3v2
    // tag was refused and no ID3v1 tag was requested.
    if (edits.empty())
        return result;
    const int status = ReplaceFileRanges(path, std::move(edits));
    if (status != 0) {
        if (request.id3v1 != nullptr && result.id3v1Status == 0)
            result.id3v1Status = status;
        if (request.id3v2 != nullptr && result.id3v2Status == 0)
            result.id3v2Status = status;
    }
    return result;
}

} // namespace quelt
