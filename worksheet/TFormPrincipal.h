#pragma once
// The price worksheet. Its fields carry the whole state of a calculation:
// loading writes them, the calculation reads its inputs from them and writes
// every intermediate result back, saving reads them. The controls are
// declared by the descriptor table (descritores.cpp); this class holds the
// handlers and the few values several handlers share.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "forms/formulario.h"
#include "regras/variantes.h"
#include "stores/permissoes.h"
#include "stores/selecao_loja.h"
#include "worksheet/ambiente.h"
#include "worksheet/produto_carregado.h"

namespace zmv::worksheet {

struct AreaTabela;

class TFormPrincipal : public forms::Formulario {
  public:
    explicit TFormPrincipal(Ambiente& ambiente);

    // ---- life cycle (worksheet_inicio.cpp)
    // Creation: empties the product header and locks the promotion area.
    void Criar();
    // What opening does after the window exists: caption, user, the working
    // connection on the launcher's database (BancoRetorno), the worksheet's
    // start state, VARDIN selected without switching, focus on eCodigo, shown.
    void Abrir(const std::string& titulo, const std::string& banco, const std::string& usuario,
               const std::string& senha);
    // Activation: re-reads the store directory, the standard price values
    // and the user's permissions (both from the support database), shows
    // the save buttons by the calculate permission and ticks "Preço Mínimo".
    // A failure on the way stops it there and goes on to the caller, the
    // connection back on BancoRetorno.
    void Ativar();
    // Closing: the working connection is dropped.
    void Fechar();
    bool exibido() const { return exibido_; }

    // Keys the form sees before the focused control: Esc, F5, F6.
    void TeclaDoFormulario(forms::Tecla& tecla);
    // The store list's selection handler.
    void SelecionarLoja();

    // The status banner: shows the text and lets pending events run; user
    // input stays ignored while an operation (forms::Formulario::Ocupado)
    // runs.
    void MostrarStatus(std::string_view texto);

    // ---- product loading (carga.cpp)
    // The code field: entering it resets the worksheet for the next
    // product; only digits, Backspace, Enter and Esc are typed; Enter goes
    // to eData, which loads.
    void EntrarCodigo();
    void TeclaCodigo(forms::Tecla& tecla);
    void SairCodigo();
    // A click on lblCodigo or lblProduto puts the reference code in eCodigo.
    void ClicarCabecalho();
    // Entering eData loads the product of eCodigo: the sixteen steps.
    void EntrarData();
    void LimparPlanilha();
    void LinhaUltimoCalculo();
    void PrecosVardin();
    // False when the code has no product (with its reference row).
    bool CarregarProduto();
    void MostrarDicasOrigem();
    void RestaurarUltimoCalculo();
    void LerVariantes();
    // eCodigo as a whole number; 0 when its text is not one.
    std::int64_t CodigoDigitado() const;
    // eCodigo holds only digits, a number past the largest product code
    // (2147483647): CodigoDigitado reads it as 0, the load as a code that
    // no product has.
    bool CodigoAcimaDoMaior() const;

    // ---- promotion area as loading uses it (promocoes.cpp)
    // Every box unticked (its click action run), boxes, code labels and
    // fields disabled.
    void TravarPromocoes();
    // EscritaTabelasArmada off; boxes, code labels and fields enabled.
    void LiberarPromocoes();
    // Tabela holds the code in one of the five promotion tables.
    bool VarianteEmTabela(std::int64_t codigo);

