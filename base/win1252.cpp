/*
 * Converts text between UTF-8 and Windows-1252 one character at a time. Both directions share one
 * table for bytes 0x80 to 0x9F, read by index when decoding and searched by value when encoding,
 * so they stay inverse to each other. Bad input never stops a conversion; it turns into question
 * marks.
 */
#include "base/win1252.h"

#include <array>
#include <cstdint>

namespace zmv::base {
namespace {

// Code points of bytes 0x80..0x9F; the rest of the page equals Latin-1.
constexpr std::array<char32_t, 32> kAlto = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Three bytes are enough, because the code points passed in come from a single byte or from kAlto,
// whose largest is 0x2122. For 0xE7 the result is C3 A7.
void anexarUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

char byteDe(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
        return static_cast<char>(cp);
    }
    // The undefined bytes are in the table as themselves, so U+0081 gives 0x81, while U+0080 is
    // not there and gives '?'.
    for (std::size_t i = 0; i < kAlto.size(); ++i) {
        if (kAlto[i] == cp) {
            return static_cast<char>(0x80 + i);
        }
    }
    return '?';
}

}  // namespace

std::string paraWin1252(std::string_view utf8) {
    std::string out;
    // Each pass reads at least one byte and writes exactly one, so the output never outgrows this.
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto b0 = static_cast<std::uint8_t>(utf8[i]);
        std::size_t len = 0;
        char32_t cp = 0;
        if (b0 < 0x80) {
            len = 1;
            cp = b0;
        } else if ((b0 & 0xE0) == 0xC0) {
            len = 2;
            cp = b0 & 0x1Fu;
        } else if ((b0 & 0xF0) == 0xE0) {
            len = 3;
            cp = b0 & 0x0Fu;
        } else if ((b0 & 0xF8) == 0xF0) {
            len = 4;
            cp = b0 & 0x07u;
        }
        // A length of 0 marks a byte that cannot start a sequence; the second test catches one cut
        // off by the end of the text.
        bool valido = len > 0 && i + len <= utf8.size();
        for (std::size_t k = 1; valido && k < len; ++k) {
            const auto b = static_cast<std::uint8_t>(utf8[i + k]);
            if ((b & 0xC0) != 0x80) {
                valido = false;
            } else {
                cp = (cp << 6) | (b & 0x3Fu);
            }
        }
        // Overlong forms are not valid UTF-8 either.
        if (valido &&
            ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000))) {
            valido = false;
        }
        if (!valido) {
            out.push_back('?');
            // Moves on by one byte only, so C3 followed by '(' gives "?(" and the bracket is not
            // lost.
            ++i;
            continue;
        }
        // Surrogates do get this far: ED A0 80 decodes to U+D800, which byteDe turns into a single
        // '?'.
        out.push_back(byteDe(cp));
        i += len;
    }
    return out;
}

std::string deWin1252(std::string_view bytes) {
    std::string out;
    // Room for a quarter more is only an estimate; the string still grows when many bytes expand.
    out.reserve(bytes.size() + bytes.size() / 4);
    for (const char c : bytes) {
        const auto b = static_cast<std::uint8_t>(c);
        if (b < 0x80) {
            out.push_back(c);
        } else if (b < 0xA0) {
            anexarUtf8(out, kAlto[b - 0x80]);
        } else {
            anexarUtf8(out, b);
        }
    }
    return out;
}

}  // namespace zmv::base
