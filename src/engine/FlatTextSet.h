#pragma once
// A set of short texts (file names) kept in one character buffer with an
// open-addressing index: adding a text costs no allocation of its own, and a
// look-up reads one slot array and the buffer, instead of a node and a string
// per entry. The duplicate numbering fills one per folder with up to a few
// hundred thousand names in every preview run. Texts compare exactly, character
// by character.

#include <QHashFunctions>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace quelt {

template <typename Char>
class FlatTextSet {
public:
    using View = std::basic_string_view<Char>;

    /// Room for `count` texts of `chars` characters in all before the set grows.
    void reserve(std::size_t count, std::size_t chars)
    {
        chars_.reserve(chars);
        if (count * 2 > slots_.size())
            rehash(SlotsFor(count));
    }

    /// Empties the set and keeps its memory.
    void clear()
    {
        chars_.clear();
        std::fill(slots_.begin(), slots_.end(), Slot{});
        count_ = 0;
    }

    std::size_t size() const { return count_; }

    bool contains(View text) const
    {
        if (slots_.empty())
            return false;
        const std::uint32_t hash = HashOf(text);
        for (std::size_t i = hash & mask();; i = (i + 1) & mask()) {
            const Slot& slot = slots_[i];
            if (slot.empty())
                return false;
            if (slot.hash == hash && viewOf(slot) == text)
                return true;
        }
    }

    /// Adds `text`; false when it was there already.
    bool insert(View text)
    {
        if ((count_ + 1) * 2 > slots_.size())
            rehash(SlotsFor(count_ + 1));
        const std::uint32_t hash = HashOf(text);
        std::size_t i = hash & mask();
        for (;; i = (i + 1) & mask()) {
            const Slot& slot = slots_[i];
            if (slot.empty())
                break;
            if (slot.hash == hash && viewOf(slot) == text)
                return false;
        }
        if (chars_.size() + text.size() >= EmptyLength)
            throw std::length_error("FlatTextSet: more text than one set holds");
        slots_[i] = Slot{std::uint32_t(chars_.size()), std::uint32_t(text.size()), hash};
        chars_.insert(chars_.end(), text.begin(), text.end());
        ++count_;
        return true;
    }

private:
    // Twelve bytes, so that a folder's slots stay small: offsets and lengths of
    // up to 2^32 - 2 characters.
    struct Slot {
        std::uint32_t offset = 0;
        std::uint32_t length = EmptyLength;
        std::uint32_t hash = 0;
        bool empty() const { return length == EmptyLength; }
    };
    static constexpr std::uint32_t EmptyLength = ~std::uint32_t(0);
    static constexpr std::size_t MinimumSlots = 16;

    static std::uint32_t HashOf(View text)
    {
        // Qt takes its fastest hash only with a seed other than 0.
        static const std::size_t seed = std::size_t(QHashSeed::globalSeed()) | 1;
        return std::uint32_t(qHashBits(text.data(), text.size() * sizeof(Char), seed));
    }

    // A power of two with at least twice as many slots as texts.
    static std::size_t SlotsFor(std::size_t count)
    {
        std::size_t slots = MinimumSlots;
        while (slots < count * 2)
            slots *= 2;
        return slots;
    }

    std::size_t mask() const { return slots_.size() - 1; }
    View viewOf(const Slot& slot) const { return View(chars_.data() + slot.offset, slot.length); }

    void rehash(std::size_t slotCount)
    {
        std::vector<Slot> old(slotCount);
        old.swap(slots_);
        for (const Slot& slot : old) {
            if (slot.empty())
                continue;
            std::size_t i = slot.hash & mask();
            while (!slots_[i].empty())
                i = (i + 1) & mask();
            slots_[i] = slot;
        }
    }

    std::vector<Char> chars_;
    std::vector<Slot> slots_;
    std::size_t count_ = 0;
};

} // namespace quelt
