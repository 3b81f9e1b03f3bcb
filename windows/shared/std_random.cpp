#include "windows/shared/std_random.h"

#include <cstring>

namespace kelmora {

// Every bit of the time of day goes into the seed, so two Starts a fraction of a second apart
// still deal different pieces. The bits are copied, as std::bit_cast would, which the web
// build's library lacks.
void StdRandom::Seed(float seed) {
    static_assert(sizeof(std::uint32_t) == sizeof(float));
    std::uint32_t bits = 0;
    std::memcpy(&bits, &seed, sizeof bits);
    m_engine.seed(bits);
}

float StdRandom::Next() {
    // 24 random bits scaled by 2^-24: exact in single precision and never 1.
    return static_cast<float>(m_engine() >> 8) * 0x1p-24f;
}

}  // namespace kelmora
