#pragma once
// A forward reader of big-endian numbers over a byte span. Every read checks the
// bytes that remain; a read past the end fails and leaves the cursor failed, so a
// parser can read a run of fields and test once.

#include <QByteArrayView>
#include <cstdint>
#include <optional>

namespace quelt {

class ByteCursor {
public:
    explicit ByteCursor(QByteArrayView bytes) : bytes_(bytes) {}

    /// An unsigned big-endian number of `size` bytes (0 to 8; 0 gives 0).
    std::optional<std::uint64_t> number(int size)
    {
        if (size < 0 || size > 8 || !take(size))
            return fail();
        std::uint64_t value = 0;
        for (int i = 0; i < size; ++i)
            value = (value << 8) | std::uint8_t(bytes_[at_ - size + i]);
        return value;
    }
    std::optional<std::uint64_t> u8() { return number(1); }
    std::optional<std::uint64_t> u16() { return number(2); }
    std::optional<std::uint64_t> u32() { return number(4); }
    std::optional<std::uint64_t> u64() { return number(8); }

    /// The next `size` bytes.
    std::optional<QByteArrayView> bytes(std::int64_t size)
    {
        if (!take(size))
            return std::nullopt;
        return bytes_.sliced(qsizetype(at_ - size), qsizetype(size));
    }
    bool skip(std::int64_t size) { return take(size); }

    std::int64_t position() const { return at_; }
    std::int64_t remaining() const { return std::int64_t(bytes_.size()) - at_; }
    bool ok() const { return ok_; }

private:
    bool take(std::int64_t size)
    {
        if (!ok_ || size < 0 || size > remaining()) {
            ok_ = false;
            return false;
        }
        at_ += size;
        return true;
    }
    std::optional<std::uint64_t> fail()
    {
        ok_ = false;
        return std::nullopt;
    }

    QByteArrayView bytes_;
    std::int64_t at_ = 0;
    bool ok_ = true;
};

} // namespace quelt
