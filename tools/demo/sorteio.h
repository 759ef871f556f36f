#pragma once
// A small pseudo-random generator of our own (SplitMix64): the same seed
// gives the same demo on every machine and library, which the standard
// distributions do not promise.
#include <cstdint>

namespace zmv::demo {

class Sorteio {
  public:
    explicit Sorteio(std::uint64_t semente) : estado_(semente) {}

    std::uint64_t proximo() {
        std::uint64_t z = (estado_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // A whole number in [min, max].
    int entre(int min, int max) {
        const std::uint64_t largura =
            static_cast<std::uint64_t>(max) - static_cast<std::uint64_t>(min) + 1;
        return min + static_cast<int>(proximo() % largura);
    }

    // A number in [min, max).
    double real(double min, double max) {
        const double u = static_cast<double>(proximo() >> 11) * 0x1.0p-53;
        return min + (max - min) * u;
    }

    // True in `porCento` of the draws.
    bool chance(int porCento) { return entre(1, 100) <= porCento; }

  private:
    std::uint64_t estado_;
};

}  // namespace zmv::demo
