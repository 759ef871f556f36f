// The save: the calculation on the worksheet becomes the stored prices of
// the product and of every promotional variant of its family, on the chosen
// store's database. The writers and the whole write plan run in one
// transaction: a failure at any statement leaves every row as it was and
// goes on to the error reporter, with the cursor and the banner back.
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "base/datetime.h"
#include "base/numbers.h"
#include "db/error.h"
#include "regras/calculo.h"
#include "regras/lojas.h"
#include "schema/gravacao.h"
#include "worksheet/TFormPrincipal.h"
#include "worksheet/areas.h"

namespace zmv::worksheet {
namespace {

using Precos = std::array<double, 6>;
using Quantidades = std::array<std::int64_t, 4>;

constexpr std::string_view kFinalDeGravacao = "Final de Gravação";
constexpr std::string_view kGravacaoCancelada =
    "A gravação foi cancelada e nenhum preço foi alterado.";
constexpr std::string_view kGravacaoIncerta =
    "A gravação foi interrompida: ou foi toda gravada ou nada foi gravado. Carregue o produto de "
    "novo e confira os preços antes de gravar outra vez.";

// The code classes of a save and the table label of their minimum-price
// check; a code outside every range has no class and an empty label.
enum class Classe { Nenhuma, Normal, T50000, T60000, T70000, T80000, T90000 };

// Sorts a code by its millions digit: 1 to 4 are normal products, 5 to 9 the five promotional
// tables. Everything else, 0 included, is Nenhuma, and the writers that test for Normal ignore
// such a code.
Classe classeDe(std::int64_t codigo) {
    if (codigo >= 1'000'000 && codigo <= 4'999'999) {
        return Classe::Normal;
    }
    if (codigo < 5'000'000 || codigo > 9'999'999) {
        return Classe::Nenhuma;
    }
    constexpr Classe kPromocionais[] = {Classe::T50000, Classe::T60000, Classe::T70000,
                                        Classe::T80000, Classe::T90000};
    // The array order must follow the millions digit. For 7'123'456 the division gives 7, less 5
    // is index 2, so T70000. The range test above keeps the index within 0 to 4.
    return kPromocionais[codigo / 1'000'000 - 5];
}

// These dotted labels go only to the minimum-price check. The price rules and the writers know the
// tables by undotted names such as "50000", so the two forms cannot be swapped.
std::string_view rotuloDe(Classe c) {
    switch (c) {
        case Classe::Normal:
            return "NORMAL";
        case Classe::T50000:
            return "50.000";
        case Classe::T60000:
            return "60.000";
        case Classe::T70000:
            return "70.000";
        case Classe::T80000:
            return "80.000";
        case Classe::T90000:
            return "90.000";
        case Classe::Nenhuma:
            break;
    }
    return "";
}

// A variant code counts only with exactly seven characters.
bool presente(const std::string& codigo) {
    // Only the length is tested, not that the characters are digits. An empty code or "0"
    // therefore means the family has no such variant.
    return codigo.size() == 7;
}

// Text that is not a whole number becomes 0, which GravarRegistroCalculo skips and classeDe puts
// in no class.
std::int64_t comoCodigo(std::string_view texto) {
    return base::inteiroDoTexto(texto).value_or(0);
}

// A date field's date; an empty field has none. Text that is not a date
// stops the save before anything is written.
std::optional<base::Date> dataDoCampo(const forms::Formulario& f, std::string_view campo) {
    if (f.c(campo).texto.empty()) {
        return std::nullopt;
    }
    const std::optional<base::Date> d = base::lerData(f.c(campo).texto);
    if (!d) {
        // GravarCalculo reaches this inside its try block, through GravarRegistroCalculo, so the
        // exception passes its catch-all, which restores the cursor and the banner before the text
        // goes on to the caller.
        throw std::runtime_error("A data \"" + f.c(campo).texto + "\" não é uma data válida.");
    }
    return *d;
}

}  // namespace

// ---- the values the variants are computed from --------------------------------

regras::ValoresDaPlanilha TFormPrincipal::ValoresParaVariantes() const {
    // Takes a snapshot of the fields. GravarCalculo takes it once, before its checks, so the
    // minimum-price check and the writers work from the same input. The six prices in it are also
    // the ones stored for the typed code itself.
    regras::ValoresDaPlanilha v;
    for (std::size_t i = 0; i < kPrecosCalculados.size(); ++i) {
        v.precos[i] = ler(kPrecosCalculados[i]);
    }
    v.eNF = ler("eNF");
    v.ePedido = ler("ePedido");
    v.eCAT = ler("eCAT");
    v.eValorFabrica = ler("eValorFabrica");
    v.eICMS_Saida = ler("eICMS_Saida");
    v.ePIS_Saida = ler("ePIS_Saida");
    v.eCofins_Saida = ler("eCofins_Saida");
    v.eIRPJ = ler("eIRPJ");
    v.eCSLL = ler("eCSLL");
    v.ePREVIDENCIA = ler("ePREVIDENCIA");
    v.vIPI_Saida = ler("vIPI_Saida");
    v.vICMS_Entrada = ler("vICMS_Entrada");
    v.vPIS_Entrada = ler("vPIS_Entrada");
    v.vCofins_Entrada = ler("vCofins_Entrada");
    return v;
}

// Not a plain getter: it locks eDespesas each time. The rate comes from the table name and the
// loaded product, not from what eDespesas shows, so every variant can have a rate of its own.
double TFormPrincipal::TaxaDespesa(std::string_view tabela) {
    TravarCampo("eDespesas");
    return regras::TaxaDespesa(tabela, Produto);
}

// ---- the writers ----------------------------------------------------------------

void TFormPrincipal::AtualizarProduto(std::int64_t codigo, const Quantidades& quant,
                                      const Precos& precos, double custo, db::Transaction* tx) {
    // Writes one code's row from two sources: prices, quantities and cost come from the caller and
    // differ per variant, while the out-of-state prices, the current prices, the factory price and
    // the dollar values are read from the sheet and are the same for each code of a save.
    schema::gravacao::PrecosDoProduto p;
    p.codigo = codigo;
    p.vardin = precos;
    for (std::size_t i = 0; i < 4; ++i) {
        p.pomarel[i] = ler(kValoresFora[i]);
        p.vardinAnt[i] = ler(kPrecosAtuais[i]);
    }
    p.quant = quant;
    // The field shows two decimals but the stored value is whole, cut toward zero and not rounded:
    // 12.75 is stored as 12.
    p.cat = static_cast<std::int64_t>(std::trunc(ler("eCAT")));
    p.custoFilial = ler("eFilial");
    p.custoSaida = custo;
    // The table is worked out from the code being written, not from the code typed, so a variant
    // row gets its own table's expense rate.
    p.despesa = TaxaDespesa(regras::TabelaDoCodigo(codigo));
    p.precoFabrica = ler("eValorFabrica");
    p.comissao = regras::ComissaoPorFaixa(codigo, Produto.ProdNome, Produto.ProdClasse);
    p.dolarEntrada = ler("eDolarEntrada");
    p.dolarEntradaCalculado = ler("eDolarEntradaCalculado");
    schema::gravacao::atualizarProduto(ambiente_.AIBZMV, p, tx);
}

// Adds the calculation record that goes with a product row. Code, table, prices and cost belong to
// the variant; the taxes, freight and other amounts are those on the sheet. An invalid date in a
// field throws from here, so the caller's transaction must still be open for the product row to be
// undone.
void TFormPrincipal::GravarRegistroCalculo(std::int64_t codigo, std::string_view tabela,
                                           const Precos& precos, double custo,
                                           db::Transaction* tx) {
    if (codigo == 0) {
        return;
    }
    schema::gravacao::RegistroCalculo r;
    r.codigo = codigo;
    r.codigoReferencia = Produto.ProdCodigoReferencia;
    // The clock is read once, so date and time belong to the same moment even when the save runs
    // across midnight.
    const base::DateTime agora = base::agora();
    r.data = agora.data;
    r.hora = agora.hora;
    r.usuario = UsuarioAtual;
    r.dtEntrada = dataDoCampo(*this, "eDataEntrada");
    r.notaFiscal = ler("eNF");
    r.pedido = ler("ePedido");
    r.ipi = ler("eIPI_Entrada");
    r.vlrIpi = ler("vIPI_Entrada");
    r.frete = ler("eFrete");
    r.vlrFrete = ler("vFrete");
    r.icmEntrada = ler("eICMS_Entrada");
    r.vlrIcme = ler("vICMS_Entrada");
    r.cat = static_cast<std::int64_t>(std::trunc(ler("eCAT")));
    r.icmSaida = ler("eICMS_Saida");
    r.vlrIcms = ler("vICMS_Saida");
    r.despesa = TaxaDespesa(tabela);
    r.vlrDespesa = ler("vDespesas");
    r.custoSaida = custo;
    // The margin is worked out again from this code's own cost and first price, because eLucro
    // describes only the code on the sheet. A first price of 0 gives 0 without calling
    // MargemDoPreco. Rounding is half to even at two decimals: 12.125 becomes 12.12.
    r.lucro =
        precos[0] == 0 ? 0 : base::arredondarMeioPar(regras::MargemDoPreco(custo, precos[0]), 2);
    r.precos = precos;
    r.lancado = "SIM";
    r.substituicao = ler("eSubstituicao");
    r.vlrFinanceiro = ler("vSubstituicao");
    r.valorFabrica = ler("eValorFabrica");
    r.vlrFilial = ler("eFilial");
    r.ipiSaida = ler("eIPI_Saida");
    r.vlrIpiSaida = ler("vIPI_Saida");
    // The visibility of eDolar decides whether the quotations count. When it is hidden, the values
    // are stored as 0 and the dates as 1 January 1900, whatever the hidden fields hold. That date
    // also stands in for an empty date field when eDolar is visible.
    const bool comDolar = c("eDolar").visivel;
    for (std::size_t i = 0; i < kCotacoes.size(); ++i) {
        r.dolares[i] = comDolar ? ler(kCotacoes[i].campo) : 0;
        r.datasDolares[i] = base::Date{1900, 1, 1};
        if (comDolar) {
            r.datasDolares[i] = dataDoCampo(*this, kCotacoes[i].data).value_or(r.datasDolares[i]);
        }
    }
    r.novoCalculo = "S";
    // Both values depend on MarcaLote, so a file name left in ArquivoLote is not stored unless the
    // save is marked as part of a batch.
    r.calculoLote = MarcaLote ? "S" : "";
    r.arquivo = MarcaLote ? ArquivoLote : "";
    r.irpj = ler("eIRPJ");
    r.vlrIrpj = ler("vIRPJ");
    r.csll = ler("eCSLL");
    r.vlrCsll = ler("vCSLL");
    r.previdencia = ler("ePREVIDENCIA");
    r.vlrPrevidencia = ler("vPrevidencia");
    r.pis = ler("ePIS_Entrada");
    r.vlrPis = ler("vPIS_Entrada");
    r.pisSaida = ler("ePIS_Saida");
    r.vlrPisSaida = ler("vPIS_Saida");
    r.cofins = ler("eCofins_Entrada");
    r.vlrCofins = ler("vCofins_Entrada");
    r.cofinsSaida = ler("eCofins_Saida");
    r.vlrCofinsSaida = base::arredondarMeioPar(ler("vCofins_Saida"), 4);
    r.fgts = ler("eFGTS");
    r.vlrFgts = base::arredondarMeioPar(ler("vFGTS"), 4);
    r.stPago = c("eSTPago").marcado ? "S" : "N";
    r.icmsPago = c("eIcmsPago").marcado ? "S" : "N";
    schema::gravacao::gravarRegistroCalculo(ambiente_.AIBZMV, r, tx);
}

void TFormPrincipal::AtualizarCat(std::int64_t referencia, double cat, db::Transaction* tx) {
    if (classeDe(referencia) != Classe::Normal) {
        return;
    }
    // A CAT of 0 is stored as 100; other values go through unchanged, so 40 stays 40. References
    // outside the normal range have already returned.
    schema::gravacao::atualizarCat(ambiente_.AIBZMV, referencia, cat == 0 ? 100 : cat, tx);
}

void TFormPrincipal::AtualizarOrigem(std::int64_t referencia, std::int64_t origem,
                                     db::Transaction* tx) {
    // Only origins 0, 1 and 2 are written, and only for a normal reference. Anything else is
    // dropped without an error, so a caller gets no sign that nothing was stored.
    if (classeDe(referencia) != Classe::Normal || origem < 0 || origem > 2) {
        return;
    }
    schema::gravacao::atualizarOrigem(ambiente_.AIBZMV, referencia, origem, tx);
}

void TFormPrincipal::SalvarPrecoAnterior(std::int64_t codigo, db::Transaction* tx) {
    MostrarStatus("Salvando preço anterior");
    // The rows come from the database, not from the price grid, so a caller that wants the old
    // prices must run this before writing new ones. No rows means nothing is saved. All rows get
    // the same date, read once before the loop.
    const db::Rows linhas = schema::gravacao::precosParaHistorico(
        ambiente_.AIBZMV, codigo, classeDe(codigo) == Classe::Normal);
    const base::Date hoje = base::hoje();
    for (const db::Row& linha : linhas) {
        schema::gravacao::salvarPrecoAnterior(ambiente_.AIBZMV, linha, hoje, tx);
    }
}

void TFormPrincipal::PublicarLinhaTabela(std::int64_t codigo, std::string_view promocao,
                                         const Quantidades& quant,
                                         const std::array<double, 4>& valores,
                                         db::Transaction* tx) {
    // Only codigo, promocao, quant and valores belong to the variant. Class, name and filo come
    // from the loaded product, and the reference from the header label, which counts as 0 if it
    // holds no number.
    schema::gravacao::LinhaTabela l;
    l.codigo = codigo;
    l.promocao = std::string(promocao);
    l.quant = quant;
    l.valor = valores;
    l.classe = Produto.ProdClasse;
    l.nome = Produto.ProdNome;
    l.filo = Produto.ProdFilo;
    l.codRef = comoCodigo(c("lblCodigo").texto);
    schema::gravacao::publicarLinhaTabela(ambiente_.AIBZMV, l, tx);
}

void TFormPrincipal::MarcarStPago() {
    // A disabled check box writes nothing. The call passes no transaction, so the mark is not part
    // of a save and is not undone with one.
    if (c("eSTPago").habilitado) {
        schema::gravacao::marcarStPago(ambiente_.AIBZMV, Produto.ProdCodigo, c("eSTPago").marcado);
    }
}

void TFormPrincipal::MarcarIcmsPago() {
    if (c("eIcmsPago").habilitado) {
        schema::gravacao::marcarIcmsPago(ambiente_.AIBZMV, CodigoDigitado(),
                                         c("eIcmsPago").marcado);
    }
}

// ---- the save -------------------------------------------------------------------

void TFormPrincipal::ClicarGravar() {
    // The batch marks must be reset before the save, because GravarRegistroCalculo reads them.
    // Otherwise a save by hand after a batch could be recorded under that batch's file.
    ArquivoLote.clear();
    MarcaLote = false;
    GravarCalculo();
}

// Runs all checks first, then all writes, then the screen work. Each early return comes before the
// first write, so a refused save leaves the database untouched. With a null transacao the method
// opens and commits its own transaction; with a given one it only adds statements, and the caller
// must commit.
void TFormPrincipal::GravarCalculo(db::Transaction* transacao) {
    // Input that arrives while the banner lets events run starts nothing.
    Ocupado ocupado(*this);
    // The class of the typed code steers the whole save. A normal code is written with the
    // variants its family has, at derived prices. A promotional code with a step of its own is
    // written at the prices on the sheet.
    const std::int64_t codigo = CodigoDigitado();
    const Classe classe = classeDe(codigo);
    // 1.
    if (!Permissoes.PermissaoCalculo50000 && classe == Classe::T50000) {
        ambiente_.dialogos.informacao(titulo(),
                                      "Usuário não tem permissão para calcular essa tabela");
        focar("eCodigo");
        return;
    }
    // 3. A sheet that is not a completed load has nothing to save.
    if (!c("btGravar").habilitado || !CargaCompleta) {
        return;
    }
    // 4.
    const std::array<const std::string*, 5> codigos = {
        &Produto.cod50, &Produto.cod60, &Produto.cod70, &Produto.cod80, &Produto.cod90};
    // codigos and kAreaPromocoes are matched by index, in the order 50000, 60000, 70000, 80000,
    // 90000. Changing one order without the other would put the "0" on the wrong table's label.
    for (std::size_t i = 0; i < codigos.size(); ++i) {
        if (!presente(*codigos[i])) {
            definirTexto(kAreaPromocoes[i].rotuloCodigo, "0");
        }
    }
    // 5.
    if (codigo == 7'000'000 || codigo == 9'000'000) {
        // Only the two round codes are refused. 7'000'001, for example, is an ordinary T70000 code
        // and goes on to step 14.
        ambiente_.dialogos.mensagem("Erro...... ",
                                    "Código de tabela inexistentes....\rTabelas promocionais "
                                    "70000 e 90000 não existem mais");
        focar("eCodigo");
        return;
    }

    const bool normal = classe == Classe::Normal;
    const regras::ValoresDaPlanilha valores = ValoresParaVariantes();
    const regras::PrecosPadrao padrao = PrecosPadraoDaPlanilha();
    const auto derivados = [&](std::string_view tabela, double referencia60) {
        TravarCampo("eDespesas");
        return regras::PrecosVariante(tabela, referencia60, valores, Produto, LojaGrupoRD(),
                                      padrao);
    };
    // The 60 000 price the 70 000 cash price follows, once this save has
    // computed one.
    double referencia60 = 0;

    // 6.
    if (!LoteEmExecucao && (Produto.ProdPrecoMinimo > 0 || Produto.ProdPrecoMinimo2 > 0)) {
        const Precos& p = valores.precos;
        // The check covers the first four of the six prices. It is skipped during a batch and for
        // a product with neither minimum set. It runs before the hourglass appears, so these
        // returns have no cursor to restore.
        if (!VerificarPrecoMinimo(rotuloDe(classe), p[0], p[1], p[2], p[3])) {
            return;
        }
        if (normal && presente(Produto.cod50)) {
            const Precos d = derivados("50000", 0).precos;
            if (!VerificarPrecoMinimo("50.000", d[0], d[1], d[2], d[3])) {
                return;
            }
        }
        if (normal && presente(Produto.cod70)) {
            // The 70 000 prices need a 60 000 price even if the family has no 60 000 code, so it
            // is worked out here. It stays in referencia60 for step 14 unless step 13 replaces it.
            referencia60 = regras::Preco60000(valores, padrao);
            const Precos d = derivados("70000", referencia60).precos;
            if (!VerificarPrecoMinimo("70.000", d[0], d[1], d[2], d[3])) {
                return;
            }
        }
    }
    // 7.
    definirAmpulheta(true);
    // 8.
    if (ler("eLucro") <= 0 && !Permissoes.PermissaoCalculoNegativo) {
        // A margin of exactly 0 is refused too, since the test is <= 0. The hourglass is already
        // on at this point, so this return has to take it off itself.
        ambiente_.dialogos.mensagem(titulo(),
                                    "Usuário não tem permissão para gravar cálculo com lucro "
                                    "negativo.");
        definirAmpulheta(false);
        focar("VlCalculado2");
        return;
    }
    // 9.
    MostrarStatus("Aguarde.... Gravando Produtos na loja " + LojaAtual());

    const double custoNaTela = ler("eCusto");
    // Only a save that commits its own transaction can be cut off in its
    // commit; one that joins a batch row's leaves the commit to the run.
    const bool commitProprio = transacao == nullptr;
    try {
        // The save's own transaction, or the one it was given to join.
        std::optional<db::Transaction> propria;
        // propria lives inside the try block, so when a statement throws it is destroyed,
        // uncommitted, before a handler below runs.
        if (transacao == nullptr) {
            propria.emplace(ambiente_.AIBZMV.begin());
        }
        db::Transaction& tx = transacao != nullptr ? *transacao : *propria;
        // Keeps a product row and its calculation record in step: same code, prices, cost and
        // transaction. The table name goes only to the record, as AtualizarProduto finds it from
        // the code.
        const auto passo = [&](std::int64_t cod, std::string_view tabela, const Quantidades& quant,
                               const Precos& precos, double custo) {
            AtualizarProduto(cod, quant, precos, custo, &tx);
            GravarRegistroCalculo(cod, tabela, precos, custo, &tx);
        };
        // 10.
        if (ler("eCAT") != Produto.CatCarregado) {
            AtualizarCat(comoCodigo(c("lblCodigo").texto), ler("eCAT"), &tx);
        }
        // 11.
        if (normal) {
            // A normal product has a single maximum, repeated for its four price rows: 10 in
            // eQuantMaxima gives {10, 10, 10, 10}.
            const std::int64_t qmax = QuantidadeDe("eQuantMaxima");
            passo(codigo, "NORMAL", {qmax, qmax, qmax, qmax}, valores.precos, custoNaTela);
        }
        // 12.
        if ((normal && presente(Produto.cod50)) || classe == Classe::T50000) {
            // Starts from the sheet's own prices and cost, which are right when the typed code is
            // itself a 50 000 code. Only a save from the normal product replaces them with derived
            // ones. Steps 13 to 15 follow the same pattern.
            regras::PrecosDeVariante p50{valores.precos, custoNaTela};
            if (classe != Classe::T50000) {
                p50 = derivados("50000", 0);
            }
            passo(comoCodigo(Produto.cod50), "50000", QuantidadesDe(kAreaPromocoes[0]), p50.precos,
                  p50.custo);
            TravarCampo("eDespesas");
            // The 80 000 table has no price derivation here. It takes the 50 000 prices just
            // written, with its own quantities and a cost worked out from the first of those
            // prices.
            passo(comoCodigo(Produto.cod80), "80000", QuantidadesDe(kAreaPromocoes[3]), p50.precos,
                  regras::CustoVariante("70000", p50.precos[0], valores, Produto));
        }
        // 13.
        if ((normal && presente(Produto.cod60)) || classe == Classe::T60000) {
            regras::PrecosDeVariante p60{valores.precos, custoNaTela};
            if (classe != Classe::T60000) {
                p60 = derivados("60000", 0);
                // Step 14 reads this price, so the 60 000 step has to stay ahead of the 70 000
                // one.
                referencia60 = p60.precos[0];
            }
            passo(comoCodigo(Produto.cod60), "60000", QuantidadesDe(kAreaPromocoes[1]), p60.precos,
                  p60.custo);
        }
        // 14.
        if ((normal && presente(Produto.cod70)) || classe == Classe::T70000) {
            regras::PrecosDeVariante p70{valores.precos, custoNaTela};
            if (classe != Classe::T70000) {
                p70 = derivados("70000", referencia60);
            }
            const Quantidades q70 = QuantidadesDe(kAreaPromocoes[2]);
            const std::int64_t cod70 = comoCodigo(Produto.cod70);
            passo(cod70, "70000", q70, p70.precos, p70.custo);
            // Only the 70 000 table is published from here, and only while automatic calculation
            // is on. The published line has room for four prices, so the fifth and sixth are left
            // out.
            if (c("eAutomatico").texto == "SIM") {
                const Precos& p = p70.precos;
                PublicarLinhaTabela(cod70, "70000", q70, {p[0], p[1], p[2], p[3]}, &tx);
            }
        }
        // 15.
        if ((normal && presente(Produto.cod90)) || classe == Classe::T90000) {
            regras::PrecosDeVariante p90{valores.precos, custoNaTela};
            if (classe != Classe::T90000) {
                p90 = derivados("90000", 0);
            }
            // This table does not read quantities from the sheet: all four are fixed at 1.
            passo(comoCodigo(Produto.cod90), "90000", {1, 1, 1, 1}, p90.precos, p90.custo);
        }
        // 16.
        MostrarStatus("Retirando as tabelas 90000 das Promoções");
        // The purge is part of every save that gets this far, whatever its class, and is undone
        // with the rest on failure. A store name not found in the list counts as one that does not
        // keep its 90 000 rows.
        const regras::Loja* escolhida = regras::lojaDaLista(c("eLojas").texto);
        schema::gravacao::purgarTabela(ambiente_.AIBZMV,
                                       escolhida != nullptr && escolhida->mantem90000AoGravar, &tx);
        if (propria) {
            propria->commit();
        }
    } catch (const db::Error& e) {
        definirAmpulheta(false);
        mostrar("Panel1", false);
        // A row another workstation holds ends the save before its commit:
        // the transaction rolls back whole. A connection lost on the way may
        // have taken the commit with it or not; the clerk is told which of
        // the two to expect.
        if (e.kind() == db::ErrorKind::LockConflict) {
            // The error is thrown again with the same kind and codes, so handlers that test them
            // still work; only the text grows, with the clerk's message ahead of the database's
            // own.
            throw db::Error(e.kind(), std::string(kGravacaoCancelada) + "\r" + e.what(), e.codes());
        }
        if (e.kind() == db::ErrorKind::ConnectionLost && commitProprio) {
            throw db::Error(e.kind(), std::string(kGravacaoIncerta) + "\r" + e.what(), e.codes());
        }
        throw;
    } catch (...) {
        // Nothing was written: the clerk sees the failure on a worksheet
        // that is ready for the next try.
        definirAmpulheta(false);
        mostrar("Panel1", false);
        throw;
    }

    // 17.
    const regras::Loja* loja = regras::lojaDaLista(LojaAtual());
    if (loja != nullptr && loja->passagemForaAoGravar && !PassagemForaFeita) {
        // Set before the tax codes are tested, so a product that does not qualify uses up the pass
        // as well.
        PassagemForaFeita = true;
        if (Produto.ProdCstIcms == "60" &&
            (Produto.ProdCstPis == "04" || Produto.ProdCstPis == "01")) {
            MostrarStatus("Valores para fora do Estado (UF)");
            // Moves the sheet to the family's 50 000 code. The focus moves are not cosmetic:
            // entering and leaving fields runs the form's handlers, so their order matters.
            definirTexto("eCodigo", std::to_string(comoCodigo(Produto.cod50)));
            focar("eCodigo");
            focar("eData");
            focar("VlCalculado1");
            IcmsSaidaDigitado = 0;
            escrever("eICMS_Saida", 0);
            // The four out-of-state prices become the calculated prices of rows 1 to 4; VlBalcao5
            // and VlBalcao6 are not written here. Nothing is saved yet: the method returns with
            // VlCalculado1 selected, and storing these prices takes another save.
            for (std::size_t i = 0; i < kValoresFora.size(); ++i) {
                escrever(kPrecosCalculados[i], ler(kValoresFora[i]));
            }
            focar("VlCalculado1");
            mut("VlCalculado1").textoSelecionado = true;
            return;
        }
    }
    // 18.
    if (!LoteEmExecucao) {
        ambiente_.dialogos.bipe(forms::Som::Asterisco);
    }
    // 19.
    definirAmpulheta(false);
    MostrarStatus(kFinalDeGravacao);
    mostrar("Panel1", false);
    // Comes last because entering the code field clears the sheet, leaving it ready for the next
    // product.
    focar("eCodigo");
}

}  // namespace zmv::worksheet
