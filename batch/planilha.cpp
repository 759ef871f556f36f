/*
 * Parses A1 references, keeps a worksheet's cells in memory and picks the reader for a file.
 * enderecoDe turns letters and digits into 1-based numbers, and AbaEmMemoria looks up with them
 * what definir stored. PlanilhasEmArquivo goes by the extension alone, ignoring case: .xls is read
 * through freexl in both ways of opening, while any other extension goes to the .xlsx and .ods
 * readers.
 */
#include "batch/planilha.h"

#include <cstdio>

#include "base/texto.h"
#include "batch/aba_em_memoria.h"

namespace zmv::batch {

std::optional<Endereco> enderecoDe(std::string_view referencia) {
    std::size_t i = 0;
    std::int64_t coluna = 0;
    while (i < referencia.size() && referencia[i] >= 'A' && referencia[i] <= 'Z') {
        // Base 26 with digits 1 to 26 and no zero: "AB" gives 1 * 26 + 2 = 28. The limit is tested
        // after each letter, so a long run of letters cannot overflow.
        coluna = coluna * 26 + (referencia[i] - 'A' + 1);
        if (coluna > 1000000) {
            return std::nullopt;
        }
        ++i;
    }
    if (i == 0 || i == referencia.size()) {
        return std::nullopt;
    }
    std::int64_t linha = 0;
    for (; i < referencia.size(); ++i) {
        if (referencia[i] < '0' || referencia[i] > '9') {
            return std::nullopt;
        }
        linha = linha * 10 + (referencia[i] - '0');
        if (linha > 100000000) {
            return std::nullopt;
        }
    }
    // Rows count from 1, so "A0" names no cell.
    if (linha == 0) {
        return std::nullopt;
    }
    return Endereco{static_cast<int>(linha), static_cast<int>(coluna)};
}

namespace detail {

void AbaEmMemoria::definir(int linha, int coluna, ValorCelula v) {
    // An empty value is kept as no entry at all, so it never raises ultimaLinha_; valor gives an
    // empty ValorCelula for the gap.
    if (std::holds_alternative<std::monostate>(v)) {
        celulas_.erase(chave(linha, coluna));
        return;
    }
    celulas_[chave(linha, coluna)] = std::move(v);
    if (linha > ultimaLinha_) {
        ultimaLinha_ = linha;
    }
}

ValorCelula AbaEmMemoria::valor(std::string_view referencia) const {
    const auto e = enderecoDe(referencia);
    if (!e) {
        throw ErroDePlanilha("Referência de célula inválida: '" + std::string(referencia) + "'");
    }
    const auto it = celulas_.find(chave(e->linha, e->coluna));
    return it == celulas_.end() ? ValorCelula{} : it->second;
}

std::string textoDeDataHora(int ano, int mes, int dia, int hora, int minuto, int segundo) {
    char buf[32];
    if (hora == 0 && minuto == 0 && segundo == 0) {
        std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", dia, mes, ano);
    } else {
        std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d", dia, mes, ano, hora, minuto,
                      segundo);
    }
    return buf;
}

}  // namespace detail

std::unique_ptr<Aba> PlanilhasEmArquivo::abrir(const std::filesystem::path& caminho, int aba) {
    const std::string ext = base::minusculas(caminho.extension().string());
    if (ext == ".xls") {
        return abrirComFreexl(caminho, aba);
    }
    return abrirXlsxOds(caminho, aba);
}

std::unique_ptr<Aba> PlanilhasEmArquivo::abrirEmOrdem(const std::filesystem::path& caminho,
                                                      int aba) {
    const std::string ext = base::minusculas(caminho.extension().string());
    if (ext == ".xls") {
        return abrirComFreexl(caminho, aba);
    }
    return abrirEmOrdemXlsxOds(caminho, aba);
}

}  // namespace zmv::batch
