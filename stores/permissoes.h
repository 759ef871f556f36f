#pragma once
// The calculation permissions of a user, kept as named settings in the
// Propriedade table of the support database. The launcher has authenticated
// the user; here the user name is only looked up.
//
//   PERMISSAO_CALCULO_50000     save codes of table 50 000
//   PERMISSAO_CALCULO           save, repeat, batch run (the buttons and F5/F6)
//   PERMISSAO_CALCULO_PROMOCOES change the prices of restricted promotions;
//                               granted to everybody when the row is missing
//   PERMISSAO_CALCULO_NEGATIVO  save a calculation whose margin is not above 0
//
// A setting's VALOR names the users it grants. The promotions row also
// carries the restricted promotion numbers, e.g.
//   Promocoes: [12;15;30], USUARIO1, USUARIO2
#include <string>
#include <string_view>
#include <vector>

#include "db/connection.h"

namespace zmv::stores {

inline constexpr std::string_view kPermissaoCalculo50000 = "PERMISSAO_CALCULO_50000";
inline constexpr std::string_view kPermissaoCalculo = "PERMISSAO_CALCULO";
inline constexpr std::string_view kPermissaoCalculoPromocoes = "PERMISSAO_CALCULO_PROMOCOES";
inline constexpr std::string_view kPermissaoCalculoNegativo = "PERMISSAO_CALCULO_NEGATIVO";

// The user name occurs in `valor` as a whole word, letter case as typed: the
// character before and the one after the occurrence are each absent or not a
// letter (accented letters included), digit or underscore. So "USUARIO12"
// names USUARIO12 but not USUARIO1. An empty user name is named nowhere.
bool NomeiaUsuario(std::string_view valor, std::string_view usuario);

// The promotion numbers of the promotions row's VALOR: the text that starts
// at the third character after the first ':' (past the blank and the opening
// bracket) and ends two characters before the first ',' (before the closing
// bracket), split at every ';'; positions count characters, and a missing
// ':' counts as position 0. Blanks stay part of the items, so "[12; 15]"
// gives "12" and " 15". When that span holds nothing (no ',' after the
// list, as in a row with neither ':' nor ',') there are no items.
std::vector<std::string> PromocoesRestritasDe(std::string_view valor);

// A product's prices may be changed: its promotion number (the text of
// ePromoNumerica, compared exactly) is not restricted, or the user holds the
// promotions permission.
bool PrecosLiberados(std::string_view promocao, const std::vector<std::string>& restritas,
                     bool permissaoPromocoes);

// What the user may do; nothing is granted until read.
struct Permissoes {
    bool PermissaoCalculo50000 = false;
    bool PermissaoCalculo = false;
    bool PermissaoCalculoPromocoes = false;
    bool PermissaoCalculoNegativo = false;
    // Promotion numbers whose prices only the promotions permission may
    // change; empty: nothing restricted.
    std::vector<std::string> ListaPromocoesRestritas;
};

// Reads the four permissions of `usuario`, in this order: table 50 000,
// calculate, promotions, negative margin; each read switches the connection
// to `conexaoSuporte` and back to `bancoRetorno` (TrocarBanco). `lidas` is
// reset first and filled as the reads go, so when one fails (the failure
// goes on to the caller, the connection back on `bancoRetorno`) the
// permissions read so far keep their values and the others stay not granted,
// with no restricted list unless the promotions row was read.
void LerPermissoes(db::Connection& conexao, const std::string& conexaoSuporte,
                   const std::string& bancoRetorno, std::string_view usuario, Permissoes& lidas);

}  // namespace zmv::stores
