#pragma once
// The two forms in which the game writes numbers into its labels.

#include <cstdint>
#include <string>

namespace kelmora {

// A count: one blank, then the decimal digits (" 0", " 12").
std::string CountText(std::int32_t value);

// An amount in the "###,###,###" pattern: groups of three digits separated by commas, no
// leading zeros, no sign (600, 1,600, 1,234,567; 0 gives the empty text).
std::string GroupThousands(std::int64_t value);

}  // namespace kelmora
