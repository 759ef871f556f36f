/*
 * Adds grouped sales to a footer grid whose cells are texts. SomasDe parses the texts into
 * numbers, AcumularVenda adds a sale to them, and EscreverSomas formats back the cells that were
 * marked as written. The overload on the grid makes this whole round trip for one sale; for many
 * sales the sums can be kept and written once. CalcularMargens reads the grid's texts, so it must
 * run after the sums are written.
 */
#include "regras/rodape.h"

#include "base/numbers.h"

namespace zmv::regras {
namespace {

constexpr std::string_view kTransferencia = "TRANSFERENCIA";

// The decimals of a cell's format: 2 for money, none for quantities.
constexpr int kCasasQuantidade = 0;
constexpr int kCasasValor = 2;

using Soma = SomasDoRodape::Soma;

// Rounds at each addition, so no hidden fraction builds up: 0.4 added three times to a quantity of
// 0 leaves 0. The mark set here is what lets escrever replace the cell's text.
void somar(Soma& celula, double parcela, int casas) {
    celula = {base::arredondar(celula.valor + parcela, casas), true};
}

// The total of a row's first cells, rounded as its cell.
Soma totalDe(const std::array<Soma, kColunasQuantidade>& linha, std::size_t ate) {
    double soma = 0;
    for (std::size_t c = 0; c < ate; ++c) {
        soma += linha[c].valor;
    }
    return {base::arredondar(soma, kCasasQuantidade), true};
}

void escrever(const Soma& soma, std::string& celula, std::string_view formato) {
    if (soma.escrita) {
        celula = base::formatarNumero(soma.valor, formato);
    }
}

}  // namespace

GradeRodape GradeZerada() {
    const std::string zero(1, '0');
    GradeRodape g;
    for (auto& linha : g.quantidades) {
        linha.fill(zero);
    }
    g.valor.fill(zero);
    g.lucro.fill(zero);
    g.margem.fill(zero);
    return g;
}

std::optional<ColunaDoRodape> ColunaDoCodigo(std::int64_t codigo) {
    // Zero and negative codes land here too.
    if (codigo <= 4999999) {
        return Normal;
    }
    if (codigo >= 9000000) {
        return std::nullopt;
    }
    // Codes 5 000 000 to 8 999 999 give 1 to 4, so the enumerators must keep the order of the
    // ranges.
    return static_cast<ColunaDoRodape>(codigo / 1000000 - 4);
}

void AcumularVenda(GradeRodape& grade, const VendaAgrupada& venda, const base::Date& hoje) {
    SomasDoRodape somas = SomasDe(grade);
    AcumularVenda(somas, venda, hoje);
    EscreverSomas(somas, grade);
}

SomasDoRodape SomasDe(const GradeRodape& grade) {
    SomasDoRodape s;
    for (std::size_t l = 0; l < grade.quantidades.size(); ++l) {
        for (std::size_t c = 0; c < kColunasQuantidade; ++c) {
            s.quantidades[l][c].valor = base::TextoParaNumero(grade.quantidades[l][c]);
        }
    }
    for (std::size_t p = 0; p < kPeriodos; ++p) {
        s.valor[p].valor = base::TextoParaNumero(grade.valor[p]);
        s.lucro[p].valor = base::TextoParaNumero(grade.lucro[p]);
    }
    return s;
}

void EscreverSomas(const SomasDoRodape& somas, GradeRodape& grade) {
    for (std::size_t l = 0; l < grade.quantidades.size(); ++l) {
        for (std::size_t c = 0; c < kColunasQuantidade; ++c) {
            escrever(somas.quantidades[l][c], grade.quantidades[l][c], kFormatoQuantidade);
        }
    }
    for (std::size_t p = 0; p < kPeriodos; ++p) {
        escrever(somas.valor[p], grade.valor[p], kFormatoValor);
        escrever(somas.lucro[p], grade.lucro[p], kFormatoValor);
    }
}

void AcumularVenda(SomasDoRodape& grade, const VendaAgrupada& venda, const base::Date& hoje) {
    const bool transferencia = venda.tipo == kTransferencia;
    const auto coluna = ColunaDoCodigo(venda.codigo);
    if (coluna) {
        if (transferencia) {
            somar(grade.quantidades[Transferencias][*coluna], venda.quantidade, kCasasQuantidade);
        } else {
            // Periods accumulate: a sale enters each one whose limit its age does not exceed, not
            // just the shortest.
            for (std::size_t p = 0; p < kPeriodos; ++p) {
                if (venda.idade <= kLimitesDosPeriodos[p]) {
                    somar(grade.quantidades[p][*coluna], venda.quantidade, kCasasQuantidade);
                }
            }
        }
    }
    // Stands outside the column test, so a code from 9 000 000 up, which has no column, still
    // counts here.
    if (venda.pagamento == 1 && !transferencia) {
        for (std::size_t p = 0; p < kPeriodos; ++p) {
            if (venda.idade <= kLimitesDosPeriodos[p]) {
                somar(grade.quantidades[p][AVista], venda.quantidade, kCasasQuantidade);
            }
        }
    }
    // Totals are rebuilt from their row's cells instead of increased, and are marked as written
    // even when this sale changed no quantity.
    for (std::size_t p = 0; p < kPeriodos; ++p) {
        grade.quantidades[p][Total] = totalDe(grade.quantidades[p], kFaixas);
    }
    grade.quantidades[Transferencias][Total] =
        totalDe(grade.quantidades[Transferencias], kFaixas + 1);

    // Amounts go by the days from the sale's date to hoje, whereas the quantities above go by
    // idade. Transfers and codes without a column are included in them.
    const std::int64_t dias = base::diaSerial(hoje) - base::diaSerial(venda.data);
    for (std::size_t p = 0; p < kPeriodos; ++p) {
        if (dias <= kLimitesDosPeriodos[p]) {
            somar(grade.valor[p], venda.vendas, kCasasValor);
            somar(grade.lucro[p], venda.lucro, kCasasValor);
        }
    }
}

void CalcularMargens(GradeRodape& grade) {
    for (std::size_t p = 0; p < kPeriodos; ++p) {
        const double valor = base::TextoParaNumero(grade.valor[p]);
        grade.margem[p] =
            valor == 0 ? std::string(1, '0')
                       : base::formatarNumero(base::TextoParaNumero(grade.lucro[p]) / valor * 100,
                                              kFormatoMargem);
    }
}

}  // namespace zmv::regras
