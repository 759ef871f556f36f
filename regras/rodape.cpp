#include "regras/rodape.h"

#include "base/numbers.h"

namespace zmv::regras {
namespace {

constexpr std::string_view kTransferencia = "TRANSFERENCIA";

void somar(std::string& celula, double parcela, std::string_view formato) {
    celula = base::formatarNumero(base::TextoParaNumero(celula) + parcela, formato);
}

double somaDe(const std::array<std::string, kColunasQuantidade>& linha, std::size_t ate) {
    double soma = 0;
    for (std::size_t c = 0; c < ate; ++c) {
        soma += base::TextoParaNumero(linha[c]);
    }
    return soma;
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
    if (codigo <= 4999999) {
        return Normal;
    }
    if (codigo >= 9000000) {
        return std::nullopt;
    }
    return static_cast<ColunaDoRodape>(codigo / 1000000 - 4);
}

void AcumularVenda(GradeRodape& grade, const VendaAgrupada& venda, const base::Date& hoje) {
    const bool transferencia = venda.tipo == kTransferencia;
    const auto coluna = ColunaDoCodigo(venda.codigo);
    if (coluna) {
        if (transferencia) {
            somar(grade.quantidades[Transferencias][*coluna], venda.quantidade, kFormatoQuantidade);
        } else {
            for (std::size_t p = 0; p < kPeriodos; ++p) {
                if (venda.idade <= kLimitesDosPeriodos[p]) {
                    somar(grade.quantidades[p][*coluna], venda.quantidade, kFormatoQuantidade);
                }
            }
        }
    }
    if (venda.pagamento == 1 && !transferencia) {
        for (std::size_t p = 0; p < kPeriodos; ++p) {
            if (venda.idade <= kLimitesDosPeriodos[p]) {
                somar(grade.quantidades[p][AVista], venda.quantidade, kFormatoQuantidade);
            }
        }
    }
    for (std::size_t p = 0; p < kPeriodos; ++p) {
        grade.quantidades[p][Total] =
            base::formatarNumero(somaDe(grade.quantidades[p], kFaixas), kFormatoQuantidade);
    }
    grade.quantidades[Transferencias][Total] = base::formatarNumero(
        somaDe(grade.quantidades[Transferencias], kFaixas + 1), kFormatoQuantidade);

    const std::int64_t dias = base::diaSerial(hoje) - base::diaSerial(venda.data);
    for (std::size_t p = 0; p < kPeriodos; ++p) {
        if (dias <= kLimitesDosPeriodos[p]) {
            somar(grade.valor[p], venda.vendas, kFormatoValor);
            somar(grade.lucro[p], venda.lucro, kFormatoValor);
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
