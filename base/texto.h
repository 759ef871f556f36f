#pragma once
// Letter case of UTF-8 text, for the comparisons the program makes of names
// (parameters, columns, INI keys) and of connection strings.
#include <string>
#include <string_view>

namespace zmv::base {

// ASCII letters upper-cased; everything else as it is.
std::string maiusculasAscii(std::string_view texto);

// Equal but for the case of ASCII letters.
bool iguaisSemCaixaAscii(std::string_view a, std::string_view b);

// ASCII letters and the upper-case letters of Latin-1 (À to Þ but the
// multiplication sign) lower-cased: what paths and host names may hold.
std::string minusculas(std::string_view texto);

}  // namespace zmv::base