    // ---- promotion area as the clerk uses it (promocoes.cpp)
    // A mouse press on any of the five boxes arms the writes, before the
    // click is handled.
    void ApertarCaixaTabela();
    // The boxes' click actions: publish the variant's Tabela row when
    // ticked, remove it otherwise (the 60 000 removal takes the 80 000 row
    // along); nothing while EscritaTabelasArmada is off.
    void ClicarTabela50000();
    void ClicarTabela60000();
    void ClicarTabela70000();
    void ClicarTabela80000();
    void ClicarTabela90000();
    // A click on a table's code label (or on its copy in a store block):
    // the code goes to eCodigo, which takes the focus.
    void ClicarCodigo50000();
    void ClicarCodigo60000();
    void ClicarCodigo70000();
    void ClicarCodigo80000();
    void ClicarCodigo90000();
    // The quantity fields: Enter moves along the area; leaving the last
    // field of a table writes that table's quantity steps.
    void TeclaQuantidade(forms::Tecla& tecla);
    void SairQuantidade50000();
    void SairQuantidade60000();
    void SairQuantidade70000();
    void SairQuantidade80000();
    // Quant1 … Quant4 of one code, through produtos_atualiza_quant on the
    // headquarters database, by a direct update elsewhere; Label8 shows
    // the code meanwhile.
    void AtualizarQuantidades(std::int64_t codigo, std::int64_t q1, std::int64_t q2,
                              std::int64_t q3, std::int64_t q4);
    // Steps of the above, table by table.
    void ClicarTabela(const AreaTabela& tabela);
    void PublicarVariante(const AreaTabela& tabela, std::int64_t codigo, std::string_view promocao);
    void RemoverVariante(const AreaTabela& tabela, std::string_view rotulo);
    void ClicarCodigo(const AreaTabela& tabela);
    void GravarQuantidades(const AreaTabela& tabela);
    // A quantity field as a whole number: its leading digits, 0 without any.
    std::int64_t QuantidadeDe(std::string_view campo) const;
    // The quantity steps of a table as its fields show them.
    std::array<std::int64_t, 4> QuantidadesDe(const AreaTabela& tabela) const;

    // ---- product flags (flags.cpp)
    // "Flags": the dialog with the family's six flags and ABC class; "Ok"
    // stores them at once.
    void EditarFlags();
    // Leaving the promotion fields stores a changed value once confirmed.
    void SairPromoNumerica();
    void SairPromoComissao();
    void TeclaPromoComissao(forms::Tecla& tecla);
    // A choice in eAutomatico stores Calc_Auto of the family; "NAO" takes
    // the family out of every promotion table and locks the area.
    void SelecionarAutomatico();
    // The batch run's writers: an empty flag (or "-" as class or
    // observation) keeps its stored value; codes outside 1000000–9999999
    // and rows with nothing to write write nothing.
    // Given a transaction, they join it.
    void GravarFlagsLote(std::int64_t codigo, const std::array<std::string, 6>& flags,
                         const std::string& abc, db::Transaction* tx = nullptr);
    void GravarComprasLote(std::int64_t codigo, const std::array<std::string, 3>& compras,
                           const std::string& observacao, db::Transaction* tx = nullptr);

    // ---- calculation (calculo.cpp)
    // The nineteen steps for the current product and store; a failure
    // inside them ends the run silently.
    void Recalcular();
    // The product as the rules see it: Produto's and lblProduto.
    regras::Produto ProdutoDasRegras() const;
    // Field triggers.
    void SairCampoCusto();
    void EntrarIpiEntrada();
    void SairIpiEntrada();
    void EntrarSubstituicao();
    void SairSubstituicao();
    void EntrarIcmsEntrada();
    void SairIcmsEntrada();
    void EntrarIcmsSaida();
    void SairIcmsSaida();
    void EntrarDataEntrada();
    void EntrarFrete();
    // Entering a dollar quote, and entering its date field.
    void EntrarCotacao();
    void EntrarDataCotacao();
    // Leaving eData or an "Atual" or "Vardin" price.
    void SairData();
    void ClicarCalcular();
    void ClicarExibirCalculado();
    // eLucro shows its margin red below 0, blue above, black at 0, whoever
    // writes it.
    void ColorirLucro();

    const std::string& LojaAtual() const { return selecao_.LojaAtual(); }
    // RUNDEPAL, RDK-1 or RD-PENTOR chosen.
    bool LojaGrupoRD() const { return selecao_.LojaGrupoRD(); }
    Ambiente& ambiente() { return ambiente_; }

