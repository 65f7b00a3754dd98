// Any bytes as a hand-over message from a second start: the reader never crashes
// or reads past the buffer, and what it accepts encodes back to the same bytes.
#include "FuzzChecks.h"
#include "app/HandOver.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<quelt::HandOverMessage> message = quelt::DecodeHandOver(bytes);
    if (!message)
        return 0;
    quelt::fuzz::Check(message->arguments.size() <= qsizetype(quelt::MaxHandOverArguments));
    quelt::fuzz::Check(quelt::EncodeHandOver(*message) == bytes);
    return 0;
}
