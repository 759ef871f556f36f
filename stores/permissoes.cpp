/*
 * Works out what a user may do from free-text settings in the support database. LerPermissoes
 * fetches each setting through its own TrocarBanco call, and NomeiaUsuario decides whether the
 * text names the user as a whole word. The promotions setting also carries a list, which
 * PromocoesRestritasDe cuts out by character position and PrecosLiberados later checks. The small
 * UTF-8 helpers serve both the word test and the position count.
 */
#include "stores/permissoes.h"

#include <algorithm>
#include <cstddef>

#include "schema/suporte.h"
#include "stores/trocar_banco.h"

namespace zmv::stores {
namespace {

// Texts are UTF-8; positions in a setting are counted in characters, not
// bytes, so an accented letter or a non-ASCII bracket counts once.
bool continuacao(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The code point that starts at byte `i` (a lone or broken byte reads as
// itself).
char32_t codigoEm(std::string_view s, std::size_t i) {
    const auto b = static_cast<unsigned char>(s[i]);
    std::size_t n = 0;
    char32_t cp = b;
    if (b >= 0xF0) {
        n = 3;
        cp = b & 0x07;
    } else if (b >= 0xE0) {
        n = 2;
        cp = b & 0x0F;
    } else if (b >= 0xC0) {
        n = 1;
        cp = b & 0x1F;
    } else {
        return b;
    }
    for (std::size_t k = 1; k <= n; ++k) {
        if (i + k >= s.size() || !continuacao(s[i + k])) {
            return b;
        }
        // Each continuation byte adds six bits: é is C3 A9, so cp starts at 3 and becomes 3 * 64 +
        // 0x29 = 0xE9.
        cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    }
    return cp;
}

// Letters, digits and the underscore make a word; the letters include the
// accented ones of the Latin alphabets (user names may carry them).
bool deUmaPalavra(char32_t c) {
    if ((c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9') ||
        c == U'_') {
        return true;
    }
    if (c >= 0xC0 && c <= 0x24F) {
        return c != 0xD7 && c != 0xF7;  // × and ÷
    }
    return false;
}

// Byte offsets of the characters of `s`, and s.size() at the end.
std::vector<std::size_t> inicios(std::string_view s) {
    // The closing offset lets a range be cut up to the last character: "aé" gives 0, 1, 3, one
    // entry more than it has characters.
    std::vector<std::size_t> r;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (!continuacao(s[i])) {
            r.push_back(i);
        }
    }
    r.push_back(s.size());
    return r;
}

// 1-based character position of the first `c` in `s`, 0 when absent.
std::ptrdiff_t posicao(const std::vector<std::size_t>& ini, std::string_view s, char c) {
    // The last entry of ini is s.size(), not a character, so the loop stops before it. Only first
    // bytes are compared, so c must be ASCII.
    for (std::size_t k = 0; k + 1 < ini.size(); ++k) {
        if (s[ini[k]] == c) {
            return static_cast<std::ptrdiff_t>(k) + 1;
        }
    }
    return 0;
}

bool lerPermissaoDoUsuario(db::Connection& conexao, const std::string& conexaoSuporte,
                           const std::string& bancoRetorno, std::string_view nome,
                           std::string_view usuario) {
    return TrocarBanco(conexao, conexaoSuporte, bancoRetorno, [&] {
        for (const db::Row& linha : schema::suporte::selecionarPropriedade(conexao, nome)) {
            // A null ID counts as 0 and its row is skipped. One matching row grants the
            // permission; no row at all denies it, unlike in lerPermissaoPromocoes.
            if (linha.number("ID").value_or(0) > 0 &&
                NomeiaUsuario(linha.text("VALOR").value_or(""), usuario)) {
                return true;
            }
        }
        return false;
    });
}

struct LeituraPromocoes {
    bool concedida = false;
    std::vector<std::string> restritas;
};

LeituraPromocoes lerPermissaoPromocoes(db::Connection& conexao, const std::string& conexaoSuporte,
                                       const std::string& bancoRetorno, std::string_view usuario) {
    return TrocarBanco(conexao, conexaoSuporte, bancoRetorno, [&] {
        const db::Rows linhas =
            schema::suporte::selecionarPropriedade(conexao, kPermissaoCalculoPromocoes);
        LeituraPromocoes r;
        if (linhas.empty()) {
            // Without the setting, every user with a non-empty name is granted and no promotion is
            // restricted.
            r.concedida = !usuario.empty();
            return r;
        }
        const std::string valor = linhas.front().text("VALOR").value_or("");
        r.concedida = NomeiaUsuario(valor, usuario);
        r.restritas = PromocoesRestritasDe(valor);
        return r;
    });
}

}  // namespace

bool NomeiaUsuario(std::string_view valor, std::string_view usuario) {
    // find would match an empty name at position 0, so an empty setting would otherwise name an
    // empty user.
    if (usuario.empty()) {
        return false;
    }
    for (std::size_t pos = valor.find(usuario); pos != std::string_view::npos;
         pos = valor.find(usuario, pos + 1)) {
        bool livreAntes = true;
        if (pos > 0) {
            // Steps back over continuation bytes to the first byte of the preceding character,
            // since codigoEm needs a character start.
            std::size_t i = pos - 1;
            while (i > 0 && continuacao(valor[i])) {
                --i;
            }
            livreAntes = !deUmaPalavra(codigoEm(valor, i));
        }
        const std::size_t fim = pos + usuario.size();
        const bool livreDepois = fim >= valor.size() || !deUmaPalavra(codigoEm(valor, fim));
        if (livreAntes && livreDepois) {
            return true;
        }
    }
    return false;
}

std::vector<std::string> PromocoesRestritasDe(std::string_view valor) {
    const std::vector<std::size_t> ini = inicios(valor);
    const auto caracteres = static_cast<std::ptrdiff_t>(ini.size()) - 1;
    // In "X: [P1;P2], Y" the colon is at 2 and the comma at 11, so the list starts at 5 and has 11
    // - 1 - 5 = 5 characters: "P1;P2". Without a comma b is 0, the count is negative and the list
    // is empty.
    const std::ptrdiff_t a = posicao(ini, valor, ':');
    const std::ptrdiff_t b = posicao(ini, valor, ',');
    // From position a + 3, b - 1 - (a + 3) characters (positions from 1).
    const std::ptrdiff_t inicio = a + 3;
    const std::ptrdiff_t quantos = std::min(b - 1 - inicio, caracteres - inicio + 1);
    if (quantos <= 0) {
        return {};
    }
    // Both indexes exist: inicio is at least 3, and inicio - 1 + quantos is at most caracteres,
    // the index of the closing offset.
    const std::size_t de = ini[static_cast<std::size_t>(inicio - 1)];
    const std::size_t ate = ini[static_cast<std::size_t>(inicio - 1 + quantos)];
    const std::string_view lista = valor.substr(de, ate - de);

    std::vector<std::string> itens;
    std::size_t desde = 0;
    for (;;) {
        const std::size_t p = lista.find(';', desde);
        // Items are kept as written, spaces and empty ones included: "P1; P2" gives "P1" and "
        // P2". This matters because PrecosLiberados compares whole strings exactly.
        itens.emplace_back(lista.substr(desde, p == std::string_view::npos ? p : p - desde));
        if (p == std::string_view::npos) {
            break;
        }
        desde = p + 1;
    }
    return itens;
}

bool PrecosLiberados(std::string_view promocao, const std::vector<std::string>& restritas,
                     bool permissaoPromocoes) {
    return permissaoPromocoes ||
           std::find(restritas.begin(), restritas.end(), promocao) == restritas.end();
}

void LerPermissoes(db::Connection& conexao, const std::string& conexaoSuporte,
                   const std::string& bancoRetorno, std::string_view usuario, Permissoes& lidas) {
    // Reset first so nothing from an earlier user survives. If a lookup throws, the permissions
    // not yet read keep their initial values.
    lidas = Permissoes{};
    lidas.PermissaoCalculo50000 = lerPermissaoDoUsuario(conexao, conexaoSuporte, bancoRetorno,
                                                        kPermissaoCalculo50000, usuario);
    lidas.PermissaoCalculo =
        lerPermissaoDoUsuario(conexao, conexaoSuporte, bancoRetorno, kPermissaoCalculo, usuario);
    LeituraPromocoes promocoes =
        lerPermissaoPromocoes(conexao, conexaoSuporte, bancoRetorno, usuario);
    lidas.PermissaoCalculoPromocoes = promocoes.concedida;
    lidas.ListaPromocoesRestritas = std::move(promocoes.restritas);
    lidas.PermissaoCalculoNegativo = lerPermissaoDoUsuario(conexao, conexaoSuporte, bancoRetorno,
                                                           kPermissaoCalculoNegativo, usuario);
}

}  // namespace zmv::stores
