// Feeds arbitrary files through the OLE compound-file reader (header, DIFAT,
// FAT and mini-FAT chains, directory tree) and the property-set parser, and
// checks that a property set with a text set on it reads back with that text
// and every other property's bytes as they were.
#include "FuzzChecks.h"
#include "metadata/ByteSource.h"
#include "metadata/OleCompoundFile.h"
#include "metadata/PropertySet.h"

#include <cstddef>
#include <cstdint>

namespace {

using namespace quelt;
using quelt::fuzz::Check;

void CheckPropertySet(QByteArrayView bytes)
{
    auto stream = ParsePropertySetStream(bytes);
    if (!stream || stream->sections.empty())
        return;
    for (const PropertySection& section : stream->sections) {
        for (std::uint32_t id = 0; id < 32; ++id) {
            // A text read with a limit is the start of the whole one, whole when it fits.
            const std::optional<QString> whole = PropertyText(section, id);
            const std::optional<QString> bounded = PropertyText(section, id, 8);
            Check(whole.has_value() == bounded.has_value());
            if (whole && whole->size() <= 8)
                Check(*bounded == *whole);
            else if (whole)
                Check(bounded->size() <= 8);
            (void)PropertyInteger(section, id);
            (void)PropertyFileTime(section, id);
        }
        (void)UserDefinedProperties(section);
        (void)UserDefinedProperties(section, 8);
    }
    const PropertySection before = stream->sections.front();
    const QString text = QStringLiteral(u"Title é € ✓");
    SetPropertyText(stream->sections.front(), 2, text);
    if (stream->sections.front().properties.size() > MaxSectionProperties)
        return;
    const auto back = ParsePropertySetStream(FormatPropertySetStream(*stream));
    Check(back.has_value());
    Check(back->sections.size() == stream->sections.size());
    const PropertySection& first = back->sections.front();
    // Duplicate identifiers: the first one is the one set and read.
    Check(PropertyText(first, 2) == text);
    for (const auto& [id, raw] : before.properties) {
        if (id == 2)
            continue;
        const QByteArray* kept = first.find(id);
        Check(kept != nullptr);
        if (before.find(id) == &raw)
            Check(kept->startsWith(raw));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // Raw inputs that are property sets themselves.
    CheckPropertySet(bytes);
    OleCompoundFile ole;
    if (ole.open(MemorySource(bytes)) != 0)
        return 0;
    for (const QString& name : {QStringLiteral("\u0005SummaryInformation"), QStringLiteral("\u0005DocumentSummaryInformation")}) {
        const int index = ole.findRootStream(name);
        if (index < 0)
            continue;
        if (const auto stream = ole.readStream(index))
            CheckPropertySet(*stream);
    }
    for (std::size_t i = 0; i < ole.entries().size() && i < 64; ++i)
        (void)ole.readStream(int(i), 1 << 20);
    return 0;
}
