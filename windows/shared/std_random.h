#pragma once
// The game's random source: a standard engine, seeded at every Start.

#include <cstdint>
#include <random>

#include "window_layer/window_layer.h"

namespace kelmora {

class StdRandom final : public Random {
public:
    void Seed(float seed) override;
    float Next() override;

private:
    std::mt19937 m_engine;
};

}  // namespace kelmora
