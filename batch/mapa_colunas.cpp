/*
 * Turns the column settings of an ini file into a MapaColunas and answers questions about it.
 * LerMapaColunas starts from the defaults, reads the general columns and then one section per
 * table, and ends with CalcularIndicadores, which derives the price flags from the columns just
 * read. The queries on MapaColunas rely on those flags, so code that changes Preco must call
 * CalcularIndicadores again before asking. Position ties the data together: kSecoes, tabelas and
 * the Tabela enum share one order.
 */
#include "batch/mapa_colunas.h"

#include <algorithm>

#include "base/ini.h"

namespace zmv::batch {
namespace {

constexpr std::string_view kSecoes[kNumTabelas] = {"NORMAL", "50000", "60000",
                                                   "70000",  "80000", "90000"};

// True for an empty text too, since all_of holds over an empty range.
bool vazioAposAparar(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char ch) { return ch == ' ' || ch == '\t'; });
}

}  // namespace

// The index is not checked: tabela must be below kNumTabelas.
std::string_view secaoDaTabela(std::size_t tabela) {
    return kSecoes[tabela];
}

int tabelaDoCodigo(std::int64_t codigo) {
    if (codigo >= 1000000 && codigo <= 4999999) {
        return static_cast<int>(Tabela::Normal);
    }
    if (codigo >= 5000000 && codigo <= 9999999) {
        // Integer division keeps the millions: 7350000 gives 7, and 7 - 4 = 3 is the index of
        // T70000.
        return static_cast<int>(codigo / 1000000) - 4;
    }
    return -1;
}

bool MapaColunas::algumaTabelaMantemPrecos() const {
    return std::any_of(tabelas.begin(), tabelas.end(),
                       [](const TTabela& t) { return t.RegraPrecoCalculo == kRegraPrecoAnterior; });
}

bool MapaColunas::algumaTabelaTemPrecos() const {
    return std::any_of(tabelas.begin(), tabelas.end(),
                       [](const TTabela& t) { return t.TemPrecos; });
}

bool MapaColunas::tabelaEmUso(std::size_t tabela) const {
    const TTabela& t = tabelas[tabela];
    return tabela == 0 || t.TemPrecos || !t.EntraSaiTabela.empty() ||
           t.RegraPrecoCalculo == kRegraPrecoAnterior;
}

void CalcularIndicadores(MapaColunas& mapa) {
    for (std::size_t i = 0; i < kNumTabelas; ++i) {
        TTabela& t = mapa.tabelas[i];
        // A column of nothing but blanks and tabs counts as not configured.
        t.TemPrecos = std::any_of(t.Preco.begin(), t.Preco.end(),
                                  [](const std::string& p) { return !vazioAposAparar(p); });
        t.EntraTabela = i != 0 && t.TemPrecos;
    }
}

MapaColunas LerMapaColunas(const std::filesystem::path& arquivo) {
    MapaColunas m;
    const base::IniFile ini(arquivo);
    if (!ini.existe()) {
        // The indicators are already false by default, which agrees with the empty columns.
        return m;
    }
    m.Cabecalho = ini.lerInteiro("LINHA", "Cabecalho", 1);
    if (m.Cabecalho < 0 || m.Cabecalho > kUltimaLinhaDePlanilha) {
        m.Cabecalho = 1;
    }
    m.Aba = ini.lerInteiro("ABA", "Aba", 1);
    m.Codigo = ini.ler("COLUNA", "Codigo");
    m.Empresa = ini.ler("COLUNA", "Empresa");
    m.Origem = ini.ler("COLUNA", "Origem");
    for (std::size_t i = 0; i < m.Flag.size(); ++i) {
        m.Flag[i] = ini.ler("COLUNA", "Flag" + std::to_string(i + 1));
    }
    m.ABC = ini.ler("COLUNA", "ABC");
    for (std::size_t i = 0; i < m.COMPRAS.size(); ++i) {
        m.COMPRAS[i] = ini.ler("COMPRAS", "COMPRAS" + std::to_string(i + 1));
    }
    m.OBS = ini.ler("COMPRAS", "OBS");
    for (std::size_t i = 0; i < kNumTabelas; ++i) {
        TTabela& t = m.tabelas[i];
        const std::string_view secao = kSecoes[i];
        for (std::size_t p = 0; p < t.Preco.size(); ++p) {
            t.Preco[p] = ini.ler(secao, "Preco" + std::to_string(p + 1));
        }
        if (i != 0) {
            t.EntraSaiTabela = ini.ler(secao, "EntraSaiTabela");
        }
        if (i != 0 && i != static_cast<std::size_t>(Tabela::T90000)) {
            t.Quantidade = ini.ler(secao, "Quantidade");
        }
        t.RegraPrecoCalculo = ini.lerInteiro(secao, "RegraPrecoCalculo", 0);
    }
    // Has to come after the loop, because it looks at the Preco texts filled there.
    CalcularIndicadores(m);
    return m;
}

}  // namespace zmv::batch