    // The launcher's user name: permissions and the calculation record.
    std::string UsuarioAtual;
    // The connection string a temporary switch returns to.
    std::string BancoRetorno;

    // "Gravar (F5)", "Repetir (F6)" and "Automático" are enabled when the
    // user may calculate and "Exibir calculado" is ticked; without the
    // permission they are hidden anyway (activation step).
    void AtualizarBotoes();

    // Key handling of the worksheet's numeric fields and of both date
    // fields: a typed "." becomes ","; Enter moves to the next field in tab
    // order and Backspace to the previous one (both keys consumed); every
    // key first refreshes the save buttons, before any focus move runs the
    // leave and enter handlers.
    void TeclaCampoNumerico(forms::Tecla& tecla);

    // ---- standard prices, minimum prices, derivation, out-of-state values
    // and permissions (precos.cpp)
    // Fills tbPrecosPadrao from VALORES_PADRAO of the support database. The
    // connection goes back to BancoRetorno also when the read fails; the
    // failure goes on and the list keeps what it had.
    void CarregarPrecosPadrao();
    // The standard values with the "Preço Padrão" switch.
    regras::PrecosPadrao PrecosPadraoDaPlanilha() const;
    // Snaps a price to the standard values (off with "Preço Padrão").
    double AjustarPrecoPadrao(double candidato, double referencia) const;
    // False, with the message shown, when one of the four prices is below
    // the product's minimum (off with "Preço Mínimo").
    bool VerificarPrecoMinimo(std::string_view tabela, double p1, double p2, double p3, double p4);
    // From the cash price: the instalment prices and the counter prices, by
    // code range and chain, each snapped with the price before it.
    void DerivarPrecos();
    // The margins of the two counter prices over eCusto.
    void MargemBalcao();
    // Reads the four permissions of UsuarioAtual and the restricted list.
    void LerPermissoes();
    // The price cells and promotion flags of a product whose promotion
    // number is restricted are disabled for users without the promotions
    // permission; loading calls this once the product is on screen.
    void AplicarRestricaoPromocoes();
    // The out-of-state prices: editable at MIROLAG for normal products,
    // read-only otherwise; loading calls this after writing them.
    void LiberarValoresFora();
    // The promotion area's values of the family's variants, out of the
    // state when chFora is ticked, in the state otherwise.
    void ExibirValoresFora();

    // Field handlers.
    void SairVlCalculado1();
    void SairVlCalculado2();
    void SairVlCalculado3();
    void SairVlCalculado4();
    void EntrarBalcao6();
    void SairVlrFora2();

    // The chain's standard price values, ascending.
    std::vector<double> tbPrecosPadrao;

    // ---- product, set by loading
    ProdutoCarregado Produto;

