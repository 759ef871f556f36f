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
#include "stores/permissoes.h"
#include "stores/selecao_loja.h"
#include "worksheet/ambiente.h"
#include "worksheet/produto_carregado.h"

namespace zmv::worksheet {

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

    // ---- promotion area as loading uses it (promocoes.cpp)
    // Every box unticked (its click action run), boxes, code labels and
    // fields disabled.
    void TravarPromocoes();
    // EscritaTabelasArmada off; boxes, code labels and fields enabled.
    void LiberarPromocoes();
    // Tabela holds the code in one of the five promotion tables.
    bool VarianteEmTabela(std::int64_t codigo);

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
    struct Cotacoes {
        double Negociado = 0;
        double Calculado = 0;
        double Pago = 0;
        double Recalculado = 0;
    };
    Cotacoes DolarAoEntrar;

    // ---- batch run and promotion tables
    bool LoteEmExecucao = false;
    bool MarcaLote = false;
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
