#include "game/number_text.h"

#include <cstdlib>

namespace kelmora {

// A char and not a one-letter string: GCC 12 at -O3 warns falsely (-Wrestrict) inside its own
// char_traits.h on a string literal + std::string.
std::string CountText(std::int32_t value) { return ' ' + std::to_string(value); }

std::string GroupThousands(std::int64_t value) {
    // Written here rather than taken from a locale, which may group differently. The pattern
    // has no place for a sign, and every '#' drops a leading zero, so 0 has no digits at all.
    const std::string digits = value == 0 ? std::string{} : std::to_string(std::llabs(value));
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}

}  // namespace kelmora
