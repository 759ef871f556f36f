#pragma once
// The batch window ("Calculo em Lote"): the list of products one automatic
// run calculates or re-prices for one store. The list is built by typing
// codes, by opening a saved list or by importing a workbook laid out as
// the column map says; it can be filtered, edited in its grid, raised by a
// percentage and exported, and its families taken out of a promotion table
// ("Tirar Tabela", batch/remocao.h). Whatever it holds when the window closes, by any
// means, is written to CalcTemp.xml in the list folder.
//
// Controls: btImportar, pmTirarTabela, the option boxes eNaoCalcular,
// eLucroNegativo, eSalvarPrecos, eMaiorValor, eValorMinimo; the grid
// DBGrid1; ePerc and btTodos, lblQtd, btInserir, btLimparLista, btDeletar,
// btSalvar, btAbrir, pmFiltrar, btSimular, btExecutar, btFechar; the insert panel
// panInserir with eCodigo and btFecharPainel; the import's progress bar
// eProgresso and lblProgresso.
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "batch/lista.h"
#include "batch/mapa_colunas.h"
#include "batch/planilha.h"
#include "db/connection.h"
#include "forms/dialogs.h"
#include "forms/formulario.h"
#include "forms/grade.h"

namespace zmv::batch {

// What the window works with and does not own.
struct AmbienteLote {
    db::Connection& AIBZMV;
    forms::Dialogos& dialogos;
    Planilhas& planilhas;
    std::filesystem::path pastaConfig;  // config_columns.ini
    std::filesystem::path pastaLista;   // CalcTemp.xml; the dialogs start here
    // The workbook last imported, kept while the module is loaded.
    std::string& UltimaPlanilha;
    // Opens a saved workbook in the desktop's application for it; empty
    // where there is no desktop.
    std::function<void(const std::filesystem::path&)> abrirNoAplicativo;
};

// A grid column: its field, title, whether the clerk may edit it, and
// where its text sits.
struct ColunaGrade {
    C campo;
    std::string_view titulo;
    bool somenteLeitura;
    enum class Alinhamento { Esquerda, Centro, Direita } alinhamento;
    int largura;  // pixels; 0 for the grid's default
};
inline constexpr std::size_t kNumColunasGrade = 36;
const std::array<ColunaGrade, kNumColunasGrade>& colunasDaGrade();

// A workbook row the import left out.
struct LinhaRecusada {
    int linha;
    std::string coluna;
    std::string motivo;
};

class TFrmLote : public forms::Formulario, public forms::Grade {
  public:
    // The window closed with "Executar".
    static constexpr int kExecutar = 1;
    // The window closed with "Simular": the run is to be tried without
    // writing anything.
    static constexpr int kSimular = 2;

    explicit TFrmLote(AmbienteLote& ambiente);

    // The store the window works for, as the store directory spells it.
    void DefinirLoja(std::string chave) { loja_ = std::move(chave); }
    const std::string& Loja() const { return loja_; }
    // The worksheet's store as its store list spells it (LojaAtual), named
    // in the question of "Tirar Tabela".
    void DefinirLojaAtual(std::string chave) { lojaAtual_ = std::move(chave); }

    // ---- the list
    ListaLote csDados;
    // Rows of csDados under the filter, in list order.
    std::vector<std::size_t> Visiveis() const;
    enum class Filtro { Todos, NaoCalculado, LucroNegativo };
    Filtro filtro() const { return filtro_; }
    std::size_t cursor() const { return cursor_; }
    // Replaces the list by `itens`, the cursor on the first row and the
    // count shown.
    void DefinirLista(std::vector<ItemLote> itens);
    // Replaces the list by a saved one; false, with the reader's message
    // shown, when the file is not a list.
    bool CarregarLista(const std::filesystem::path& arquivo);
    std::filesystem::path ArquivoDaLista() const;

    // ---- the grid
    bool colunaVisivel(std::size_t coluna) const { return visiveis_[coluna]; }
    void OcultarColunas(bool p);
    // The clerk typed a cell's text; false (with the reason shown) when the
    // column is read-only or the text is not a value of the field.
    bool EditarCelula(std::size_t linha, std::size_t coluna, const std::string& texto);
    // Runs whenever rows, their values, the filter, the cursor or the
    // column visibility change (the view repaints).
    void definirAoMudarGrade(std::function<void()> f) { aoMudarGrade_ = std::move(f); }

    std::size_t linhasDaGrade() const override;
    std::vector<std::pair<std::string, std::string>> linhaDaGrade(std::size_t linha) const override;
    bool moverCursor(std::size_t linha) override;
    bool editarCelula(std::size_t linha, std::string_view campo, const std::string& texto) override;

    // ---- what the run takes when the window closes
    bool ExecutarLote = false;
    bool SimularLote = false;
    bool ListaComPrecos = false;
    bool NaoCalcular() const { return c("eNaoCalcular").marcado; }
    bool GuardarPrecoAnterior() const { return c("eSalvarPrecos").marcado; }
    bool PermitirLucroNegativo() const { return c("eLucroNegativo").marcado; }
    bool MaiorValorP3P4() const { return c("eMaiorValor").marcado; }

    // ---- operations (the buttons)
    void Importar();
    void Exportar();
    void AumentarTodos();
    void LimparLista();
    void DeletarItem();
    void Abrir();
    void Filtrar(Filtro f);
    // "Tirar Tabela": the families of the rows under the filter leave the
    // table of the menu entry `legenda` ("TODAS", "50.000" … "90.000").
    void TirarTabela(std::string_view legenda);
    // Enter in the insert panel's code entry; false when the code was not
    // added (not found, or the look-up failed).
    bool AdicionarCodigo();

    // The rows the last import left out, with why.
    const std::vector<LinhaRecusada>& LinhasRecusadas() const { return recusadas_; }
    const MapaColunas& Mapa() const { return mapa_; }

  protected:
    void aoFechar() override;

  private:
    void Declarar();
    void TeclaCodigo(forms::Tecla& tecla);
    void TeclaPerc(forms::Tecla& tecla);
    void AtualizarQtd();
    void MudouGrade();
    void HabilitarExecutar();
    // The row passes the filter.
    bool Visivel(const ItemLote& item) const;
    void ImportarLinhas(Aba& aba);

    AmbienteLote& amb_;
    std::string loja_;
    std::string lojaAtual_;
    MapaColunas mapa_;
    Filtro filtro_ = Filtro::Todos;
    std::size_t cursor_ = 0;
    std::array<bool, kNumColunasGrade> visiveis_{};
    std::string ultimoArquivo_;  // the file last chosen in "Abrir"
    std::vector<LinhaRecusada> recusadas_;
    std::function<void()> aoMudarGrade_;
};

}  // namespace zmv::batch
