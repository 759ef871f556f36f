#pragma once
// A check of a fuzz target: a failed one aborts, which libFuzzer reports
// with the input that did it.
#include <cstdlib>

namespace zmv::fuzz {

inline void exigir(bool condicao) {
    if (!condicao) {
        std::abort();
    }
}

}  // namespace zmv::fuzz
