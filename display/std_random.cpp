#include "display/std_random.h"

#include <bit>

namespace kelmora {

// Every bit of the time of day goes into the seed, so two Starts a fraction of a second apart
// still deal different pieces.
void StdRandom::Seed(float seed) { m_engine.seed(std::bit_cast<std::uint32_t>(seed)); }

float StdRandom::Next() {
    // 24 random bits scaled by 2^-24: exact in single precision and never 1.
    return static_cast<float>(m_engine() >> 8) * 0x1p-24f;
}

}  // namespace kelmora
