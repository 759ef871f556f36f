#pragma once
// Letter case of UTF-8 text, for the comparisons the program makes of names
// (parameters, columns, INI keys) and of connection strings.
#include <string>
#include <string_view>

namespace zmv::base {

// The text is well-formed UTF-8: no stray continuation byte, no sequence cut
// short, no overlong form, no surrogate, nothing past U+10FFFF.
bool utf8Valido(std::string_view texto);

// The text with every byte that is not part of a well-formed UTF-8 sequence
// replaced by U+FFFD (one for each such byte); well-formed text unchanged.
std::string utf8Saneado(std::string_view texto);

// The text without the blanks, tabs and line ends at either end.
std::string semBrancosNasPontas(std::string_view texto);

// ASCII letters upper-cased; everything else as it is.
std::string maiusculasAscii(std::string_view texto);

// Equal but for the case of ASCII letters.
bool iguaisSemCaixaAscii(std::string_view a, std::string_view b);

// ASCII letters and the upper-case letters of Latin-1 (À to Þ but the
// multiplication sign) lower-cased: what paths and host names may hold.
std::string minusculas(std::string_view texto);

// ASCII letters and the small letters of Latin-1 (à to þ but the division
// sign) upper-cased: Portuguese text in capitals ("não" gives "NÃO").
std::string maiusculas(std::string_view texto);

}  // namespace zmv::base
