#include "base/texto.h"

#include <algorithm>

namespace zmv::base {
namespace {

char minusculaAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

std::string maiusculasAscii(std::string_view texto) {
    std::string out(texto);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return out;
}

bool iguaisSemCaixaAscii(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return minusculaAscii(x) == minusculaAscii(y);
           });
}

std::string minusculas(std::string_view texto) {
    std::string resultado(texto);
    for (std::size_t i = 0; i < resultado.size(); ++i) {
        char& c = resultado[i];
        if (c >= 'A' && c <= 'Z') {
            c = minusculaAscii(c);
        } else if (c == '\xC3' && i + 1 < resultado.size()) {
            // U+00C0..U+00DE are C3 80..C3 9E; their small forms are 0x20 above.
            const auto segundo = static_cast<unsigned char>(resultado[i + 1]);
            if (segundo >= 0x80 && segundo <= 0x9E && segundo != 0x97) {
                resultado[i + 1] = static_cast<char>(segundo + 0x20);
            }
            ++i;
        }
    }
    return resultado;
}

}  // namespace zmv::base