    // ---- the save (gravacao.cpp)
    // F5's and "Gravar (F5)"'s save: its gates in order, then the write plan
    // (the normal product, 50 000, 80 000, 60 000, 70 000 with its
    // publication, 90 000, the purge) in one transaction, so that a failure
    // leaves every row of the family as it was; then the out-of-state pass
    // at MIROLAG. Nothing is saved before a load has completed. Given a
    // transaction (a batch row's), the write plan joins it and the caller
    // commits.
    void GravarCalculo(db::Transaction* transacao = nullptr);
    // The click of "Gravar (F5)": a save of the clerk's, not of a batch.
    void ClicarGravar();
    // The writers, on the working connection; `tx` joins the save's
    // transaction, without one each commits on its own.
    void AtualizarProduto(std::int64_t codigo, const std::array<std::int64_t, 4>& quant,
                          const std::array<double, 6>& precos, double custo,
                          db::Transaction* tx = nullptr);
    void GravarRegistroCalculo(std::int64_t codigo, std::string_view tabela,
                               const std::array<double, 6>& precos, double custo,
                               db::Transaction* tx = nullptr);
    void AtualizarCat(std::int64_t referencia, double cat, db::Transaction* tx = nullptr);
    void AtualizarOrigem(std::int64_t referencia, std::int64_t origem,
                         db::Transaction* tx = nullptr);
    // The current prices of the code's row, or of its whole family for a
    // reference code, into the previous-price history.
    void SalvarPrecoAnterior(std::int64_t codigo, db::Transaction* tx = nullptr);
    void PublicarLinhaTabela(std::int64_t codigo, std::string_view promocao,
                             const std::array<std::int64_t, 4>& quant,
                             const std::array<double, 4>& valores, db::Transaction* tx = nullptr);
    // The click actions of "ST já pago" and "ICMS já pago": stored at once.
    void MarcarStPago();
    void MarcarIcmsPago();
    // The expense rate of a table name for the product; locks eDespesas.
    double TaxaDespesa(std::string_view tabela);
    // The worksheet's values a variant's prices and cost are computed from.
    regras::ValoresDaPlanilha ValoresParaVariantes() const;

    // The MIROLAG out-of-state pass was taken since eDataEntrada last had the
    // focus.
    bool PassagemForaFeita = false;
    // A load ran to its end since the code was entered: only then is there a
    // calculation to save.
    bool CargaCompleta = false;
    // The workbook of the batch run, written with its calculation records.
    std::string ArquivoLote;

    // ---- store and calculation
    double TaxaFGTS = 0;
    double TaxaIRPJ = 0;
    double TaxaCSLL = 0;
    double TaxaPrevidencia = 0;
    // A cost field or eData was left since the product was entered; F5
    // saves only then.
    bool CalculoEditado = false;

    // Typed rates that survive the rules' resets: the value when the field
    // was entered and the value when it was left.
    double IpiEntradaAoEntrar = 0;
    double IpiEntradaDigitado = 0;
    double SubstAoEntrar = 0;
    double SubstDigitado = 0;
    double IcmsEntradaAoEntrar = 0;
    double IcmsEntradaDigitado = 0;
    double IcmsSaidaDigitado = 0;

    // Each dollar quote's value when its field was entered; entering the
    // quote's date field dates it today when the quote changed.
    // In the order of the quote area (kCotacoes).
    std::array<double, 4> DolarAoEntrar{};

    // ---- batch run and promotion tables
    bool LoteEmExecucao = false;
    bool MarcaLote = false;
    // "Parar" (btPararLote, shown while a batch run works): the run ends
    // after the row in progress, that row complete.
    void PararLote();
    bool PararLotePedido = false;
    // Off: ticking or unticking a promotion table's box writes nothing.
    bool EscritaTabelasArmada = false;

    // ---- permissions of the user, none granted until read
    stores::Permissoes Permissoes;

    // ---- sales and stock footer (rodape.cpp)
    // Every footer cell back to its empty state; the promotion area zeroed
    // and unticked without writing anything.
    void LimparRodape();
    // The footer of the store whose button is ticked, collected on that
    // store's database; the connection comes back also when the collection
    // fails. The promotion area keeps the chosen store's values.
    void MostrarRodape();
    // The collection on the connection in use (nothing without a code).
    void ColetarRodape();
    // The three margin cells of the main footer.
    void CalcularMargens();
    // Mouse release on a store button (or on "TOTAL GERAL").
    void SoltarBotaoLoja();
    // "Rodapé Geral": five stores side by side in panCompras.
    void RodapeGeral();
    void TeclaRodapeGeral(forms::Tecla& tecla);
    // The load's footer step: the current store's button ticked, its footer.
    void MostrarRodapeDaLoja();
    // "TOTAL GERAL": the sales of every store collected into the same cells.
    void TotalGeral();

  private:
    Ambiente& ambiente_;
    stores::SelecaoLoja selecao_;
    bool exibido_ = false;
};

}  // namespace zmv::worksheet
