/*
 * Keeps the price list of the batch window in csDados, shows it through a filtered grid with
 * columns that can be hidden, and closes with a modal result that goes with ExecutarLote and
 * SimularLote. Rows arrive from a spreadsheet import, a list file or a typed code; they leave
 * through Exportar or the list file aoFechar writes. A grid row is a position among the rows that
 * pass filtro_, so it must go through Visiveis() before it can index csDados. Code that changes
 * rows or the filter ends in MudouGrade, directly or through AtualizarQtd, which pulls cursor_
 * back into range and notifies the listener.
 */
#include "batch/TFrmLote.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "base/numbers.h"
#include "base/texto.h"
#include "base/win1252.h"
#include "batch/TFormConfig.h"
#include "batch/arquivo_lista.h"
#include "batch/celulas.h"
#include "batch/remocao.h"
#include "db/error.h"
#include "schema/lote.h"

namespace zmv::batch {
namespace {

using forms::Controle;
using forms::Tecla;
using forms::Tipo;
using A = ColunaGrade::Alinhamento;

constexpr std::string_view kTitulo = "Calculo em Lote";
constexpr std::string_view kFiltroArquivos =
    "Planilhas e listas (*.xlsx *.ods *.xls *.xml);;Todos os arquivos (*)";
constexpr std::string_view kArquivoRecusadas = "CalcTemp-recusadas.txt";

// The position in this table is the grid column number: visiveis_ and the coluna argument of
// EditarCelula use the same index. Reordering entries moves columns on screen, but code that looks
// a column up by its campo keeps working.
constexpr std::array<ColunaGrade, kNumColunasGrade> kColunas = {{
    {C::Codigo, "Código", true, A::Direita, 0},
    {C::CodRef, "Cod Ref", false, A::Direita, 0},
    {C::Produto, "Produto", true, A::Esquerda, 341},
    {C::Empresa, "Empresa", false, A::Esquerda, 0},
    {C::Perc, "Perc", true, A::Direita, 0},
    {C::CustoSaida, "Custo", true, A::Direita, 0},
    {C::Lucro, "Lucro", true, A::Direita, 0},
    {C::Origem, "Origem", false, A::Direita, 0},
    {C::Flag1, "Flag 1", false, A::Centro, 0},
    {C::Flag2, "Flag 2", false, A::Centro, 0},
    {C::Flag3, "Flag 3", false, A::Centro, 0},
    {C::Flag4, "Flag 4", false, A::Centro, 0},
    {C::Flag5, "Flag 5", false, A::Centro, 0},
    {C::Flag6, "Flag 6", false, A::Centro, 0},
    {C::ABC, "ABC", false, A::Centro, 0},
    {C::Calculado, "Calculado", true, A::Esquerda, 0},
    {C::Tabela, "Tabela", false, A::Esquerda, 0},
    {C::Preco1, "Preco1", false, A::Direita, 0},
    {C::Preco2, "Preco2", false, A::Direita, 0},
    {C::Preco3, "Preco3", false, A::Direita, 0},
    {C::Preco4, "Preco4", false, A::Direita, 0},
    {C::Preco5, "Preco5", false, A::Direita, 0},
    {C::Preco6, "Preco6", false, A::Direita, 0},
    {C::NovoPreco1, "Novo Preço 1", false, A::Direita, 0},
    {C::NovoPreco2, "NovoPreco2", false, A::Direita, 0},
    {C::NovoPreco3, "NovoPreco3", false, A::Direita, 0},
    {C::NovoPreco4, "NovoPreco4", false, A::Direita, 0},
    {C::NovoPreco5, "NovoPreco5", false, A::Direita, 0},
    {C::NovoPreco6, "NovoPreco6", false, A::Direita, 0},
    {C::Quantidade, "Qtd.", false, A::Direita, 0},
    {C::Compras1, "Compras 1", false, A::Esquerda, 0},
    {C::Compras2, "Compras 2", false, A::Esquerda, 0},
    {C::Compras3, "Compras 3", false, A::Esquerda, 0},
    {C::Obs, "Obs", false, A::Esquerda, 0},
    {C::PrecoMinimo, "Preço Mínimo", false, A::Direita, 0},
    {C::PrecoMinimo2, "Preço Mínimo2", false, A::Direita, 0},
}};

// Takes its strings by value and moves them in. An empty pai leaves the control outside a group;
// the insert panel's children pass "panInserir".
Controle controle(std::string nome, Tipo tipo, std::string texto = {}, std::string pai = {}) {
    Controle c;
    c.nome = std::move(nome);
    c.tipo = tipo;
    c.texto = std::move(texto);
    c.pai = std::move(pai);
    return c;
}

// A workbook cell that does not hold what its column asks for: the sheet
// row is left out of the list and reported.
struct CelulaRuim {
    // Letters of the offending column, as configured in the map. ImportarLinhas catches this type
    // apart from std::exception, so a bad cell costs one sheet row while other failures end the
    // import.
    std::string coluna;
    std::string motivo;
};

}  // namespace

const std::array<ColunaGrade, kNumColunasGrade>& colunasDaGrade() {
    return kColunas;
}

TFrmLote::TFrmLote(AmbienteLote& ambiente) : Formulario("TFrmLote"), amb_(ambiente) {
    definirTitulo(std::string(kTitulo));
    // All columns show until the first import, when OcultarColunas decides again from the map and
    // the price rules.
    visiveis_.fill(true);
    definirAoRecusarTecla([this] { amb_.dialogos.bipe(forms::Som::Padrao); });
    mapa_ = LerMapaColunas(amb_.pastaConfig / kArquivoMapa);
    // The file dialogs start in the list folder: it is there from the start.
    std::error_code erro;
    // The error_code overload does not throw on failure, so a folder that cannot be created does
    // not keep the window from opening.
    std::filesystem::create_directories(amb_.pastaLista, erro);
    Declarar();
}

// Declares the controls first and wires their events afterwards, since eventos() looks a control
// up by name. The tab order is the order of the calls below: each helper takes the next value of
// tab, so inserting a button in the middle shifts the ones after it.
void TFrmLote::Declarar() {
    int tab = 0;
    const auto botao = [&](const std::string& nome, const std::string& texto) -> Controle& {
        Controle& c = adicionar(controle(nome, Tipo::Botao, texto));
        c.ordemTab = tab++;
        return c;
    };
    const auto caixa = [&](const std::string& nome, const std::string& texto) -> Controle& {
        Controle& c = adicionar(controle(nome, Tipo::Caixa, texto));
        c.ordemTab = tab++;
        return c;
    };
    const auto menu = [&](const std::string& nome, const std::string& legenda,
                          std::vector<std::string> itens) -> Controle& {
        // Built as a local and moved in at the end. The caption goes into dica, leaving itens for
        // the choices alone.
        Controle c = controle(nome, Tipo::Lista);
        c.dica = legenda;
        c.itens = std::move(itens);
        c.ordemTab = tab++;
        return adicionar(std::move(c));
    };

    // Top bar.
    botao("btImportar", "Importar Excel");
    // The menu captions come from kTabelasParaTirar and TirarTabela later searches by caption, so
    // the two cannot drift apart when the table list changes.
    std::vector<std::string> tabelas;
    tabelas.reserve(kTabelasParaTirar.size());
    for (const TabelaParaTirar& t : kTabelasParaTirar) {
        tabelas.emplace_back(t.legenda);
    }
    menu("pmTirarTabela", "Tirar Tabela", std::move(tabelas));
    Controle& naoCalcular = caixa("eNaoCalcular", "Não calcular");
    // Stays disabled until Importar finds a map that brings or keeps prices.
    naoCalcular.habilitado = false;
    caixa("eLucroNegativo", "Permitir Lucro Negavito").marcado = true;
    caixa("eSalvarPrecos", "Guardar Preço Anterior");
    caixa("eMaiorValor", "Considerar o maior valor (P3 / P4)");
    caixa("eValorMinimo", "Obedecer Valor Mínimo");

    // The grid.
    Controle& grade = adicionar(controle("DBGrid1", Tipo::Grade));
    grade.ordemTab = tab++;

    // Bottom bar.
    adicionar(controle("lblAumentar", Tipo::Rotulo, "Aumentar")).rotulado = "ePerc";
    Controle& perc = adicionar(controle("ePerc", Tipo::Numero, "0"));
    perc.ordemTab = tab++;
    adicionar(controle("lblPorCento", Tipo::Rotulo, "%"));
    botao("btTodos", "Todos");
    adicionar(controle("lblQtd", Tipo::Rotulo, "Qtd.: 0"));
    botao("btInserir", "Inserir Item");
    botao("btLimparLista", "Limpar Lista");
    botao("btDeletar", "Deletar Item");
    botao("btSalvar", "Salvar");
    botao("btAbrir", "Abrir");
    // The order of these captions must follow the values of Filtro: the handler of pmFiltrar casts
    // the selected index straight to that enum.
    menu("pmFiltrar", "Filtrar", {"Exibir todos", "Não calculado", "Lucro Negativo"});
    // Tries the whole list without writing anything and shows what the run
    // would change; the window then comes back for "Executar".
    botao("btSimular", "Simular");
    // Disabled while there is nothing to run. HabilitarExecutar turns it on once the list has
    // rows, and AumentarTodos and LimparLista turn it off.
    botao("btExecutar", "Executar").habilitado = false;
    botao("btFechar", "Fechar");

    // Insert panel.
    Controle painel = controle("panInserir", Tipo::Grupo);
    // Hidden until "Inserir Item"; entering the grid, Esc in the code box or the panel's own
    // button hides it again.
    painel.visivel = false;
    adicionar(std::move(painel));
    adicionar(controle("lblCodigo", Tipo::Rotulo, "Código ", "panInserir")).rotulado = "eCodigo";
    Controle codigo = controle("eCodigo", Tipo::Texto, "0", "panInserir");
    codigo.direitaParaEsquerda = true;
    codigo.ordemTab = tab++;
    adicionar(std::move(codigo));
    adicionar(controle("lblDica", Tipo::Rotulo, "Digite o código e tecle ENTER   ", "panInserir"));
    Controle& fecharPainel =
        adicionar(controle("btFecharPainel", Tipo::Botao, "Fechar (esc)", "panInserir"));
    fecharPainel.ordemTab = tab++;

    // Progress of an import.
    Controle barra = controle("eProgresso", Tipo::Progresso);
    barra.visivel = false;
    adicionar(std::move(barra));
    Controle rotulo = controle("lblProgresso", Tipo::Rotulo);
    rotulo.visivel = false;
    adicionar(std::move(rotulo));

    eventos("btImportar").clique = [this] { Importar(); };
    // "Não calcular" makes the negative profit option meaningless, so ticking one disables the
    // other; the tick of eLucroNegativo itself is kept.
    eventos("eNaoCalcular").clique = [this] {
        habilitar("eLucroNegativo", !c("eNaoCalcular").marcado);
    };
    eventos("DBGrid1").entrar = [this] { mostrar("panInserir", false); };
    eventos("ePerc").tecla = [this](Tecla& t) { TeclaPerc(t); };
    eventos("btTodos").clique = [this] { AumentarTodos(); };
    eventos("btInserir").clique = [this] {
        mostrar("panInserir", true);
        focar("eCodigo");
    };
    eventos("btLimparLista").clique = [this] { LimparLista(); };
    eventos("btDeletar").clique = [this] { DeletarItem(); };
    eventos("btSalvar").clique = [this] { Exportar(); };
    eventos("btAbrir").clique = [this] { Abrir(); };
    eventos("pmFiltrar").mudou = [this] {
        const int i = c("pmFiltrar").selecionado;
        // A negative index means no selection and must not reach the cast.
        if (i >= 0) {
            Filtrar(static_cast<Filtro>(i));
        }
    };
    // A menu: the pick is a command, the menu keeps no selection.
    eventos("pmTirarTabela").mudou = [this] {
        const Controle& lista = c("pmTirarTabela");
        if (lista.selecionado < 0) {
            return;
        }
        // Copied before the selection is cleared: afterwards selecionado is -1 and no longer says
        // which item was picked. Clearing it also lets the same table be picked twice in a row.
        const std::string legenda = lista.itens[static_cast<std::size_t>(lista.selecionado)];
        selecionarItem("pmTirarTabela", -1, false);
        TirarTabela(legenda);
    };
    eventos("btExecutar").clique = [this] {
        ExecutarLote = true;
        fecharModal(kExecutar);
    };
    // An empty list leaves the window open. Otherwise ExecutarLote is cleared and SimularLote set
    // before fecharModal, so the flags already agree with the kSimular result when the caller
    // reads them.
    eventos("btSimular").clique = [this] {
        if (csDados.empty()) {
            return;
        }
        ExecutarLote = false;
        SimularLote = true;
        fecharModal(kSimular);
    };
    eventos("btFechar").clique = [this] {
        ExecutarLote = false;
        fecharModal(0);
    };
    eventos("eCodigo").tecla = [this](Tecla& t) { TeclaCodigo(t); };
    eventos("btFecharPainel").clique = [this] {
        mostrar("panInserir", false);
        focar("DBGrid1");
    };
    // Uses the variant without events because the grid's entrar handler would otherwise run while
    // the window is still being built.
    focarSemEventos("DBGrid1");
}

// ---- the list and the grid ---------------------------------------------------

bool TFrmLote::Visivel(const ItemLote& item) const {
    return filtro_ == Filtro::Todos ||
           (filtro_ == Filtro::NaoCalculado && item.tem(C::Calculado) &&
            item.texto(C::Calculado) == "NÃO") ||
           (filtro_ == Filtro::LucroNegativo && item.tem(C::Lucro) && item.real(C::Lucro) < 0);
}

// Maps grid rows to indexes in csDados, in list order. With the negative profit filter and profits
// 5, -2, 3, -1 the result is {1, 3}, so grid row 1 is csDados[3]. The indexes go stale as soon as
// an item is erased or its filtered field changes.
std::vector<std::size_t> TFrmLote::Visiveis() const {
    std::vector<std::size_t> v;
    for (std::size_t i = 0; i < csDados.size(); ++i) {
        if (Visivel(csDados[i])) {
            v.push_back(i);
        }
    }
    return v;
}

// Counted, not listed: it runs after every row an import stores.
std::size_t TFrmLote::linhasDaGrade() const {
    // Without a filter the size is the answer, which spares a pass over the list for each row
    // stored during an import.
    if (filtro_ == Filtro::Todos) {
        return csDados.size();
    }
    return static_cast<std::size_t>(std::count_if(
        csDados.begin(), csDados.end(), [this](const ItemLote& item) { return Visivel(item); }));
}

// Returns field name and text pairs for the columns now visible, in grid order. A row past the end
// gives an empty vector instead of an error.
std::vector<std::pair<std::string, std::string>> TFrmLote::linhaDaGrade(std::size_t linha) const {
    const auto v = Visiveis();
    std::vector<std::pair<std::string, std::string>> r;
    if (linha >= v.size()) {
        return r;
    }
    const ItemLote& item = csDados[v[linha]];
    for (std::size_t i = 0; i < kNumColunasGrade; ++i) {
        if (visiveis_[i]) {
            r.emplace_back(std::string(campo(kColunas[i].campo).nome),
                           textoDaGrade(item, kColunas[i].campo));
        }
    }
    return r;
}

// False means the row does not exist under the current filter and the cursor stays. Moving to the
// row it is already on succeeds without notifying the listener.
bool TFrmLote::moverCursor(std::size_t linha) {
    if (linha >= linhasDaGrade()) {
        return false;
    }
    if (cursor_ != linha) {
        cursor_ = linha;
        MudouGrade();
    }
    return true;
}

// Brings the cursor back after the row count shrank, before the listener looks at it. With 5 rows
// and the cursor on 4, deleting one leaves n = 4 and the cursor on 3; an empty grid puts it at 0,
// so a cursor of 0 does not prove that a row exists.
void TFrmLote::MudouGrade() {
    const std::size_t n = linhasDaGrade();
    if (cursor_ >= n) {
        cursor_ = n == 0 ? 0 : n - 1;
    }
    // The listener is optional; calling an empty std::function would throw.
    if (aoMudarGrade_) {
        aoMudarGrade_();
    }
}

// Shows the size of the whole list, not of the filtered grid, and then refreshes the grid.
void TFrmLote::AtualizarQtd() {
    definirTexto("lblQtd", "Qtd.: " + std::to_string(csDados.size()));
    MudouGrade();
}

void TFrmLote::HabilitarExecutar() {
    habilitar("btExecutar", !csDados.empty());
}

// Decides the columns from mapa_, so the map must be loaded before the call. The parameter p
// stands for a list with prices and governs the price, cost, profit and minimum columns; the
// others show when the map gives them a column letter or, for Tabela, when a table is marked to
// enter.
void TFrmLote::OcultarColunas(bool p) {
    const auto configurada = [](const std::string& letras) { return !letras.empty(); };
    const auto mostrarCampo = [this](C campo, bool sim) {
        // visiveis_ is indexed by grid position, not by field, so the field has to be searched for
        // in kColunas.
        for (std::size_t i = 0; i < kNumColunasGrade; ++i) {
            if (kColunas[i].campo == campo) {
                visiveis_[i] = sim;
            }
        }
    };
    mostrarCampo(C::Origem, configurada(mapa_.Origem));
    for (std::size_t i = 0; i < 6; ++i) {
        // Adding i to the first field relies on Flag1 to Flag6 being consecutive in the field
        // enum; the Preco, NovoPreco and Compras groups are addressed in the same way.
        mostrarCampo(C::Flag1 + i, configurada(mapa_.Flag[i]));
    }
    mostrarCampo(C::ABC, configurada(mapa_.ABC));
    // Perc gets its value from p here, but Importar sets it again from the ePerc box after this
    // call.
    for (const C campo : {C::Perc, C::CustoSaida, C::Lucro, C::PrecoMinimo}) {
        mostrarCampo(campo, p);
    }
    for (std::size_t i = 0; i < 6; ++i) {
        mostrarCampo(C::Preco1 + i, p);
        mostrarCampo(C::NovoPreco1 + i, p);
    }
    const TTabela& t50 = mapa_.tabela(Tabela::T50000);
    const TTabela& t70 = mapa_.tabela(Tabela::T70000);
    mostrarCampo(C::Tabela, configurada(t50.EntraSaiTabela) || configurada(t70.EntraSaiTabela) ||
                                t50.EntraTabela || t70.EntraTabela);
    mostrarCampo(C::Quantidade, configurada(t50.Quantidade) || configurada(t70.Quantidade));
    for (std::size_t i = 0; i < 3; ++i) {
        mostrarCampo(C::Compras1 + i, configurada(mapa_.COMPRAS[i]));
    }
    mostrarCampo(C::Obs, configurada(mapa_.OBS));
    MudouGrade();
}

// linha counts filtered rows and coluna counts all grid columns, hidden ones included. Returns
// false, with the item untouched, for a position out of range, a read-only column or text that
// does not convert; the last case also shows an error.
bool TFrmLote::EditarCelula(std::size_t linha, std::size_t coluna, const std::string& texto) {
    const auto v = Visiveis();
    if (linha >= v.size() || coluna >= kNumColunasGrade || kColunas[coluna].somenteLeitura) {
        return false;
    }
    ItemLote& item = csDados[v[linha]];
    const C c = kColunas[coluna].campo;
    const std::string t = base::semBrancosNasPontas(texto);
    const auto recusar = [&] {
        amb_.dialogos.erro(titulo(), "'" + texto + "' não é um valor válido para " +
                                         std::string(kColunas[coluna].titulo));
        return false;
    };
    if (campo(c).tipo == TipoCampo::Texto) {
        // Text fields keep what was typed, outer blanks included; the trimmed copy t serves the
        // empty test and the number conversions.
        item.definirTexto(c, texto);
    } else if (t.empty()) {
        // Emptying a numeric cell removes the value instead of storing 0, so tem() turns false for
        // it.
        item.limpar(c);
    } else if (campo(c).tipo == TipoCampo::Inteiro) {
        const auto n = base::inteiroDoTexto(t);
        if (!n) {
            return recusar();
        }
        item.definirInteiro(c, *n);
    } else {
        // Dots are taken as thousands separators and dropped before conversion: "1.234,56" is
        // converted as "1234,56", and "12.5" as "125".
        std::string semMilhar;
        for (const char ch : t) {
            if (ch != '.') {
                semMilhar.push_back(ch);
            }
        }
        const auto n = decimalDoTexto(semMilhar);
        if (!n) {
            return recusar();
        }
        item.definirReal(c, *n);
    }
    // The edit may have changed whether the row passes the filter, so the cursor is checked again.
    MudouGrade();
    return true;
}

// Finds the column by field name. Unlike EditarCelula it refuses hidden columns, and an unknown
// name gives false.
bool TFrmLote::editarCelula(std::size_t linha, std::string_view nome, const std::string& texto) {
    for (std::size_t i = 0; i < kNumColunasGrade; ++i) {
        if (campo(kColunas[i].campo).nome == nome) {
            return visiveis_[i] && EditarCelula(linha, i, texto);
        }
    }
    return false;
}

std::filesystem::path TFrmLote::ArquivoDaLista() const {
    return amb_.pastaLista / kArquivoLista;
}

// Takes ownership of the new rows and returns the cursor to the top. It leaves "Executar" as it
// was.
void TFrmLote::DefinirLista(std::vector<ItemLote> itens) {
    csDados = std::move(itens);
    cursor_ = 0;
    AtualizarQtd();
}

// LerLista runs before DefinirLista is entered, so a file that cannot be read as a list leaves the
// current rows in place. Failures other than ErroDeLista are passed on to the caller.
bool TFrmLote::CarregarLista(const std::filesystem::path& arquivo) {
    try {
        DefinirLista(LerLista(arquivo));
    } catch (const ErroDeLista& e) {
        amb_.dialogos.erro(titulo(), e.what());
        return false;
    }
    return true;
}

// Saves the whole list, not just the filtered rows. A failed write is shown but not rethrown, so
// it does not stop the closing.
void TFrmLote::aoFechar() {
    try {
        GravarListaDaJanela(ArquivoDaLista(), csDados);
    } catch (const std::exception& e) {
        amb_.dialogos.erro(titulo(), e.what());
    }
}

// ---- the buttons -------------------------------------------------------------

// An integer box: digits and the minus sign; the arrow keys step it by 1,
// with no limit but the digits the box can show.
void TFrmLote::TeclaPerc(Tecla& tecla) {
    using K = Tecla::Codigo;
    switch (tecla.codigo) {
        case K::Caractere: {
            const std::string& ch = tecla.caractere;
            // Marking the key as consumed keeps it out of the box. The size test rejects
            // characters that take more than one byte. Each key is judged alone, so where the
            // minus sign stands is not checked here.
            if (ch.size() != 1 || !((ch[0] >= '0' && ch[0] <= '9') || ch[0] == '-')) {
                tecla.consumida = true;
            }
            break;
        }
        case K::Cima:
        case K::Baixo: {
            tecla.consumida = true;
            const std::int64_t p = lerInteiro("ePerc") + (tecla.codigo == K::Cima ? 1 : -1);
            // The stepped value is measured before it is written, so one with too many digits only
            // beeps and the box keeps its old number.
            if (forms::digitosSignificativos(std::to_string(p)) >
                forms::kMaximoDigitosSignificativos) {
                amb_.dialogos.bipe(forms::Som::Padrao);
                break;
            }
            escrever("ePerc", static_cast<double>(p));
            break;
        }
        default:
            break;
    }
}

void TFrmLote::TeclaCodigo(Tecla& tecla) {
    using K = Tecla::Codigo;
    bool adicionou = true;
    switch (tecla.codigo) {
        case K::Caractere: {
            const std::string& ch = tecla.caractere;
            if (ch.size() != 1 || ch[0] < '0' || ch[0] > '9') {
                tecla.consumida = true;
            }
            break;
        }
        case K::Enter:
            tecla.consumida = true;
            adicionou = AdicionarCodigo();
            break;
        case K::Esc:
            tecla.consumida = true;
            break;
        default:
            break;
    }
    if (adicionou) {
        HabilitarExecutar();
        ListaComPrecos = true;
    }
    if (tecla.codigo == K::Esc) {
        mostrar("panInserir", false);
        focar("DBGrid1");
    }
}

// Looks the typed code up in the database and appends one item to the list. On a database error or
// an unknown code it shows the message, changes nothing in the list and returns false, which keeps
// TeclaCodigo from enabling "Executar".
bool TFrmLote::AdicionarCodigo() {
    // Selects the text in the code box again after success and failure alike, so the next code
    // typed replaces the last. The field is set directly through mut(), hence the explicit
    // avisar().
    const auto selecionarCodigo = [this] {
        focar("eCodigo");
        mut("eCodigo").textoSelecionado = true;
        avisar(c("eCodigo"));
    };
    // Text that is not a whole number is looked up as code 0 instead of being rejected here.
    const std::int64_t codigo = base::inteiroDoTexto(c("eCodigo").texto).value_or(0);
    std::optional<db::Row> p;
    try {
        p = schema::lote::produto(amb_.AIBZMV, codigo);
    } catch (const db::Error& e) {
        amb_.dialogos.erro(titulo(), e.what());
        selecionarCodigo();
        return false;
    }
    if (!p) {
        amb_.dialogos.erro(titulo(), "Código não encontrado");
        selecionarCodigo();
        return false;
    }
    ItemLote item;
    // The code stored in the record wins; the typed one is used if that column is null.
    item.definirInteiro(C::Codigo, p->integer("Codigo").value_or(codigo));
    item.definirTexto(C::Produto, p->text("Nome").value_or("") + " " +
                                      p->text("Tipo").value_or("") + " " +
                                      p->text("Cor").value_or(""));
    if (const auto v = p->number("Vardin2")) {
        item.definirReal(C::Valor, *v);
    }
    item.definirInteiro(C::Perc, lerInteiro("ePerc"));
    item.definirTexto(C::Empresa, loja_);
    csDados.push_back(std::move(item));
    AtualizarQtd();
    selecionarCodigo();
    return true;
}

// Applies the percentage in ePerc to the second price of the rows that pass the filter; rows
// hidden by it are left alone. "Executar" is disabled first and is not enabled again here.
void TFrmLote::AumentarTodos() {
    const std::int64_t p = lerInteiro("ePerc");
    habilitar("btExecutar", false);
    for (std::size_t i = 0; i < kNumColunasGrade; ++i) {
        if (kColunas[i].campo == C::Perc) {
            visiveis_[i] = p != 0;
        }
    }
    // The index list is built once, before the loop. Under the negative profit filter, clearing
    // Lucro takes a row out of the filter, but the indexes already collected stay right because
    // nothing is erased.
    for (const std::size_t i : Visiveis()) {
        ItemLote& item = csDados[i];
        const double preco2 = item.real(C::Preco2);
        item.definirInteiro(C::Perc, p);
        // With Preco2 at 200, a p of 10 gives 220 and a p of -10 gives 180. The base is the
        // current price, not the earlier NovoPreco2, so pressing the button twice does not add up.
        item.definirReal(C::NovoPreco2, preco2 + preco2 * static_cast<double>(p) * 0.01);
        // Cost and profit no longer fit the new price, so they become absent instead of keeping
        // old figures.
        item.limpar(C::CustoSaida);
        item.limpar(C::Lucro);
    }
    cursor_ = 0;
    MudouGrade();
}

void TFrmLote::LimparLista() {
    if (!amb_.dialogos.perguntar("Confirmação", "Confirma limpar lista ativa?", true)) {
        return;
    }
    csDados.clear();
    cursor_ = 0;
    habilitar("btExecutar", false);
    AtualizarQtd();
}

// Erases the item under the cursor after translating the grid row into its place in csDados. On an
// empty grid nothing is erased. The cursor keeps its number and so lands on the following row, or
// on the new last one after MudouGrade limits it.
void TFrmLote::DeletarItem() {
    const auto v = Visiveis();
    if (cursor_ < v.size()) {
        csDados.erase(csDados.begin() + static_cast<std::ptrdiff_t>(v[cursor_]));
    }
    HabilitarExecutar();
    AtualizarQtd();
}

void TFrmLote::Abrir() {
    const std::string inicial = ultimoArquivo_.empty() ? amb_.pastaLista.string() : ultimoArquivo_;
    const auto escolhido = amb_.dialogos.abrirArquivo("Abrir", kFiltroArquivos, inicial);
    if (!escolhido) {
        return;
    }
    // Remembered before loading, so even a file that fails to load is where the next dialog
    // starts.
    ultimoArquivo_ = *escolhido;
    CarregarLista(*escolhido);
}

void TFrmLote::Filtrar(Filtro f) {
    filtro_ = f;
    cursor_ = 0;
    MudouGrade();
    if (f == Filtro::NaoCalculado) {
        amb_.dialogos.mensagem(titulo(), "calculado = 'NÃO'");
    }
}

// Works on the rows the filter lets through, so the filter decides which products leave the table.
// An unknown caption does nothing.
void TFrmLote::TirarTabela(std::string_view legenda) {
    const TabelaParaTirar* tabela = tabelaParaTirar(legenda);
    if (tabela == nullptr) {
        return;
    }
    std::vector<std::optional<std::int64_t>> familias;
    for (const std::size_t i : Visiveis()) {
        const ItemLote& item = csDados[i];
        // A row without a code still takes its place as nullopt, which keeps one entry per visible
        // row.
        familias.push_back(item.tem(C::Codigo) ? std::optional(item.inteiro(C::Codigo))
                                               : std::nullopt);
    }
    const Ocupado ocupado(*this);
    TirarDaTabela(amb_.AIBZMV, amb_.dialogos, titulo(), *tabela, lojaAtual_, familias);
}

// ---- import ------------------------------------------------------------------

void TFrmLote::Importar() {
    const auto arquivoMapa = amb_.pastaConfig / kArquivoMapa;
    TFormConfig editor(amb_.dialogos, arquivoMapa);
    // What fails in the editor (a map that cannot be written) is reported
    // as this window's own failures are.
    editor.definirTratadorDeErro([this](const std::exception_ptr& erro) {
        protegido([&erro] { std::rethrow_exception(erro); });
    });
    editor.Preencher(LerMapaColunas(arquivoMapa));
    if (amb_.dialogos.exibirModal(editor) != TFormConfig::kConfirmado) {
        return;
    }
    // Read back from the file the editor has just written, so the import follows what was saved
    // and not the copy loaded at start.
    mapa_ = LerMapaColunas(arquivoMapa);

    ListaComPrecos = mapa_.algumaTabelaTemPrecos() || mapa_.algumaTabelaMantemPrecos();
    marcar("eSalvarPrecos", false);
    OcultarColunas(ListaComPrecos);
    habilitar("eNaoCalcular", ListaComPrecos);
    // Must come after OcultarColunas, which sets Perc from the price flag. Here the column shows
    // only if ePerc is not 0.
    for (std::size_t i = 0; i < kNumColunasGrade; ++i) {
        if (kColunas[i].campo == C::Perc) {
            visiveis_[i] = lerInteiro("ePerc") != 0;
        }
    }
    MudouGrade();

    const std::string inicial =
        amb_.UltimaPlanilha.empty() ? amb_.pastaLista.string() : amb_.UltimaPlanilha;
    const auto escolhido = amb_.dialogos.abrirArquivo("Abrir", kFiltroArquivos, inicial);
    if (!escolhido) {
        return;
    }
    amb_.UltimaPlanilha = *escolhido;

    std::unique_ptr<Aba> aba;
    try {
        // Opened before csDados is cleared: if this fails, the user still has the previous list.
        aba = amb_.planilhas.abrirEmOrdem(*escolhido, mapa_.Aba);
    } catch (const std::exception& e) {
        amb_.dialogos.erro(titulo(), std::string("Erro: ") + e.what());
        return;
    }
    csDados.clear();
    cursor_ = 0;
    recusadas_.clear();
    AtualizarQtd();
    {
        // The inner block ends the busy state before the report of refused rows is shown below.
        const Ocupado ocupado(*this);
        try {
            ImportarLinhas(*aba);
        } catch (const std::exception& e) {
            // Rows stored before the failure stay in the list, and the code after the block still
            // counts them and enables "Executar".
            amb_.dialogos.erro(titulo(), std::string("Erro: ") + e.what());
        }
        mostrar("eProgresso", false);
        mostrar("lblProgresso", false);
    }
    aba.reset();  // the workbook closes
    HabilitarExecutar();
    AtualizarQtd();

    if (!recusadas_.empty()) {
        std::string texto = std::to_string(recusadas_.size()) +
                            (recusadas_.size() == 1 ? " linha da planilha não foi importada:"
                                                    : " linhas da planilha não foram importadas:");
        std::string arquivo = "Linha;Coluna;Motivo\r\n";
        for (const LinhaRecusada& r : recusadas_) {
            texto +=
                "\r\nLinha " + std::to_string(r.linha) + ", coluna " + r.coluna + ": " + r.motivo;
            arquivo += std::to_string(r.linha) + ";" + r.coluna + ";" + r.motivo + "\r\n";
        }
        const auto caminho = amb_.pastaLista / kArquivoRecusadas;
        std::error_code erro;
        std::filesystem::create_directories(amb_.pastaLista, erro);
        // Overwrites the report of the previous import. Binary mode keeps the "\r\n" already in
        // the text from being expanded again on Windows.
        std::ofstream out(caminho, std::ios::binary | std::ios::trunc);
        const std::string bytes = base::paraWin1252(arquivo);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        // Tested after close(), which flushes and sets the fail bit on error. The path is
        // mentioned only when the whole report was written; the refused rows are listed in the
        // dialog either way.
        if (out) {
            texto += "\r\n\r\nA relação foi gravada em " + caminho.string();
        }
        amb_.dialogos.informacao("Linhas não importadas", texto);
    }
}

// Reads the sheet downwards from the row after the title until an empty code cell. For each row of
// this store it loads the product's family from the database and builds one item per member that
// has something to apply. The items of a sheet row enter csDados together or not at all.
void TFrmLote::ImportarLinhas(Aba& aba) {
    const MapaColunas& m = mapa_;
    const int primeira = m.Cabecalho + 1;
    // Serves the progress bar alone, since the loop ends at an empty code and not at the last row.
    // With the title in row 3 and data down to row 10, primeira is 4 and total is 7; a sheet
    // shorter than the title row gives 0.
    const int total = std::max(0, aba.ultimaLinha() - m.Cabecalho);
    definirProgresso("eProgresso", 0, total);
    mostrar("eProgresso", true);
    mostrar("lblProgresso", true);

    const auto celula = [&](const std::string& letras, int r) {
        return aba.valor(letras + std::to_string(r));
    };
    schema::lote::TabelasEmUso emUso;
    // The numbers are positions in the map's table list, where 0 is left for the normal table,
    // which has no entry in emUso.
    emUso.t50 = m.tabelaEmUso(1);
    emUso.t60 = m.tabelaEmUso(2);
    emUso.t70 = m.tabelaEmUso(3);
    emUso.t80 = m.tabelaEmUso(4);
    emUso.t90 = m.tabelaEmUso(5);
    const bool mantem = m.algumaTabelaMantemPrecos();
    const bool valorMinimo = c("eValorMinimo").marcado;
    const std::int64_t perc = lerInteiro("ePerc");

    for (int r = primeira;; ++r) {
        const ValorCelula valorCodigo = celula(m.Codigo, r);
        // An empty code cell ends the list: nothing to look up.
        if (base::semBrancosNasPontas(textoDaCelula(valorCodigo)).empty()) {
            break;
        }
        const std::string empresa =
            base::maiusculas(base::semBrancosNasPontas(textoDaCelula(celula(m.Empresa, r))));
        // The cell is trimmed and put in capitals but loja_ is compared as it stands. Rows of
        // other stores are passed over without a report, yet they still move the progress.
        if (empresa == loja_) {
            // Holding area for one sheet row: a bad cell found at the third family member must
            // also discard the first two.
            std::vector<ItemLote> novos;
            try {
                const auto lido = codigoDaCelula(valorCodigo);
                if (!lido) {
                    throw CelulaRuim{m.Codigo,
                                     "'" + textoDaCelula(valorCodigo) + "' não é um código"};
                }
                const std::int64_t codigo = *lido;
                const db::Rows familia = schema::lote::familia(amb_.AIBZMV, codigo, emUso);
                // An unknown code is announced at once. The loop below then has nothing to do, and
                // the row does not enter recusadas_.
                if (familia.empty()) {
                    amb_.dialogos.erro(titulo(),
                                       "Código " + std::to_string(codigo) + " não encontrado");
                }
                // Holds the code of the family once a member falls below its minimum, so the
                // members after it in the query's order are marked too; those before it are not
                // revisited.
                std::int64_t familiaReprovada = 0;
                for (const db::Row& p : familia) {
                    const std::int64_t k = p.integer("Codigo").value_or(0);
                    const int it = tabelaDoCodigo(k);
                    const TTabela vazia;
                    // A code outside the known tables gets an empty rule: no letters, so no
                    // prices, quantity or table mark are read for it.
                    const TTabela& t = it < 0 ? vazia : m.tabelas[static_cast<std::size_t>(it)];
                    const bool referencia = k == codigo;

                    std::array<double, 6> novo{};
                    // Prices come from the sheet only when no table in the map keeps its previous
                    // ones. If some table does, those without a price rule take the p_ant values
                    // and those with one stay at 0.
                    if (t.TemPrecos && !mantem) {
                        for (std::size_t i = 0; i < 6; ++i) {
                            if (t.Preco[i].empty()) {
                                continue;
                            }
                            const ValorCelula v = celula(t.Preco[i], r);
                            // A blank cell leaves 0, which means no new price. Text that is not a
                            // price refuses the whole sheet row.
                            if (celulaEmBranco(v)) {
                                continue;
                            }
                            const auto preco = precoDaCelula(v);
                            if (!preco) {
                                throw CelulaRuim{t.Preco[i],
                                                 "'" + textoDaCelula(v) + "' não é um preço"};
                            }
                            novo[i] = *preco;
                        }
                    } else if (!t.TemPrecos && mantem) {
                        for (std::size_t i = 0; i < 6; ++i) {
                            const auto ant = p.number("p_ant" + std::to_string(i + 1));
                            // Null, zero and negative previous prices all become 0, the mark for
                            // no new price.
                            novo[i] = ant && *ant > 0 ? *ant : 0;
                        }
                    }

                    std::string entraSai;
                    if (!referencia && !t.EntraSaiTabela.empty()) {
                        entraSai = base::maiusculas(
                            base::semBrancosNasPontas(textoDaCelula(celula(t.EntraSaiTabela, r))));
                    }
                    // Texts of the sheet belong to the product whose code is in the row; the other
                    // family members get an empty string and so do not repeat them.
                    const auto texto = [&](const std::string& letras) {
                        return referencia && !letras.empty() ? textoDaCelula(celula(letras, r))
                                                             : std::string();
                    };
                    const std::string origem = texto(m.Origem);
                    std::array<std::string, 6> flags;
                    for (std::size_t i = 0; i < 6; ++i) {
                        flags[i] = texto(m.Flag[i]);
                    }
                    const std::string abc = texto(m.ABC);
                    std::array<std::string, 3> compras;
                    for (std::size_t i = 0; i < 3; ++i) {
                        compras[i] = texto(m.COMPRAS[i]);
                    }
                    const std::string obs = texto(m.OBS);

                    const bool semPrecos =
                        std::all_of(novo.begin(), novo.end(), [](double x) { return x == 0; });
                    const bool semTextos =
                        std::all_of(flags.begin(), flags.end(),
                                    [](const std::string& s) { return s.empty(); }) &&
                        abc.empty() && entraSai.empty() &&
                        std::all_of(compras.begin(), compras.end(),
                                    [](const std::string& s) { return s.empty(); }) &&
                        obs.empty();
                    // A member with no new price and no text is left out of the list. Origem and
                    // the quantity are not part of the test, so they alone do not keep an item.
                    if (semPrecos && semTextos) {
                        continue;
                    }

                    ItemLote item;
                    item.definirInteiro(C::CodRef, codigo);
                    item.definirInteiro(C::Codigo, k);
                    item.definirTexto(C::Produto, p.text("Nome").value_or("") + " " +
                                                      p.text("Tipo").value_or("") + " " +
                                                      p.text("Cor").value_or(""));
                    for (std::size_t i = 0; i < 6; ++i) {
                        // A null current price stays absent in the item, while NovoPreco is set
                        // even when it is 0.
                        if (const auto v = p.number("Vardin" + std::to_string(i + 1))) {
                            item.definirReal(C::Preco1 + i, *v);
                        }
                        item.definirReal(C::NovoPreco1 + i, novo[i]);
                    }
                    const double minimo = p.number("preco_minimo").value_or(0);
                    const double minimo2 = p.number("preco_minimo2").value_or(0);
                    item.definirReal(C::PrecoMinimo, minimo);
                    item.definirReal(C::PrecoMinimo2, minimo2);
                    item.definirInteiro(C::Perc, perc);
                    item.definirTexto(C::Empresa, empresa);
                    // Stores a whole number for the reference product. A blank cell leaves the
                    // field absent; other text throws, which also drops family members already
                    // built for this sheet row.
                    const auto inteiro = [&](const std::string& letras, const std::string& s,
                                             C campoLista) {
                        if (!referencia || letras.empty() || base::semBrancosNasPontas(s).empty()) {
                            return;
                        }
                        const auto v = base::inteiroDoTexto(s);
                        if (!v) {
                            throw CelulaRuim{letras, "'" + s + "' não é um número inteiro"};
                        }
                        item.definirInteiro(campoLista, *v);
                    };
                    inteiro(m.Origem, origem, C::Origem);
                    // The first five flags are stored as the text read from the cell, without
                    // trimming or capitals. The sixth must be a whole number and goes through
                    // inteiro below.
                    for (std::size_t i = 0; i < 5; ++i) {
                        if (referencia && !m.Flag[i].empty()) {
                            item.definirTexto(C::Flag1 + i, flags[i]);
                        }
                    }
                    inteiro(m.Flag[5], flags[5], C::Flag6);
                    // A dash marks ABC and Obs as not supplied, either because the map has no
                    // column or because this is not the reference product. An empty text means the
                    // column exists but the cell is blank.
                    item.definirTexto(C::ABC, referencia && !m.ABC.empty()
                                                  ? base::maiusculas(base::semBrancosNasPontas(abc))
                                                  : std::string("-"));
                    for (std::size_t i = 0; i < 3; ++i) {
                        if (referencia && !m.COMPRAS[i].empty()) {
                            item.definirTexto(
                                C::Compras1 + i,
                                base::maiusculas(base::semBrancosNasPontas(compras[i])));
                        }
                    }
                    item.definirTexto(C::Obs, referencia && !m.OBS.empty()
                                                  ? base::maiusculas(base::semBrancosNasPontas(obs))
                                                  : std::string("-"));
                    item.definirTexto(C::Tabela, entraSai);
                    item.definirInteiro(C::RegraPrecoCalculo, t.RegraPrecoCalculo);
                    if (!referencia && !t.Quantidade.empty()) {
                        item.definirTexto(C::Quantidade, textoDaCelula(celula(t.Quantidade, r)));
                    }

                    // Both minimums must be above 0, the table must have prices and the option
                    // must be ticked. The first price is held against minimo and the other five
                    // against minimo2; zeros are skipped. With minimums 50 and 40, prices 48 and
                    // 45 fail on the first, 55 and 39 on the second, while 55 and 42 pass.
                    if (t.TemPrecos && minimo > 0 && minimo2 > 0 && valorMinimo) {
                        bool reprova =
                            familiaReprovada == codigo || (novo[0] > 0 && novo[0] < minimo);
                        for (std::size_t i = 1; i < 6; ++i) {
                            reprova = reprova || (novo[i] > 0 && novo[i] < minimo2);
                        }
                        if (reprova) {
                            item.definirTexto(C::Calculado, "NÃO");
                            familiaReprovada = codigo;
                        }
                    }
                    novos.push_back(std::move(item));
                }
            } catch (const CelulaRuim& ruim) {
                // Only the first bad cell of a sheet row is reported, because the exception leaves
                // the row there. Clearing novos drops the items built before it, and the import
                // goes on with the next row.
                recusadas_.push_back({r, ruim.coluna, ruim.motivo});
                novos.clear();
            }
            for (ItemLote& item : novos) {
                csDados.push_back(std::move(item));
                AtualizarQtd();
            }
        }
        // Capped at total so that the bar cannot pass its end if the codes run beyond the last row
        // counted.
        const int feito = std::min(total, r - m.Cabecalho);
        definirProgresso("eProgresso", feito, total);
        const std::string andamento =
            "registro " + std::to_string(feito) + "/" + std::to_string(total);
        definirTexto("lblProgresso", andamento);
        // Lets the window handle pending events between rows, so the progress is seen to move
        // during a long import.
        amb_.dialogos.processarEventos();
        if (base::semBrancosNasPontas(textoDaCelula(celula(m.Codigo, r))).empty()) {
            break;
        }
    }
}

// ---- export ------------------------------------------------------------------

void TFrmLote::Exportar() {
    const auto escolhido = amb_.dialogos.salvarArquivo(
        "Salvar dados em planilha", "Pasta de trabalho do Excel (*.xlsx);;Excel 97-2003 (*.xls)",
        amb_.pastaLista.string());
    if (!escolhido) {
        amb_.dialogos.mensagem(titulo(), "Operação de salvar cancelada.");
        return;
    }
    std::filesystem::path caminho = *escolhido;
    // A name without an extension gets .xlsx. Names ending in .xls, in capitals or not, are
    // changed to .xlsx after confirmation, and other extensions are left as typed.
    if (!caminho.has_extension()) {
        caminho += ".xlsx";
    } else if (base::minusculas(caminho.extension().string()) == ".xls") {
        std::filesystem::path xlsx = caminho;
        xlsx.replace_extension(".xlsx");
        if (!amb_.dialogos.perguntar(
                "Confirmação",
                "O formato antigo do Excel (.xls) não pode ser gravado. Salvar em " +
                    xlsx.string() + " (formato .xlsx)?",
                true)) {
            amb_.dialogos.mensagem(titulo(), "Operação de salvar cancelada.");
            return;
        }
        caminho = xlsx;
    }
    try {
        const auto pasta = amb_.planilhas.nova();
        // The field number serves both as the place in campos() and, cast to the enum, as the
        // field to read, so headings and values stay in the same column. Sheet rows and columns
        // count from 1, hence the + 1.
        for (std::size_t i = 0; i < kNumCampos; ++i) {
            pasta->definirTexto(1, static_cast<int>(i) + 1, campos()[i].rotulo);
        }
        int linha = 2;
        for (const std::size_t r : Visiveis()) {
            for (std::size_t i = 0; i < kNumCampos; ++i) {
                // Cells are written as text in the form the grid shows, numbers included.
                pasta->definirTexto(linha, static_cast<int>(i) + 1,
                                    textoDaGrade(csDados[r], static_cast<C>(i)));
            }
            ++linha;
        }
        pasta->salvarComo(caminho);
    } catch (const std::exception& e) {
        amb_.dialogos.erro(titulo(), std::string("Erro ao salvar o arquivo: ") + e.what());
        return;
    }
    amb_.dialogos.mensagem(titulo(), "Arquivo salvo com sucesso em: " + caminho.string());
    // Opening the saved file is optional: the callback may be unset, and it is reached only after
    // a successful save.
    if (amb_.abrirNoAplicativo) {
        amb_.abrirNoAplicativo(caminho);
    }
}

}  // namespace zmv::batch
