/*
 * Validates and repairs UTF-8, trims blanks and changes letter case without using the locale. The
 * check and the repair both walk the text with one helper that measures the sequence at the front,
 * so they agree on what is well-formed. The case functions rewrite bytes in place and never change
 * the length of the text.
 */
#include "base/texto.h"

#include <algorithm>

namespace zmv::base {
namespace {

// The length of the well-formed UTF-8 sequence at the start of the text, 0
// when it does not start with one.
std::size_t sequenciaUtf8(std::string_view t) {
    // Bytes are compared as unsigned, since a plain char may be signed and 0xC3 would then be
    // negative.
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(t[i]); };
    const auto continua = [&](std::size_t i) { return i < t.size() && (b(i) & 0xC0U) == 0x80U; };
    // Reads the first byte unchecked, so the text must not be empty; both callers test that in
    // their loop condition.
    const unsigned char c = b(0);
    if (c < 0x80U) {
        return 1;
    }
    // C0 and C1 are left out because they could only start overlong forms of ASCII: C0 AF would be
    // '/'.
    if (c >= 0xC2U && c <= 0xDFU) {
        return continua(1) ? 2 : 0;
    }
    if (c >= 0xE0U && c <= 0xEFU) {
        if (!continua(1) || !continua(2)) {
            return 0;
        }
        // No overlong form (E0 80..9F) and no surrogate (ED A0..BF).
        if ((c == 0xE0U && b(1) < 0xA0U) || (c == 0xEDU && b(1) > 0x9FU)) {
            return 0;
        }
        return 3;
    }
    if (c >= 0xF0U && c <= 0xF4U) {
        if (!continua(1) || !continua(2) || !continua(3)) {
            return 0;
        }
        // No overlong form (F0 80..8F) and nothing past U+10FFFF (F4 90..).
        if ((c == 0xF0U && b(1) < 0x90U) || (c == 0xF4U && b(1) > 0x8FU)) {
            return 0;
        }
        return 4;
    }
    // Reached by a lone continuation byte (80..BF), by C0 and C1, and by F5 and above.
    return 0;
}

}  // namespace

bool utf8Valido(std::string_view texto) {
    while (!texto.empty()) {
        const std::size_t n = sequenciaUtf8(texto);
        if (n == 0) {
            return false;
        }
        texto.remove_prefix(n);
    }
    return true;
}

std::string utf8Saneado(std::string_view texto) {
    std::string out;
    out.reserve(texto.size());
    while (!texto.empty()) {
        const std::size_t n = sequenciaUtf8(texto);
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            // Only one byte is dropped, so a good character right after a bad byte is kept. C0 AF
            // gives two marks, as AF is then judged on its own.
            texto.remove_prefix(1);
        } else {
            out.append(texto.substr(0, n));
            texto.remove_prefix(n);
        }
    }
    return out;
}
namespace {

char minusculaAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

std::string semBrancosNasPontas(std::string_view texto) {
    const auto inicio = texto.find_first_not_of(" \t\r\n");
    if (inicio == std::string_view::npos) {
        return {};
    }
    // Cannot be npos here, since a character outside the set was already found.
    const auto fim = texto.find_last_not_of(" \t\r\n");
    return std::string(texto.substr(inicio, fim - inicio + 1));
}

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
    // The sizes must be compared first: std::equal takes no end for b and would read past a
    // shorter one.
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
            // C3 97 is the multiplication sign; adding 0x20 would turn it into the division sign,
            // C3 B7. For a letter, Ç (C3 87) becomes ç (C3 A7).
            if (segundo >= 0x80 && segundo <= 0x9E && segundo != 0x97) {
                resultado[i + 1] = static_cast<char>(segundo + 0x20);
            }
            // Steps over the second byte, which has been dealt with together with its C3.
            ++i;
        }
    }
    return resultado;
}

std::string maiusculas(std::string_view texto) {
    std::string resultado(texto);
    for (std::size_t i = 0; i < resultado.size(); ++i) {
        char& c = resultado[i];
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        } else if (c == '\xC3' && i + 1 < resultado.size()) {
            // U+00E0..U+00FE are C3 A0..C3 BE; their capitals are 0x20 below.
            const auto segundo = static_cast<unsigned char>(resultado[i + 1]);
            // B7 is the division sign. ß (C3 9F) and ÿ (C3 BF) fall outside the range and stay, as
            // neither has a capital 0x20 below it.
            if (segundo >= 0xA0 && segundo <= 0xBE && segundo != 0xB7) {
                resultado[i + 1] = static_cast<char>(segundo - 0x20);
            }
            ++i;
        }
    }
    return resultado;
}

}  // namespace zmv::base
