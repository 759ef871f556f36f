/*
 * Describes the whole worksheet form as data: a constant table gives each control its kind,
 * caption, tab position, starting state and the TFormPrincipal methods its events run. Descritores
 * joins that table with one footer button per store and keeps the result for later calls. The
 * control names tie the form together, as loading and calculating reach controls by these same
 * strings; a rename here must be repeated there. The other functions give access to the store
 * blocks of the general footer and form the names of its copied cells and of captions.
 */
#include "worksheet/descritores.h"

#include <algorithm>
#include <vector>

#include "regras/lojas.h"
#include "worksheet/TFormPrincipal.h"

namespace zmv::worksheet {
namespace {

using forms::Cor;

// The items of eAutomatico. CarregarProduto selects one by comparing it exactly with the product's
// Calc_Auto, and EntrarData opens the promotions only for SIM, so the spelling, NAO without an
// accent included, has to match the stored text. The array has static storage, which lets the
// constant table below refer to it.
constexpr std::string_view kSimNao[] = {"SIM", "NAO"};

// Tab positions follow the clerk's path: store, code, dates, the purchase
// side top to bottom, the sale side, the "Calculado" column of the price
// grid, the other grid columns, the dollar quotes, the flags area, the
// promotion area, then the check boxes and buttons. Locked, disabled and
// hidden controls keep their position and are skipped while they are so.
constexpr Descritor kDescritoresFixos[] = {
    // ---- frame
    rotulo("FCaption").naCor(Cor::Branco),
    grupo("Panel1").oculto(),  // status banner
    rotulo("Label8"),          // progress of quantity writes and of the batch run
    progresso("eProgressBar").oculto(),
    // Ends a batch run after the row in progress; shown while one runs.
    botao("btPararLote", "Parar").oculto().duranteOperacao().aoClicar(&TFormPrincipal::PararLote),

    // ---- header
    // Items: the store keys in list order, filled from the store table.
    lista("eLojas", {}).tab(10).aoMudar(&TFormPrincipal::SelecionarLoja),
    numero("eCodigo", Inteiro)
        .comLegenda("Código")
        .daDireitaParaEsquerda()
        .tab(20)
        .aoEntrar(&TFormPrincipal::EntrarCodigo)
        .aoSair(&TFormPrincipal::SairCodigo)
        .aoTeclar(&TFormPrincipal::TeclaCodigo),
    rotulo("lblCodigo").aoClicar(&TFormPrincipal::ClicarCabecalho),
    rotulo("lblProduto").aoClicar(&TFormPrincipal::ClicarCabecalho),
    rotulo("lblItens"),
    rotulo("eBikeUsada"),
    rotulo("Label61"),
    rotulo("Label57"),           // last calculation
    rotulo("Label30").oculto(),  // marks of the stored calculation
    data("eData")
        .comLegenda("Data Atual")
        .tab(30)
        .teclado()
        .aoEntrar(&TFormPrincipal::EntrarData)
        .aoSair(&TFormPrincipal::SairData),
    data("eDataEntrada")
        .comLegenda("Data Entrada")
        .tab(40)
        .teclado()
        .aoEntrar(&TFormPrincipal::EntrarDataEntrada),
    grupo("panEmbalagem").oculto(),
    grupo("Grupo").aoClicar(&TFormPrincipal::CalcularMargens),  // the main group area

    // ---- purchase side
    numero("eNF", Dinheiro)
        .comLegenda("Nota Fiscal")
        .tab(100)
        .teclado()
        .aoSair(&TFormPrincipal::SairCampoCusto),
    numero("ePedido", Dinheiro)
        .comLegenda("Pedido")
        .tab(110)
        .teclado()
        .aoSair(&TFormPrincipal::SairCampoCusto),
    numero("eIPI_Entrada", Dinheiro)
        .comLegenda("IPI")
        .tab(120)
        .teclado()
        .aoEntrar(&TFormPrincipal::EntrarIpiEntrada)
        .aoSair(&TFormPrincipal::SairIpiEntrada),
    numero("vIPI_Entrada", Valor).trava().tab(121),
    numero("eSubstituicao", Dinheiro)
        .comLegenda("ST")
        .tab(130)
        .teclado()
        .aoEntrar(&TFormPrincipal::EntrarSubstituicao)
        .aoSair(&TFormPrincipal::SairSubstituicao),
    numero("vSubstituicao", Valor).trava().tab(131),
    numero("ePIS_Entrada", Dinheiro)
        .comLegenda("PIS")
        .tab(140)
        .teclado()
        .aoSair(&TFormPrincipal::SairCampoCusto),
    numero("vPIS_Entrada", Valor).trava().tab(141),
    numero("eCofins_Entrada", Dinheiro)
        .comLegenda("Cofins")
        .tab(150)
        .teclado()
        .aoSair(&TFormPrincipal::SairCampoCusto),
    numero("vCofins_Entrada", Valor).trava().tab(151),
    numero("eFrete", Dinheiro)
        .comLegenda("Frete")
        .tab(160)
        .teclado()
        .aoEntrar(&TFormPrincipal::EntrarFrete)
        .aoSair(&TFormPrincipal::SairCampoCusto),
    numero("vFrete", Valor).trava().tab(161),
    numero("eICMS_Entrada", Dinheiro)
        .comLegenda("ICMS")
        .tab(170)
        .teclado()
        .aoEntrar(&TFormPrincipal::EntrarIcmsEntrada)
        .aoSair(&TFormPrincipal::SairIcmsEntrada),
    numero("vICMS_Entrada", Valor).trava().tab(171),
    numero("eValorFabrica", ValorFabrica)
        .comLegenda("Valor de Fábrica")
        .trava()
        .tab(180)
        .teclado()
        .aoSair(&TFormPrincipal::SairCampoCusto),
    // Enabled for imported products only.
    numero("eDolarEntrada", Dinheiro)
        .comLegenda("Dolar Entrada")
        .desabilitado()
        .tab(190)
        .teclado()
        .aoSair(&TFormPrincipal::SairCampoCusto),
    numero("eDolarEntradaCalculado", Dinheiro)
        .comLegenda("Dolar Entrada Calculado")
        .desabilitado()
        .tab(195)
        .teclado()
        .aoSair(&TFormPrincipal::SairCampoCusto),

    // ---- sale side
    numero("eCAT", Taxa)
        .comLegenda("CAT")
        .trava()
        .tab(200)
        .teclado()
        .aoSair(&TFormPrincipal::SairCampoCusto),
    numero("eIPI_Saida", Dinheiro).comLegenda("IPI").tab(210).teclado(),
    numero("vIPI_Saida", Valor).trava().tab(211),
    numero("eICMS_Saida", Dinheiro)
        .comLegenda("ICMS")
        .tab(220)
        .teclado()
        .aoEntrar(&TFormPrincipal::EntrarIcmsSaida)
        .aoSair(&TFormPrincipal::SairIcmsSaida),
    numero("vICMS_Saida", Valor).trava().tab(221),
    numero("ePIS_Saida", Dinheiro)
        .comLegenda("PIS")
        .tab(230)
        .teclado()
        .aoSair(&TFormPrincipal::SairCampoCusto),
    numero("vPIS_Saida", Valor).trava().tab(231),
    numero("eCofins_Saida", Dinheiro)
        .comLegenda("Cofins")
        .tab(240)
        .teclado()
        .aoSair(&TFormPrincipal::SairCampoCusto),
    numero("vCofins_Saida", Valor).trava().tab(241),
    numero("eIRPJ", Dinheiro).comLegenda("IRPJ").tab(250).teclado(),
    numero("vIRPJ", Valor).trava().tab(251),
    numero("eCSLL", Dinheiro).comLegenda("CSLL").tab(260),  // no common key handling
    numero("vCSLL", Valor).trava().tab(261),
    numero("eDespesas", Dinheiro).comLegenda("Despesas").tab(270).teclado(),
    numero("vDespesas", Valor).trava().tab(271),
    numero("ePREVIDENCIA", Dinheiro)
        .comLegenda("Previdência")
        .tab(280)
        .teclado()
        .aoSair(&TFormPrincipal::SairCampoCusto),
    numero("vPrevidencia", Valor).trava().tab(281),
    numero("eFGTS", Dinheiro).comLegenda("FGTS").trava().tab(290).teclado(),
    numero("vFGTS", Valor).trava().tab(291),
    numero("eCusto", Dinheiro)
        .comLegenda("Custo de Saída")
        .trava()
        .tab(300)
        .teclado()
        .aoMudar(&TFormPrincipal::MargemBalcao)
        .aoSair(&TFormPrincipal::SairCampoCusto),
    numero("eLucro", Dinheiro)
        .comLegenda("Lucro")
        .trava()
        .tab(310)
        .teclado()
        .aoSair(&TFormPrincipal::SairCampoCusto)
        .aoMudar(&TFormPrincipal::ColorirLucro),
    numero("eFilial", Dinheiro)
        .comLegenda("Valor Filial")
        .trava()
        .tab(320)
        .teclado()
        .aoSair(&TFormPrincipal::SairCampoCusto),
    rotulo("LabelLucroVardin"),

    // ---- price grid: Calculado, Atual, Vardin, Valor p/ fora
    rotulo("lblColCalculado", "Calculado"),
    rotulo("lblColAtual", "Atual"),
    rotulo("lblColVardin", "Vardin"),
    rotulo("lblColFora", "Valor p/ fora"),
    rotulo("lblLinha1", "A Vista"),
    rotulo("lblLinha2", "30 dias"),
    rotulo("lblLinha3", "30 60 dias"),
    rotulo("lblLinha4", "30 60 90 dias"),
    rotulo("lblLinha5", "Balcão I"),
    rotulo("lblLinha6", "Balcão I I"),
    numero("VlCalculado1", Dinheiro).tab(400).teclado().aoSair(&TFormPrincipal::SairVlCalculado1),
    numero("VlCalculado2", Dinheiro).tab(410).teclado().aoSair(&TFormPrincipal::SairVlCalculado2),
    numero("VlCalculado3", Dinheiro).tab(420).teclado().aoSair(&TFormPrincipal::SairVlCalculado3),
    numero("VlCalculado4", Dinheiro).tab(430).teclado().aoSair(&TFormPrincipal::SairVlCalculado4),
    numero("VlBalcao5", Dinheiro).tab(440).teclado().aoMudar(&TFormPrincipal::MargemBalcao),
    numero("VlBalcao6", Dinheiro)
        .tab(450)
        .teclado()
        .aoEntrar(&TFormPrincipal::EntrarBalcao6)
        .aoMudar(&TFormPrincipal::MargemBalcao),
    // Out-of-state prices: editable only where loading releases them.
    numero("vlrFora1", Dinheiro).trava().tab(460).teclado(),
    numero("vlrFora2", Dinheiro).trava().tab(470).teclado().aoSair(&TFormPrincipal::SairVlrFora2),
    numero("vlrFora3", Dinheiro).trava().tab(480).teclado(),
    numero("vlrFora4", Dinheiro).trava().tab(490).teclado(),
    // Margins of the counter prices, beside rows 5 and 6.
    numero("eDifBalcao1", Dinheiro).comLegenda("%. Lucro B1").trava().tab(500).teclado(),
    numero("eDifBalcao2", Dinheiro)
        .comLegenda("% Lucro B2:")
        .trava()
        .tab(510)
        .teclado()
        .aoEntrar(&TFormPrincipal::EntrarBalcao6),
    numero("vlAtual1", Dinheiro).trava().tab(520).teclado().aoSair(&TFormPrincipal::SairData),
    numero("vlAtual2", Dinheiro).trava().tab(530).teclado().aoSair(&TFormPrincipal::SairData),
    numero("vlAtual3", Dinheiro).trava().tab(540).teclado().aoSair(&TFormPrincipal::SairData),
    numero("vlAtual4", Dinheiro).trava().tab(550).teclado().aoSair(&TFormPrincipal::SairData),
    numero("VlAtual5", Dinheiro).trava().tab(560).teclado().aoSair(&TFormPrincipal::SairData),
    numero("VlAtual6", Dinheiro).trava().tab(570).teclado().aoSair(&TFormPrincipal::SairData),
    numero("vlVardin1", Dinheiro).trava().tab(580).teclado().aoSair(&TFormPrincipal::SairData),
    numero("vlVardin2", Dinheiro).trava().tab(590).teclado().aoSair(&TFormPrincipal::SairData),
    numero("vlVardin3", Dinheiro).trava().tab(600).teclado().aoSair(&TFormPrincipal::SairData),
    numero("vlVardin4", Dinheiro).trava().tab(610).teclado().aoSair(&TFormPrincipal::SairData),
    numero("VlVardin5", Dinheiro).trava().tab(620).teclado().aoSair(&TFormPrincipal::SairData),
    numero("VlVardin6", Dinheiro).trava().tab(630).teclado().aoSair(&TFormPrincipal::SairData),

    // ---- dollar quotes, shown for imported products
    grupo("eDolar", " Cotações ($) ").oculto(),
    rotulo("lblDtDolar", "Data da Informação").em("eDolar"),
    numero("eDolarNegociado", Dinheiro)
        .comLegenda("Negociado")
        .em("eDolar")
        .tab(700)
        .teclado()
        .aoEntrar(&TFormPrincipal::EntrarCotacao),
    data("eDtDolarNegociado").em("eDolar").tab(705).aoEntrar(&TFormPrincipal::EntrarDataCotacao),
    numero("eDolarCalculado", Dinheiro)
        .comLegenda("Calculado")
        .em("eDolar")
        .tab(710)
        .teclado()
        .aoEntrar(&TFormPrincipal::EntrarCotacao),
    data("eDtDolarCalculado").em("eDolar").tab(715).aoEntrar(&TFormPrincipal::EntrarDataCotacao),
    numero("eDolarPago", Dinheiro)
        .comLegenda("Pago")
        .em("eDolar")
        .tab(720)
        .teclado()
        .aoEntrar(&TFormPrincipal::EntrarCotacao),
    data("eDtDolarPago").em("eDolar").tab(725).aoEntrar(&TFormPrincipal::EntrarDataCotacao),
    numero("eDolarRecalculado", Dinheiro)
        .comLegenda("Recalculado")
        .em("eDolar")
        .tab(730)
        .teclado()
        .aoEntrar(&TFormPrincipal::EntrarCotacao),
    data("eDtDolarRecalculado").em("eDolar").tab(735).aoEntrar(&TFormPrincipal::EntrarDataCotacao),

    // ---- flags area
    numero("ePromoComissao", Inteiro)
        .comLegenda("Prom. Comiss.")
        .tab(800)
        .aoTeclar(&TFormPrincipal::TeclaPromoComissao)
        .aoSair(&TFormPrincipal::SairPromoComissao),
    numero("ePromoNumerica", Inteiro)
        .comLegenda("Prom. Numér.")
        .tab(810)
        .teclado()
        .aoSair(&TFormPrincipal::SairPromoNumerica),
    numero("eQuantMaxima", Inteiro).comLegenda("Qde. Máxima de Venda").tab(820).teclado(),
    lista("eAutomatico", kSimNao).tab(830).aoMudar(&TFormPrincipal::SelecionarAutomatico),
    botao("btFlags", "Flags").desabilitado().tab(840).aoClicar(&TFormPrincipal::EditarFlags),

    // ---- promotion tables, locked until a product is loaded; a mouse press
    // on a box arms the writes, a click on a code label goes to the code
    caixa("cb50000", "50 000")
        .desabilitado()
        .tab(900)
        .aoApertar(&TFormPrincipal::ApertarCaixaTabela)
        .aoClicar(&TFormPrincipal::ClicarTabela50000),
    rotulo("Label84").desabilitado().aoClicar(&TFormPrincipal::ClicarCodigo50000),
    numero("eVlr50", Dinheiro).trava().desabilitado().tab(901),
    numero("eQde501", Inteiro).desabilitado().tab(902).aoTeclar(&TFormPrincipal::TeclaQuantidade),
    numero("eQde502", Inteiro).desabilitado().tab(903).aoTeclar(&TFormPrincipal::TeclaQuantidade),
    numero("eQde503", Inteiro)
        .desabilitado()
        .tab(904)
        .aoTeclar(&TFormPrincipal::TeclaQuantidade)
        .aoSair(&TFormPrincipal::SairQuantidade50000),
    caixa("cb60000", "60 000")
        .desabilitado()
        .tab(910)
        .aoApertar(&TFormPrincipal::ApertarCaixaTabela)
        .aoClicar(&TFormPrincipal::ClicarTabela60000),
    rotulo("Label90").desabilitado().aoClicar(&TFormPrincipal::ClicarCodigo60000),
    numero("eVlr60", Dinheiro).trava().desabilitado().tab(911),
    numero("eVlr602", Dinheiro).trava().desabilitado().tab(912),
    numero("eQde60", Inteiro)
        .desabilitado()
        .tab(913)
        .aoTeclar(&TFormPrincipal::TeclaQuantidade)
        .aoSair(&TFormPrincipal::SairQuantidade60000),
    caixa("cb70000", "70 000")
        .desabilitado()
        .tab(920)
        .aoApertar(&TFormPrincipal::ApertarCaixaTabela)
        .aoClicar(&TFormPrincipal::ClicarTabela70000),
    rotulo("Label106").desabilitado().aoClicar(&TFormPrincipal::ClicarCodigo70000),
    numero("eVlr70", Dinheiro).trava().desabilitado().tab(921),
    numero("eQde701", Inteiro).desabilitado().tab(922).aoTeclar(&TFormPrincipal::TeclaQuantidade),
    numero("eQde702", Inteiro).desabilitado().tab(923).aoTeclar(&TFormPrincipal::TeclaQuantidade),
    numero("eQde703", Inteiro).desabilitado().tab(924).aoTeclar(&TFormPrincipal::TeclaQuantidade),
    numero("eQde704", Inteiro)
        .desabilitado()
        .tab(925)
        .aoTeclar(&TFormPrincipal::TeclaQuantidade)
        .aoSair(&TFormPrincipal::SairQuantidade70000),
    caixa("cb80000", "80 000")
        .desabilitado()
        .tab(930)
        .aoApertar(&TFormPrincipal::ApertarCaixaTabela)
        .aoClicar(&TFormPrincipal::ClicarTabela80000),
    rotulo("Label118").desabilitado().aoClicar(&TFormPrincipal::ClicarCodigo80000),
    numero("eVlr80", Dinheiro).trava().desabilitado().tab(931),
    numero("eQde80", Inteiro)
        .desabilitado()
        .tab(932)
        .aoTeclar(&TFormPrincipal::TeclaQuantidade)
        .aoSair(&TFormPrincipal::SairQuantidade80000),
    caixa("cb90000", "90 000")
        .desabilitado()
        .tab(940)
        .aoApertar(&TFormPrincipal::ApertarCaixaTabela)
        .aoClicar(&TFormPrincipal::ClicarTabela90000),
    rotulo("Label121").desabilitado().aoClicar(&TFormPrincipal::ClicarCodigo90000),
    numero("eVlr90", Dinheiro).trava().desabilitado().tab(941),

    // ---- marks of the stored calculation, enabled by loading
    caixa("eSTPago", "ST já pago").desabilitado().tab(950).aoClicar(&TFormPrincipal::MarcarStPago),
    caixa("eIcmsPago", "")
        .comDica("ICMS já pago")
        .desabilitado()
        .tab(951)
        .aoClicar(&TFormPrincipal::MarcarIcmsPago),

    // ---- options
    caixa("chPrecoPadrao", "Preço Padrão").ticada().tab(960),
    caixa("ePrecoMinimo", "Preço Mínimo").ticada().tab(961),
    caixa("chCalculado", "Exibir calculado")
        .ticada()
        .tab(962)
        .aoClicar(&TFormPrincipal::ClicarExibirCalculado),
    caixa("chFora", "Exibir valores para fora do Estado")
        .tab(963)
        .aoClicar(&TFormPrincipal::ExibirValoresFora),
    caixa("eRodape", "Exibir rodapé").ticada().tab(964),

    // ---- buttons; the activation step shows the save buttons to users
    // with the calculate permission, loading enables them
    botao("btCalcular", "Calcular")
        .oculto()
        .desabilitado()
        .tab(970)
        .aoClicar(&TFormPrincipal::ClicarCalcular),
    botao("btGravar", "Gravar (F5)")
        .oculto()
        .desabilitado()
        .tab(971)
        .aoClicar(&TFormPrincipal::ClicarGravar),
    botao("btRepetir", "Repetir (F6)").oculto().desabilitado().tab(972),
    botao("Button5", "Automático").comDica("Calcular em lote").oculto().desabilitado().tab(973),
    botao("Button7", "Rodapé Geral")
        .desabilitado()
        .tab(974)
        .aoClicar(&TFormPrincipal::RodapeGeral)
        .aoTeclar(&TFormPrincipal::TeclaRodapeGeral),

    // ---- footer: sales by period and code range, arrivals, stock
    grupo("panRodape"),
    rotulo("lblRodNormal", "Normal").em("panRodape"),
    rotulo("lblRod50000", "50 000").em("panRodape"),
    rotulo("lblRod60000", "60 000").em("panRodape"),
    rotulo("lblRod70000", "70 000").em("panRodape"),
    rotulo("lblRod80000", "80 000").em("panRodape"),
    rotulo("lblRodAVista", "À VISTA").em("panRodape"),
    rotulo("lblRodTotal", "Total").em("panRodape"),
    rotulo("lblRodValor", "Valor Vendas").em("panRodape"),
    rotulo("lblRodLucro", "Lucro").em("panRodape"),
    rotulo("lblRodMargem", "Margem %").em("panRodape"),
    rotulo("lblRod30", "Últimos 30 dias").em("panRodape"),
    rotulo("lblRod90", "Últimos 90 dias").em("panRodape"),
    rotulo("lblRod366", "Últimos 366 dias").em("panRodape"),
    rotulo("lblRodTransferencias", "Transferências").em("panRodape"),
    // Each row: Normal, 50 000, 60 000, 70 000, 80 000, À VISTA, Total,
    // sales value, profit, margin.
    rotulo("Label32", "0").em("panRodape"),
    rotulo("Label33", "0").em("panRodape"),
    rotulo("Label34", "0").em("panRodape"),
    rotulo("Label35", "0").em("panRodape"),
    rotulo("Label36", "0").em("panRodape"),
    rotulo("Label37", "0").em("panRodape"),
    rotulo("Label53", "0").em("panRodape"),
    rotulo("Label45", "0").em("panRodape"),
    rotulo("Label49", "0").em("panRodape"),
    rotulo("Label55", "0").em("panRodape"),
    rotulo("Label73", "0").em("panRodape"),
    rotulo("Label74", "0").em("panRodape"),
    rotulo("Label75", "0").em("panRodape"),
    rotulo("Label77", "0").em("panRodape"),
    rotulo("Label78", "0").em("panRodape"),
    rotulo("Label80", "0").em("panRodape"),
    rotulo("Label83", "0").em("panRodape"),
    rotulo("Label46", "0").em("panRodape"),
    rotulo("Label50", "0").em("panRodape"),
    rotulo("Label54", "0").em("panRodape"),
    rotulo("Label28", "0").em("panRodape"),
    rotulo("Label38", "0").em("panRodape"),
    rotulo("Label39", "0").em("panRodape"),
    rotulo("Label40", "0").em("panRodape"),
    rotulo("Label41", "0").em("panRodape"),
    rotulo("Label42", "0").em("panRodape"),
    rotulo("Label43", "0").em("panRodape"),
    rotulo("Label47", "0").em("panRodape"),
    rotulo("Label51", "0").em("panRodape"),
    rotulo("Label52", "0").em("panRodape"),
    // Transfers: Normal to À VISTA and Total.
    rotulo("Label4", "0").em("panRodape"),
    rotulo("Label5", "0").em("panRodape"),
    rotulo("Label10", "0").em("panRodape"),
    rotulo("Label16", "0").em("panRodape"),
    rotulo("Label18", "0").em("panRodape"),
    rotulo("Label20", "0").em("panRodape"),
    rotulo("Label24", "0").em("panRodape"),
    // Arrivals and stock.
    rotulo("Label12").comLegenda("Última Chegada").em("panRodape"),
    rotulo("Label13").comLegenda("Estoque Anterior").em("panRodape"),
    rotulo("Label17").comLegenda("Quantidade").em("panRodape"),
    rotulo("Label15").comLegenda("Estoque Atual").em("panRodape"),
    rotulo("LblUltimaChegada").em("panRodape"),
    rotulo("Label44").comLegenda("Penúltima Compra").em("panRodape"),
    rotulo("Label48").em("panRodape"),
    rotulo("Label56").comLegenda("Antepenúltima Compra").em("panRodape"),
    rotulo("Label58").em("panRodape"),
    // Store buttons: one radio group.
    grupo("grpLojasRodape").em("panRodape"),
    // (here: each store's button, from the stores' table)
    opcao("cTotal", "TOTAL GERAL").em("grpLojasRodape").aoSoltar(&TFormPrincipal::SoltarBotaoLoja),

    // ---- general footer: five store blocks in a scroll box (their cells
    // are copies, see BlocosRodape)
    grupo("panCompras").oculto(),
    grupo("sbCompras").em("panCompras"),
    grupo("grpVardin", "VARDIN").em("sbCompras"),
    grupo("grpDornaca", "DORNAÇA").em("sbCompras"),
    grupo("grpTimbalo", "TIMBALO").em("sbCompras"),
    grupo("grpMirolag", "MIROLAG").em("sbCompras"),
    grupo("grpSovel", "SOVEL").em("sbCompras"),
};

}  // namespace

// Returns a view of one table that is built on the first call and shared by all later ones, so
// callers may keep the span, and pointers to its entries, while the program runs. It cannot be a
// constant like kDescritoresFixos because the number of buttons comes from regras::lojas(). A
// store that appears in that list after the first call gets no button.
std::span<const Descritor> Descritores() {
    // The fixed table with the footer's store buttons in the place marked
    // there, one per store in list order.
    static const std::vector<Descritor> descritores = [] {
        // Filled as a local and handed over whole. If something throws on the way, the static
        // stays uninitialised and the next call builds it again, so no caller sees half a table.
        // Initialisation of a local static also runs only once when threads race for it.
        std::vector<Descritor> d;
        // A view gives the search and both inserts the same iterator type without copying the
        // fixed entries first.
        const std::span<const Descritor> fixos = kDescritoresFixos;
        // The insertion point is found by name and not by index, so rows can be added anywhere in
        // the fixed table without touching this code. The name has to stay cTotal: if it were
        // missing, the search would give the end, the store buttons would follow the general
        // footer's groups, and the last insert would add nothing.
        const auto total = std::find_if(fixos.begin(), fixos.end(),
                                        [](const Descritor& x) { return x.nome == "cTotal"; });
        // Takes everything before cTotal, which includes grpLojasRodape. The group therefore
        // stands ahead of the buttons that name it as their parent, as parents do throughout the
        // fixed table.
        d.insert(d.end(), fixos.begin(), total);
        // The buttons appear in the order of the store list, and a store added there gets its
        // button with no change here. With three stores, cTotal moves three places down and the
        // table has three more entries than the fixed one.
        for (const regras::Loja& loja : regras::lojas()) {
            // botaoRodape becomes the control's name, so it must differ from one store to another
            // and from every name in the fixed table. The buttons share both the parent and the
            // release trigger with cTotal, so SoltarBotaoLoja has to find out for itself which
            // button was released.
            d.push_back(opcao(loja.botaoRodape, loja.legendaRodape)
                            .em("grpLojasRodape")
                            .aoSoltar(&TFormPrincipal::SoltarBotaoLoja));
        }
        // Starts at the iterator where the first insert stopped, so each fixed entry is copied
        // once: cTotal comes right after the last store, and the rest keeps its order. It relies
        // on the fixed table being a separate array, since growing d would invalidate an iterator
        // into d itself.
        d.insert(d.end(), total, fixos.end());
        return d;
    }();
    // The vector turns into a span without a copy. Its elements are const, so a change of state
    // belongs to the controls on the form and not to this table.
    return descritores;
}

// A view of the table with one entry per store block of the general footer; nothing is copied and
// the caller frees nothing. An entry's sufixo is what NomeNoBloco uses to tell that block's cells
// from those of the others.
std::span<const BlocoRodape> BlocosRodape() {
    return kBlocosRodape;
}

// The names of the controls that are repeated in the general footer's blocks. They are the plain
// names; a copy is reached by passing one of them, together with its block, to NomeNoBloco.
std::span<const std::string_view> CopiasNoBloco() {
    return kCopiasNoBloco;
}

// Forms the name of a cell's copy inside one block: Label32 in a block whose sufixo is "X" becomes
// Label32_X, while plain Label32 stays the name of the cell in the ordinary footer. Code that
// creates copies and code that looks them up should both call this, so the pattern lives in one
// place. Two blocks with the same sufixo would give two cells one name.
std::string NomeNoBloco(std::string_view nome, const BlocoRodape& bloco) {
    std::string s(nome);
    s += '_';
    // Appended as it is: neither part is checked, so an empty sufixo would leave a name that ends
    // in the underscore.
    s += bloco.sufixo;
    return s;
}

// Forms the name of the label that carries a control's caption, for example lbl_eCodigo for
// eCodigo. The underscore keeps such names apart from the labels of the fixed table, where
// lblCodigo is a header label of its own.
std::string NomeDaLegenda(std::string_view nome) {
    // The view is turned into a string first because joining a literal directly to a string_view
    // is not available in the C++ standards this code can be built with before C++26.
    return "lbl_" + std::string(nome);
}

}  // namespace zmv::worksheet
