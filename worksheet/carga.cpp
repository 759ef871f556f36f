// Product lookup and loading: from the code the clerk types to a worksheet
// showing the product, its current and headquarters prices, its last
// calculation and its promotion tables, ready to be recalculated.
//
// Every query runs on the working connection, on the chosen store's
// database, except the headquarters prices, read on the VARDIN database.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "base/datetime.h"
#include "base/numbers.h"
#include "regras/calculo.h"
#include "regras/lojas.h"
#include "schema/produtos.h"
#include "stores/diretorio.h"
#include "stores/trocar_banco.h"
#include "worksheet/TFormPrincipal.h"
#include "worksheet/areas.h"
#include "worksheet/linhas.h"

namespace zmv::worksheet {
namespace {

constexpr std::string_view kVerificandoCalculo = "Verificando último cálculo do produto";

// The position is the price row: entry i fills kPrecosVardin[i], kPrecosAtuais[i],
// kPrecosCalculados[i] and slot i of a promotion area. Reordering it would move prices to other
// rows without any error.
constexpr std::array<std::string_view, 6> kColunasVardin = {
    "Vardin1", "Vardin2", "Vardin3", "Vardin4", "Vardin5", "Vardin6",
};

}  // namespace

// Text that gives no number counts as 0, and callers treat 0 or less as no usable code.
// CodigoAcimaDoMaior tells a code that is too large from one that is missing.
std::int64_t TFormPrincipal::CodigoDigitado() const {
    return base::inteiroDoTexto(c("eCodigo").texto).value_or(0);
}

// Compares digits as text, so the length of the typed number does not matter. " 0002147483648 "
// loses its blanks and leading zeros, has ten digits like kMaior and sorts after it, so the answer
// is true; 2147483647 itself gives false.
bool TFormPrincipal::CodigoAcimaDoMaior() const {
    std::string_view t = c("eCodigo").texto;
    while (!t.empty() && t.front() == ' ') {
        t.remove_prefix(1);
    }
    while (!t.empty() && t.back() == ' ') {
        t.remove_suffix(1);
    }
    // Blank text or any character that is not a digit is no large code; EntrarData then sends the
    // clerk back to the field.
    if (t.empty() || base::SoDigitos(t).size() != t.size()) {
        return false;
    }
    // For text made only of zeros the search returns npos; the min caps it at the length, because
    // remove_prefix beyond the end is undefined. The empty rest then compares as not larger.
    t.remove_prefix(std::min(t.find_first_not_of('0'), t.size()));
    constexpr std::string_view kMaior = "2147483647";
    // Comparing text gives the numeric order here only because both sides have the same length and
    // no leading zeros.
    return t.size() > kMaior.size() || (t.size() == kMaior.size() && t > kMaior);
}

// ---- the code field ---------------------------------------------------------

void TFormPrincipal::EntrarCodigo() {
    // The cursor a failed or stopped save left comes back here.
    definirAmpulheta(false);
    // From here until EntrarData reaches its end, no product counts as loaded.
    CargaCompleta = false;
    // 1, 2.
    EscritaTabelasArmada = false;
    TravarPromocoes();
    habilitar("btGravar", false);
    habilitar("btRepetir", false);
    // 3.
    if (c("panCompras").visivel) {
        mostrar("panCompras", false);
        focar("eDataEntrada");
    }
    // 4.
    habilitar("Button7", false);
    habilitar("btCalcular", false);
    // 5. The per-product state.
    Produto.CatCarregado = 0;
    // These values belong to the product being left. If they survived, Recalcular would hand them
    // to the rules for the next product, and EntrarIcmsSaida would write the old sale rate into
    // its field.
    IpiEntradaAoEntrar = 0;
    IpiEntradaDigitado = 0;
    SubstAoEntrar = 0;
    SubstDigitado = 0;
    IcmsEntradaAoEntrar = 0;
    IcmsEntradaDigitado = 0;
    IcmsSaidaDigitado = 0;
    DolarAoEntrar = {};
    Produto.FlagsProduto = {};
    CalculoEditado = false;
    mostrar("Panel1", false);
    mostrar("panEmbalagem", false);
    habilitar("btFlags", false);
    // 6.
    LimparRodape();
    for (std::string_view rotulo :
         {"eBikeUsada", "Label61", "Label57", "Label30", "LabelLucroVardin"}) {
        definirTexto(rotulo, "");
    }
    // Index -1 leaves the list without a selection until CarregarProduto picks the product's own
    // value.
    selecionarItem("eAutomatico", -1, false);
    // 7, 8.
    LimparPlanilha();
    // The current store goes back to the one chosen in the store list, from which the load then
    // works.
    selecao_.definirLojaAtual(c("eLojas").texto);
}

void TFormPrincipal::TeclaCodigo(forms::Tecla& tecla) {
    using C = forms::Tecla::Codigo;
    switch (tecla.codigo) {
        case C::Caractere:
            // A character of more than one byte, such as an accented letter, is refused by the
            // size test before its first byte is looked at.
            if (tecla.caractere.size() != 1 || tecla.caractere[0] < '0' ||
                tecla.caractere[0] > '9') {
                tecla.consumida = true;
            }
            break;
        case C::Esc:
            // The whole text is selected, so the next digit replaces the old code.
            mut("eCodigo").textoSelecionado = true;
            tecla.consumida = true;
            break;
        case C::Enter:
            tecla.consumida = true;
            // Zeroed here and set to 6 by EntrarData outside a batch run; RestaurarUltimoCalculo
            // uses it when the product has no stored calculation.
            Produto.IcmsEntradaPadrao = 0;
            definirTexto("eData", base::formatarData(base::hoje()));
            // Enter does not load anything itself: moving the focus to eData runs its entry
            // trigger, EntrarData, which does.
            focar("eData");
            break;
        default:
            break;
    }
}

void TFormPrincipal::SairCodigo() {
    if (CodigoDigitado() > 0) {
        LimparRodape();
    }
}

void TFormPrincipal::ClicarCabecalho() {
    // The header shows the reference code followed by a blank, so only its digits are taken. After
    // a promotional code this leads back to the reference product.
    definirTexto("eCodigo", base::SoDigitos(c("lblCodigo").texto));
    focar("eCodigo");
    mut("eCodigo").textoSelecionado = true;
}

// ---- the load -----------------------------------------------------------------

void TFormPrincipal::LimparPlanilha() {
    // Runs both on entering the code and at the start of a load, so a value the load does not fill
    // is a known default and not a leftover of the previous product.
    definirTexto("eData", base::formatarData(base::hoje()));
    // Both sides' rates and amounts (the dollar rates of the purchase keep
    // theirs) and the promotion number.
    const auto zerarLado = [this](const auto& lado) {
        // A generic lambda, so one body serves both side tables. A line with an empty valor has a
        // rate but no amount field.
        for (const LinhaCusto& l : lado) {
            escrever(l.campo, 0);
            if (!l.valor.empty()) {
                escrever(l.valor, 0);
            }
        }
    };
    zerarLado(kLadoCompra);
    zerarLado(kLadoVenda);
    escrever("ePromoNumerica", 0);
    for (std::string_view campo : kValoresFora) {
        // Emptied and locked together; LiberarValoresFora decides during the load which of them
        // open again.
        escrever(campo, 0);
        TravarCampo(campo);
    }
    for (std::size_t i = 0; i < kPrecosAtuais.size(); ++i) {
        escrever(kPrecosAtuais[i], 0);
        escrever(kPrecosVardin[i], 0);
    }
    for (std::string_view campo : kPrecosCalculados) {
        // The calculated column starts at one cent, not at zero, until CarregarProduto copies the
        // stored prices into it.
        escrever(campo, 0.01);
    }
    // A lock set by an earlier calculation must not carry over to the next product.
    LiberarCampo("eICMS_Saida");
    LiberarCampo("ePIS_Saida");
    LiberarCampo("eCofins_Saida");
    for (std::string_view marca : {"eSTPago", "eIcmsPago"}) {
        marcar(marca, false, false);
        habilitar(marca, false);
    }
}

// Runs the whole load when eData is entered. The order matters: clear, headquarters prices,
// product, last calculation, footer, promotion variants, counter margins, and only then the
// recalculation, which needs all the fields filled. Every early return leaves CargaCompleta false.
void TFormPrincipal::EntrarData() {
    // User input waits while the load runs, also where a status text lets
    // pending events through.
    Ocupado ocupado(*this);

    CargaCompleta = false;
    // 1. A code past the largest product code goes on as a code that no
    // product has.
    if (CodigoDigitado() <= 0 && !CodigoAcimaDoMaior()) {
        focar("eCodigo");
        return;
    }
    // 2.
    habilitar("Button7", true);
    habilitar("btCalcular", true);
    EscritaTabelasArmada = false;
    TravarPromocoes();
    mostrar("Panel1", false);
    mostrar("eDolar", false);
    // 3.
    LimparPlanilha();
    Produto.PromoNumericaGravada = 0;
    Produto.PromoComissaoGravada = 0;
    Produto.ProdIpiSaida = 0;
    for (const Cotacao& q : kCotacoes) {
        // Today is the default date of each quote; CarregarProduto replaces it only where an
        // imported product has a stored date.
        definirTexto(q.data, base::formatarData(base::hoje()));
    }
    habilitar("btFlags", true);
    // Closed for every product first, as CarregarProduto opens the dollar fields only for imported
    // ones.
    habilitar("eDolarEntrada", false);
    habilitar("eDolarEntradaCalculado", false);
    for (std::string* cod :
         {&Produto.cod50, &Produto.cod60, &Produto.cod70, &Produto.cod80, &Produto.cod90}) {
        cod->clear();
    }
    // 4.
    if (c("eLojas").selecionado < 0) {
        ambiente_.dialogos.erro(titulo(), "Escolha uma loja");
        focar("eLojas");
        return;
    }
    // 6.
    if (!LoteEmExecucao) {
        // A batch run skips these steps: it shows neither the last calculation's user nor the
        // headquarters prices, and keeps the default incoming ICMS it already has.
        LinhaUltimoCalculo();
        // Comes before CarregarProduto because it may move the connection to the VARDIN database;
        // the product must then be read on the chosen store's.
        PrecosVardin();
        Produto.IcmsEntradaPadrao = 6;
    }
    // 7.
    if (!CarregarProduto()) {
        // Also reached by a code past the largest product code, for which CarregarProduto returns
        // false without a query.
        ambiente_.dialogos.bipe(forms::Som::Padrao);
        ambiente_.dialogos.erro(titulo(), "Código não encontrado");
        focar("eCodigo");
        return;
    }
    // 8, 9.
    if (!LoteEmExecucao) {
        // The tips are dialogs, one after another, and would interrupt a batch run.
        MostrarDicasOrigem();
    }
    // Needs CarregarProduto first: it reads the reference code from the header, eCAT, eDespesas
    // and the first calculated price.
    RestaurarUltimoCalculo();
    // 10.
    MostrarRodapeDaLoja();
    // 11.
    if (c("eAutomatico").texto == "SIM") {
        // Only the exact text SIM opens the promotions; a list without a selection does not.
        LiberarPromocoes();
    }
    // 12 to 16.
    LerVariantes();
    // Cleared once more after the stored rates are on screen, so the recalculation below sees no
    // typed ICMS or ST and starts from what was loaded.
    IcmsEntradaAoEntrar = 0;
    IcmsEntradaDigitado = 0;
    SubstAoEntrar = 0;
    SubstDigitado = 0;
    MargemBalcao();
    // With the box off, the stored prices and amounts stay on screen as they were read.
    if (c("chCalculado").marcado) {
        Recalcular();
    }
    // Armed only after LerVariantes has set the promotion boxes, so that filling them from the
    // database is kept apart from changes made by the clerk.
    EscritaTabelasArmada = true;
    CargaCompleta = true;
    focar("eData");
}

void TFormPrincipal::LinhaUltimoCalculo() {
    MostrarStatus(kVerificandoCalculo);
    // A code past the largest product code (read as 0) has no history.
    const auto linha = CodigoDigitado() > 0
                           ? schema::produtos::ultimoLogCalculo(ambiente_.AIBZMV, CodigoDigitado())
                           : std::nullopt;
    std::string usuario;
    std::string quando;
    if (linha) {
        usuario = texto(*linha, "usuario");
        quando = comoTexto(*linha, "data_hora");
    }
    // Written also without a log row, with user and time left blank, so the previous product's
    // line does not stay.
    definirTexto("Label57", "Último Cálculo: " + usuario + " em " + quando);
    CalculoEditado = false;
}

void TFormPrincipal::PrecosVardin() {
    db::Connection& conexao = ambiente_.AIBZMV;
    // Kept before any switch, as it is the database both switching calls are given to return to.
    BancoRetorno = conexao.connectionString();
    MostrarStatus("Colhendo informações da Vardin");
    const std::int64_t codigo = CodigoDigitado();
    // Wrapped in a lambda so the query can run after the switch. It holds the connection by
    // reference and so reads whatever database that is on at that moment; inside this method it
    // hides the member ler.
    const auto ler = [&] { return schema::produtos::precosComLucro(conexao, codigo); };

    std::optional<db::Row> linha;
    if (codigo <= 0) {
        // A code past the largest product code: none at headquarters either.
    } else if (stores::naVardin(conexao, ambiente_.diretorio)) {
        // The connection is already on the headquarters database, so no switch is needed.
        linha = ler();
    } else if (LojaAtual() != regras::matriz().chave) {
        // Back on the chosen store's database also when the read fails.
        linha = stores::TrocarBanco(
            conexao, ambiente_.diretorio.conexaoDaLoja(regras::matriz().chave), BancoRetorno, ler);
    } else {
        // VARDIN is the chosen store: the connection stays on its database,
        // unless the read fails, which leaves it where it was.
        linha = stores::TrocarBancoEFicar(
            conexao, ambiente_.diretorio.conexaoDaLoja(regras::matriz().chave), BancoRetorno, ler);
    }

    // Covers a code that is too large as well as a product without a row. The column is zeroed,
    // and the return keeps the code below from reading an empty result.
    if (!linha) {
        for (std::string_view campo : kPrecosVardin) {
            escrever(campo, 0);
        }
        definirTexto("LabelLucroVardin", "Produtos não calculado na Vardin");
        return;
    }
    for (std::size_t i = 0; i < kPrecosVardin.size(); ++i) {
        escrever(kPrecosVardin[i], numero(*linha, kColunasVardin[i]));
    }
    definirTexto("LabelLucroVardin",
                 "Lucro Vardin: " + base::formatarNumero(numero(*linha, "Lucro"), "#,##0.00"));
}

// Returns false before touching Produto when the code is unusable or has no row. Otherwise it
// fills state, fields and header from one row, in which the Ref_ columns belong to the reference
// product and the others to the typed code.
bool TFormPrincipal::CarregarProduto() {
    // 1 to 3.
    MostrarStatus("Obtendo informações do produto");
    if (CodigoDigitado() <= 0) {
        return false;  // past the largest product code
    }
    auto lido = schema::produtos::produtoComFamilia(ambiente_.AIBZMV, CodigoDigitado());
    if (!lido) {
        return false;
    }
    // The row moves into Produto and p refers to it there, so p holds only as long as
    // RegistroProduto is not replaced.
    Produto.RegistroProduto = std::move(lido);
    const db::Row& p = *Produto.RegistroProduto;

    // 4. The product's state.
    Produto.LerDaLinha(p);

    // 5. Imported: the dollar quotes of the code's last calculation.
    if (Produto.ProdOrigem == 1) {
        // Origin 1 marks an imported product. The quotes and the dollar fields, hidden and
        // disabled at the start of EntrarData, are opened here.
        mostrar("eDolar", true);
        habilitar("eDolarEntrada", true);
        habilitar("eDolarEntradaCalculado", true);
        for (const Cotacao& q : kCotacoes) {
            escrever(q.campo, numero(p, q.coluna));
        }
        // Without a negotiated quote the stored dates are ignored and today's, set by EntrarData,
        // remain. The same holds for a single date that is null.
        if (numero(p, "dola_negociado") > 0) {
            for (const Cotacao& q : kCotacoes) {
                if (const auto dia = p.date(q.colunaData)) {
                    definirTexto(q.data, base::formatarData(*dia));
                }
            }
        }
        // For an imported product the clerk may change the sale rates, the expenses and the exit
        // cost by hand.
        for (std::string_view campo :
             {"eIPI_Saida", "ePIS_Saida", "eCofins_Saida", "eDespesas", "eCusto"}) {
            LiberarCampo(campo);
        }
    }

    // 6, 7.
    escrever("eDespesas", static_cast<double>(inteiro(p, "Despesa")));
    escrever("ePromoNumerica", static_cast<double>(Produto.PromoNumericaGravada));
    escrever("ePromoComissao", static_cast<double>(Produto.PromoComissaoGravada));
    const bool calculado = c("chCalculado").marcado;
    // Saving needs the permission and the calculated prices on screen; the batch button needs the
    // permission alone.
    habilitar("btGravar", Permissoes.PermissaoCalculo && calculado);
    habilitar("btRepetir", Permissoes.PermissaoCalculo && calculado);
    habilitar("Button5", Permissoes.PermissaoCalculo);

    // 8.
    AplicarRestricaoPromocoes();

    // 9, 10, 11.
    for (std::size_t i = 0; i < kValoresFora.size(); ++i) {
        // The columns count from 1 and the fields from 0: the first field reads Pomarel1.
        escrever(kValoresFora[i], numero(p, "Pomarel" + std::to_string(i + 1)));
    }
    LiberarValoresFora();
    escrever("eDolarEntrada", numero(p, "Dolar_Entrada"));
    escrever("eDolarEntradaCalculado", numero(p, "Dolar_Entrada_Calculado"));
    for (std::size_t i = 0; i < kPrecosAtuais.size(); ++i) {
        // The stored price goes to both columns, so they agree until a calculation rewrites the
        // calculated one; the other keeps the current price for comparison.
        const double preco = numero(p, kColunasVardin[i]);
        escrever(kPrecosAtuais[i], preco);
        escrever(kPrecosCalculados[i], preco);
    }

    // 12. The header, from the reference row.
    definirTexto("lblCodigo", std::to_string(Produto.ProdCodigoReferencia) + " ");
    definirTexto("lblProduto", Produto.ProdNome + " " + texto(p, "Ref_Fabricante"));
    definirTexto("lblItens", "ESTOQUE: " + comoTexto(p, "Ref_Estoque_Atual") +
                                 "  -  EMBALAGEM: " + comoTexto(p, "Ref_Embalagem") +
                                 "  -  COR: " + comoTexto(p, "Ref_Cor") +
                                 "  -  FILO: " + comoTexto(p, "Ref_Filo") +
                                 "  -  TIPO: " + comoTexto(p, "Ref_Tipo") +
                                 "  -  ORIGEM: " + comoTexto(p, "Ref_Origem_Produto") +
                                 "  -  CST ICMS: " + comoTexto(p, "Ref_Cst_Icms") +
                                 "  -  CST PIS/COFINS: " + comoTexto(p, "Ref_Cst_Pis") + "  ");
    // A null counts as SIM. A value that is not among the items leaves the index at -1, so nothing
    // is selected and EntrarData does not open the promotions.
    const std::string automatico = p.text("Calc_Auto").value_or("SIM");
    const auto& itens = c("eAutomatico").itens;
    int indice = -1;
    for (std::size_t i = 0; i < itens.size(); ++i) {
        if (itens[i] == automatico) {
            indice = static_cast<int>(i);
        }
    }
    selecionarItem("eAutomatico", indice, false);

    // 13. Category words.
    Produto.descricao = c("lblProduto").texto;
    regras::ClassificarProduto(Produto, inteiro(p, "Ref_Classe_id"), Produto.ProdNome);
    definirTexto("eBikeUsada", Produto.ProdBikeUsada ? "- BICICLETA USADA -" : "");

    // 14, 15.
    definirTexto("Label15", base::formatarNumero(numero(p, "Ref_Estoque_Atual"), "#,###,###,###"));
    escrever("eQuantMaxima", static_cast<double>(inteiro(p, "Ref_Quant1")));
    escrever("ePIS_Saida", numero(p, "PIS_Saida"));
    escrever("eCofins_Saida", numero(p, "Cofins_Saida"));
    escrever("eCusto", numero(p, "Custo_Saida"));

    // 16. The margin the stored prices give.
    const double preco = ler("VlCalculado1");
    // Depends on eCusto and VlCalculado1, both written above. A zero price gives margin 0 instead
    // of entering the formula, and a tie rounds to the even digit: 0.125 becomes 0.12.
    escrever(
        "eLucro",
        preco == 0 ? 0 : base::arredondarMeioPar(regras::MargemDoPreco(ler("eCusto"), preco), 2));

    // 17. CAT: the product's own only where the store's row says so.
    const double cat = numero(p, "Cat");
    // A stored 0 means the full 100. CatCarregado keeps the product's own value even when the
    // field ends up at 100: with Cat 60 the field shows 60 in a store that has
    // catDoProdutoNaCarga, and 100 in the others or when the store is unknown.
    Produto.CatCarregado = cat == 0 ? 100 : cat;
    escrever("eCAT", Produto.CatCarregado);
    const regras::Loja* loja = regras::lojaDaLista(LojaAtual());
    if (loja == nullptr || !loja->catDoProdutoNaCarga) {
        escrever("eCAT", 100);
    }
    return true;
}

void TFormPrincipal::MostrarDicasOrigem() {
    const regras::Loja* loja = regras::lojaDaLista(LojaAtual());
    if (loja == nullptr) {
        return;
    }
    // Taken once before the loop, so each condition tests the same product. Several may hold, and
    // each one that does opens its own message.
    const regras::Produto produto = ProdutoDasRegras();
    for (const regras::DicaOrigem& d : loja->dicasOrigem) {
        if (d.condicao(produto)) {
            ambiente_.dialogos.informacao(titulo(), d.texto);
        }
    }
}

void TFormPrincipal::RestaurarUltimoCalculo() {
    // 1, 2. The reference product's calculation, also for a promotional code.
    MostrarStatus(kVerificandoCalculo);
    const std::int64_t referencia = base::inteiroDoTexto(c("lblCodigo").texto).value_or(0);
    const auto linha = schema::produtos::calculo(ambiente_.AIBZMV, referencia);
    // 3, 4. eCAT as a whole number is its digits before the comma, as the
    // save writes it: 0,50 is below 1.
    if (std::trunc(ler("eCAT")) < 1) {
        // Without a stored calculation the field becomes 0; with one, it takes that calculation's
        // CAT in place of the fraction.
        escrever("eCAT", linha ? numero(*linha, "CAT") : 0);
    }
    mostrar("Label30", false);
    // 6.
    if (!linha) {
        // With no stored calculation only these two are filled; the other purchase rates keep the
        // zeros from LimparPlanilha.
        escrever("eICMS_Entrada", Produto.IcmsEntradaPadrao);
        definirTexto("eDataEntrada", base::formatarData(base::hoje()));
        return;
    }
    // 5.
    const db::Row& r = *linha;
    const bool novo = texto(r, "Novo_Calculo") == "S";
    const bool lote = texto(r, "Calculo_Lote") == "S";
    std::string marcas;
    // Both marks together read "NOVO CÁLCULO - CÁLCULO EM LOTE"; with neither, the label is shown
    // empty.
    if (novo) {
        marcas += "NOVO CÁLCULO";
    }
    if (novo && lote) {
        marcas += " - ";
    }
    if (lote) {
        marcas += "CÁLCULO EM LOTE";
    }
    definirTexto("Label30", marcas);
    mostrar("Label30", true);

    static constexpr std::pair<std::string_view, std::string_view> kTaxas[] = {
        {"eNF", "Nota_Fiscal"},
        {"ePedido", "Pedido"},
        {"eIPI_Entrada", "IPI"},
        {"eSubstituicao", "Substituicao"},
        {"ePIS_Entrada", "Pis"},
        {"eCofins_Entrada", "Cofins"},
        {"eFrete", "Frete"},
        {"eICMS_Entrada", "ICM_Entrada"},
        {"eValorFabrica", "Valor_Fabrica"},
        {"eFilial", "Vlr_Filial"},
        {"eICMS_Saida", "ICM_Saida"},
    };
    // Replaces the zeros from LimparPlanilha, so the recalculation starts from the rates last
    // saved.
    for (const auto& [campo, coluna] : kTaxas) {
        escrever(campo, numero(r, coluna));
    }
    // A stored 0 means no branch cost was saved, so the cost already held in Produto is shown
    // instead. Either way the field and CustoFilialCarregado end up equal.
    if (ler("eFilial") != 0) {
        Produto.CustoFilialCarregado = ler("eFilial");
    } else {
        escrever("eFilial", Produto.CustoFilialCarregado);
    }
    // The stored amounts; the sale PIS and Cofins amounts too, while the
    // rate fields keep the product's own rates.
    static constexpr std::pair<std::string_view, std::string_view> kValoresGravados[] = {
        {"vSubstituicao", "Vlr_Financeiro"},
        {"vPIS_Entrada", "Vlr_PIS"},
        {"vCofins_Entrada", "Vlr_Cofins"},
        {"vIPI_Entrada", "Vlr_IPI"},
        {"vFrete", "Vlr_Frete"},
        {"vICMS_Entrada", "Vlr_ICME"},
        {"vICMS_Saida", "Vlr_ICMS"},
        {"vIPI_Saida", "Vlr_IPI_Saida"},
        {"vFGTS", "Vlr_FGTS"},
        {"vPIS_Saida", "Vlr_Pis_Saida"},
        {"vCofins_Saida", "Vlr_Cofins_Saida"},
    };
    // Amounts are shown as saved, not worked out again here, so they stay visible when no
    // recalculation follows.
    for (const auto& [campo, coluna] : kValoresGravados) {
        escrever(campo, numero(r, coluna));
    }
    marcar("eSTPago", texto(r, "ST_Pago") == "S", false);
    marcar("eIcmsPago", texto(r, "ICMS_Pago") == "S", false);
    // LimparPlanilha disables both boxes, so they can be used only for a product that has a stored
    // calculation.
    habilitar("eSTPago", true);
    habilitar("eIcmsPago", true);
    escrever("vDespesas", 0);
    // The expense amount is derived from the price and not read from the row: a first price of
    // 200,00 and a rate of 15 give 200 * 15 / 100 = 30,00.
    if (ler("eDespesas") > 0) {
        escrever("vDespesas", ler("VlCalculado1") * ler("eDespesas") / 100);
    }
}

void TFormPrincipal::LerVariantes() {
    // The family is looked up by the reference code in the header, so typing a promotional code
    // fills the areas of all its siblings too.
    const std::int64_t referencia = base::inteiroDoTexto(c("lblCodigo").texto).value_or(0);
    const db::Rows linhas = schema::produtos::familia(ambiente_.AIBZMV, referencia);
    // Off while the boxes are set from the database; EntrarData turns it on again at the end of
    // the load.
    EscritaTabelasArmada = false;
    for (const db::Row& linha : linhas) {
        const std::int64_t codigo = inteiro(linha, "Codigo");
        MostrarStatus("Rodapé... Informações do código " + std::to_string(codigo));
        const AreaTabela* area = areaDoCodigo(codigo);
        // A code outside the promotion ranges has no area on the form, and only its stock is
        // shown.
        if (area == nullptr) {
            definirTexto("Label15",
                         base::formatarNumero(numero(linha, "Estoque_Atual"), "#,###,##0"));
            continue;
        }
        // This one answer sets the box and decides whether the fields of the area can be edited.
        const bool naTabela = VarianteEmTabela(codigo);
        marcar(area->caixa, naTabela);
        definirTexto(area->rotuloCodigo, std::to_string(codigo));
        for (std::size_t i = 0; i < area->valores.size(); ++i) {
            // An empty name is a slot the area has no field for. It must stay in the list, because
            // the position selects the column: the third slot reads Vardin3.
            if (!area->valores[i].empty()) {
                escrever(area->valores[i], numero(linha, kColunasVardin[i]));
            }
        }
        // Quantities follow the same rule by position: the first slot reads Quant1.
        for (std::size_t i = 0; i < area->quantidades.size(); ++i) {
            if (!area->quantidades[i].empty()) {
                escrever(area->quantidades[i],
                         static_cast<double>(inteiro(linha, "Quant" + std::to_string(i + 1))));
            }
        }
        // The label is only switched on here; unlike the fields below, it is not switched off for
        // a variant outside the table.
        if (naTabela && area->rotuloSegueCaixa) {
            habilitar(area->rotuloCodigo, true);
        }
        area->paraCadaCampo([&](std::string_view campo) { habilitar(campo, naTabela); });
    }
    // Hides the status banner once the last variant has been reported.
    mostrar("Panel1", false);
}

}  // namespace zmv::worksheet
