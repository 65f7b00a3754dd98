#pragma once
// Names for the rows of TEST_P tables, made from a row's label.

#include <cctype>
#include <string>
#include <string_view>

namespace quelt::test {

/// The label in CamelCase with every character that is no letter or digit dropped:
/// "two-byte" gives "TwoByte", "read-only with archive" "ReadOnlyWithArchive".
inline std::string RowName(std::string_view label)
{
    std::string out;
    bool wordStart = true;
    for (const char c : label) {
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) == 0) {
            wordStart = true;
            continue;
        }
        out += wordStart ? char(std::toupper(u)) : c;
        wordStart = false;
    }
    return out;
}

/// Name generator for INSTANTIATE_TEST_SUITE_P over rows that have a `label`.
struct ByLabel {
    template <typename Info>
    std::string operator()(const Info& info) const
    {
        return RowName(info.param.label);
    }
};

} // namespace quelt::test
