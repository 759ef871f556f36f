// The sales and stock footer: the family's sales of the last 366 days by
// period and price table, the last arrivals and the stock, for the store
// whose button is ticked, collected on that store's database; the general
// footer with five stores side by side; the grand total of every store.
//
// The working connection is on the footer store's database only inside
// MostrarRodape (and TotalGeral), and comes back also when the collection
// fails, before the failure is reported.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/datetime.h"
#include "base/numbers.h"
#include "regras/lojas.h"
#include "regras/rodape.h"
#include "schema/produtos.h"
#include "schema/rodape.h"
#include "stores/trocar_banco.h"
#include "worksheet/TFormPrincipal.h"
#include "worksheet/area_rodape.h"
#include "worksheet/areas.h"
#include "worksheet/descritores.h"
#include "worksheet/linhas.h"

namespace zmv::worksheet {
namespace {

constexpr std::string_view kTotalGeral = "cTotal";
constexpr std::string_view kSemChegada = "Não houve lançamentos desse código";

// ---- the grid's cells as values ----------------------------------------------

// The grid as the cells named by `nome` (the main footer, or a block's
// copies) show it.
template <class Nome>
regras::GradeRodape lerGrade(const TFormPrincipal& f, Nome nome) {
    regras::GradeRodape g;
    for (std::size_t l = 0; l < kGradeRodape.size(); ++l) {
        for (std::size_t c = 0; c < regras::kColunasQuantidade; ++c) {
            g.quantidades[l][c] = f.c(nome(kGradeRodape[l].quantidades[c])).texto;
        }
    }
    for (std::size_t p = 0; p < regras::kPeriodos; ++p) {
        g.valor[p] = f.c(nome(kGradeRodape[p].valor)).texto;
        g.lucro[p] = f.c(nome(kGradeRodape[p].lucro)).texto;
        g.margem[p] = f.c(nome(kGradeRodape[p].margem)).texto;
    }
    return g;
}

template <class Nome>
void escreverGrade(TFormPrincipal& f, const regras::GradeRodape& g, Nome nome) {
    for (std::size_t l = 0; l < kGradeRodape.size(); ++l) {
        for (std::size_t c = 0; c < regras::kColunasQuantidade; ++c) {
            f.definirTexto(nome(kGradeRodape[l].quantidades[c]), g.quantidades[l][c]);
        }
    }
    for (std::size_t p = 0; p < regras::kPeriodos; ++p) {
        f.definirTexto(nome(kGradeRodape[p].valor), g.valor[p]);
        f.definirTexto(nome(kGradeRodape[p].lucro), g.lucro[p]);
        f.definirTexto(nome(kGradeRodape[p].margem), g.margem[p]);
    }
}

const auto kNoRodape = [](std::string_view nome) { return std::string(nome); };

std::string quantidade(double q) {
    return base::formatarNumero(q, regras::kFormatoQuantidade);
}

// ---- the store buttons --------------------------------------------------------

// The store whose footer button is ticked; nullptr for none or "TOTAL GERAL".
const regras::Loja* lojaMarcada(const TFormPrincipal& f) {
    for (const regras::Loja& loja : regras::lojas()) {
        if (f.c(loja.botaoRodape).marcado) {
            return &loja;
        }
    }
    return nullptr;
}

// Ticks one button of the radio group, the others unticked, no handler run.
void marcarBotao(TFormPrincipal& f, std::string_view botao) {
    for (const regras::Loja& loja : regras::lojas()) {
        f.marcar(loja.botaoRodape, loja.botaoRodape == botao, false);
    }
    f.marcar(kTotalGeral, kTotalGeral == botao, false);
}

// ---- what a footer of another store must not change ---------------------------

// The promotion area (values, quantities, boxes and code labels, as shown
// and whether enabled), the arrival date and EscritaTabelasArmada.
class Guardado {
  public:
    explicit Guardado(const TFormPrincipal& f) : escritaArmada_(f.EscritaTabelasArmada) {
        const auto guardar = [&](std::string_view nome) {
            const forms::Controle& c = f.c(nome);
            controles_.push_back({std::string(nome), c.texto, c.marcado, c.habilitado});
        };
        for (const AreaTabela& t : kAreaPromocoes) {
            guardar(t.caixa);
            guardar(t.rotuloCodigo);
            t.paraCadaCampo(guardar);
        }
        guardar("eDataEntrada");
    }

    void restaurar(TFormPrincipal& f) const {
        for (const Controle& c : controles_) {
            f.definirTexto(c.nome, c.texto);
            // Put back without the box's click action: nothing is written.
            f.marcar(c.nome, c.marcado, false);
            f.habilitar(c.nome, c.habilitado);
        }
        f.EscritaTabelasArmada = escritaArmada_;
    }
    bool escritaArmada() const { return escritaArmada_; }

  private:
    struct Controle {
        std::string nome;
        std::string texto;
        bool marcado;
        bool habilitado;
    };
    std::vector<Controle> controles_;
    bool escritaArmada_;
};

// ---- the collection's steps ---------------------------------------------------

// The sales of family `referencia` on the connection in use, added to the
// grid's cells as they stand.
void acumularVendas(TFormPrincipal& f, std::int64_t referencia) {
    const db::Rows linhas = schema::rodape::vendas(f.ambiente().AIBZMV, referencia);
    f.MostrarStatus("Rodapé.... Mostrando valores");
    regras::GradeRodape grade = lerGrade(f, kNoRodape);
    regras::SomasDoRodape somas = regras::SomasDe(grade);
    const base::Date hoje = base::hoje();
    for (const db::Row& r : linhas) {
        regras::VendaAgrupada v;
        v.data = r.date("Data").value_or(hoje);
        v.codigo = inteiro(r, "Codigo");
        v.idade = inteiro(r, "Dias");
        v.tipo = texto(r, "Tipo");
        v.pagamento = inteiro(r, "Pagamento");
        v.quantidade = numero(r, "Quantidade");
        v.vendas = numero(r, "Vendas");
        v.lucro = numero(r, "Lucro");
        regras::AcumularVenda(somas, v, hoje);
    }
    regras::EscreverSomas(somas, grade);
    escreverGrade(f, grade, kNoRodape);
}

struct Chegada {
    base::Date data;
    std::string estoqueAnterior;
    std::string quantidade;
    std::string fornecedor;
};

std::optional<Chegada> lerChegada(TFormPrincipal& f, std::int64_t referencia) {
    const auto r = schema::rodape::ultimaChegada(f.ambiente().AIBZMV, referencia);
    if (!r) {
        return std::nullopt;
    }
    Chegada c;
    c.data = r->date("Data").value_or(base::Date{});
    c.estoqueAnterior = quantidade(numero(*r, "Estoque_Anterior"));
    c.quantidade = quantidade(numero(*r, "Quantidade"));
    c.fornecedor = texto(*r, "Fornecedor");
    if (c.fornecedor.empty()) {
        c.fornecedor = texto(*r, "Obs");
    }
    return c;
}

void mostrarChegada(TFormPrincipal& f, const std::optional<Chegada>& c) {
    if (!c) {
        f.definirTexto(kChegadasRodape.data, "");
        f.definirTexto(kChegadasRodape.estoqueAnterior, "");
        f.definirTexto(kChegadasRodape.fornecedor, std::string(kSemChegada));
        return;
    }
    f.definirTexto(kChegadasRodape.data, base::formatarData(c->data));
    f.definirTexto(kChegadasRodape.estoqueAnterior, c->estoqueAnterior);
    f.definirTexto(kChegadasRodape.fornecedor, c->fornecedor);
    f.definirTexto(kChegadasRodape.quantidade, c->quantidade);
}

// The second and third newest purchases (the newest is the arrival above).
void mostrarComprasRecentes(TFormPrincipal& f, std::int64_t referencia) {
    const db::Rows compras = schema::rodape::comprasRecentes(f.ambiente().AIBZMV, referencia);
    for (std::size_t i = 1; i < compras.size() && i <= 2; ++i) {
        const auto dia = compras[i].date("Data");
        f.definirTexto(kChegadasRodape.datasCompras[i - 1], dia ? base::formatarData(*dia) : "");
        f.definirTexto(kChegadasRodape.quantidadesCompras[i - 1],
                       quantidade(numero(compras[i], "Quant")));
    }
}

// The footer into the block of the ticked store, with the block's margins.
void copiarNoBloco(TFormPrincipal& f, const BlocoRodape& b) {
    const auto noBloco = [&](std::string_view nome) { return NomeNoBloco(nome, b); };
    for (std::string_view nome : kCopiasNoBloco) {
        f.definirTexto(noBloco(nome), f.c(nome).texto);
    }
    // A block has no transfer row: only its values and profits count here.
    regras::GradeRodape grade = regras::GradeZerada();
    for (std::size_t p = 0; p < regras::kPeriodos; ++p) {
        grade.valor[p] = f.c(noBloco(kGradeRodape[p].valor)).texto;
        grade.lucro[p] = f.c(noBloco(kGradeRodape[p].lucro)).texto;
    }
    regras::CalcularMargens(grade);
    for (std::size_t p = 0; p < regras::kPeriodos; ++p) {
        f.definirTexto(noBloco(kGradeRodape[p].margem), grade.margem[p]);
    }
}

std::int64_t referenciaDe(const TFormPrincipal& f) {
    return base::inteiroDoTexto(f.c("lblCodigo").texto).value_or(0);
}

}  // namespace

void TFormPrincipal::LimparRodape() {
    for (std::string_view rotulo :
         {kChegadasRodape.data, kChegadasRodape.estoqueAnterior, kChegadasRodape.quantidade,
          kChegadasRodape.estoqueAtual, kChegadasRodape.fornecedor}) {
        definirTexto(rotulo, "");
    }
    for (std::size_t i = 0; i < 2; ++i) {
        definirTexto(kChegadasRodape.datasCompras[i], "");
        definirTexto(kChegadasRodape.quantidadesCompras[i], "");
    }
    escreverGrade(*this, regras::GradeZerada(), kNoRodape);
    for (const AreaTabela& t : kAreaPromocoes) {
        definirTexto(t.rotuloCodigo, "");
        t.paraCadaCampo([this](std::string_view campo) { escrever(campo, 0); });
        // Unticked without its click action: clearing writes nothing.
        marcar(t.caixa, false, false);
    }
}

void TFormPrincipal::MostrarRodape() {
    Ocupado ocupado(*this);
    const regras::Loja* loja = lojaMarcada(*this);
    if (loja == nullptr) {
        return;
    }
    // The chosen store's promotion area and arrival date, put back when the
    // footer shows another store, also when the collection fails: the
    // worksheet keeps showing, and later saves, the chosen store's values.
    const Guardado antes(*this);
    const bool outraLoja = loja->chave != LojaAtual();
    LimparRodape();
    try {
        stores::TrocarBancoEVoltar(ambiente_.AIBZMV, ambiente_.diretorio.conexaoDaLoja(loja->chave),
                                   [this] { ColetarRodape(); });
    } catch (...) {
        if (outraLoja) {
            antes.restaurar(*this);
        }
        throw;
    }
    if (outraLoja) {
        antes.restaurar(*this);
    } else {
        // The chosen store's own values stay; only the writing of the
        // promotion tables is as it was (ticking a box after a footer click
        // still writes it).
        EscritaTabelasArmada = antes.escritaArmada();
    }
}

void TFormPrincipal::ColetarRodape() {
    if (CodigoDigitado() <= 0) {
        return;
    }
    // 1 to 3.
    MostrarStatus("Rodapé.... Colhendo informações de Vendas");
    const std::int64_t referencia = referenciaDe(*this);
    MostrarStatus("Rodapé.... Colhendo informações de Vendas nos últimos 366 dias");
    acumularVendas(*this, referencia);
    // 4. The last arrival, also the worksheet's arrival date.
    MostrarStatus("Rodapé... Última Chegada e estoque");
    const auto chegada = lerChegada(*this, referencia);
    mostrarChegada(*this, chegada);
    if (chegada) {
        definirTexto("eDataEntrada", base::formatarData(chegada->data));
    }
    // 5.
    mostrarComprasRecentes(*this, referencia);
    // 6. Stock, code labels and the promotion area of this store.
    LerVariantes();
    // 7.
    if (c("panCompras").visivel) {
        if (const regras::Loja* loja = lojaMarcada(*this)) {
            for (const BlocoRodape& b : kBlocosRodape) {
                if (b.loja == loja->chave) {
                    copiarNoBloco(*this, b);
                }
            }
        }
    }
}

void TFormPrincipal::CalcularMargens() {
    regras::GradeRodape grade = lerGrade(*this, kNoRodape);
    regras::CalcularMargens(grade);
    for (std::size_t p = 0; p < regras::kPeriodos; ++p) {
        definirTexto(kGradeRodape[p].margem, grade.margem[p]);
    }
}

void TFormPrincipal::SoltarBotaoLoja() {
    if (c(kTotalGeral).marcado) {
        TotalGeral();
    } else {
        MostrarRodape();
    }
}

void TFormPrincipal::MostrarRodapeDaLoja() {
    if (!c("eRodape").marcado) {
        return;
    }
    const regras::Loja* loja = regras::lojaDaLista(LojaAtual());
    if (loja == nullptr) {
        return;
    }
    marcarBotao(*this, loja->botaoRodape);
    mostrar("Panel1", false);
    MostrarRodape();
}

void TFormPrincipal::RodapeGeral() {
    if (CodigoDigitado() <= 0) {
        return;
    }
    Ocupado ocupado(*this);
    const Guardado antes(*this);
    // 1. The blocks start empty too, so that a store that fails shows
    // nothing of an earlier product.
    LimparRodape();
    for (const BlocoRodape& b : kBlocosRodape) {
        for (std::string_view nome : kCopiasNoBloco) {
            definirTexto(NomeNoBloco(nome, b), c(nome).texto);
        }
    }
    mostrar("panCompras", true);
    // 2. The promotion area ends as it was before the button: each store's
    // footer has put its values in its block.
    try {
        for (const BlocoRodape& b : kBlocosRodape) {
            marcarBotao(*this, regras::acharLoja(b.loja)->botaoRodape);
            MostrarRodape();
        }
    } catch (...) {
        antes.restaurar(*this);
        throw;
    }
    antes.restaurar(*this);
}

void TFormPrincipal::TeclaRodapeGeral(forms::Tecla& tecla) {
    if (tecla.codigo == forms::Tecla::Codigo::Enter) {
        tecla.consumida = true;
        focar("eData");
    }
}

// The grand total of the stores: the sales of each store's database added to
// the same cells, the stocks of the product summed, the newest arrival of any
// store with its supplier. The promotion area and the arrival date stay the
// chosen store's.
void TFormPrincipal::TotalGeral() {
    Ocupado ocupado(*this);
    const Guardado antes(*this);
    LimparRodape();
    if (CodigoDigitado() <= 0) {
        return;
    }
    const std::int64_t referencia = referenciaDe(*this);
    std::optional<Chegada> maisNova;
    double estoque = 0;
    try {
        for (const regras::Loja& loja : regras::lojas()) {
            stores::TrocarBancoEVoltar(
                ambiente_.AIBZMV, ambiente_.diretorio.conexaoDaLoja(loja.chave), [&] {
                    MostrarStatus("Rodapé.... Colhendo informações de Vendas nos últimos 366 dias");
                    acumularVendas(*this, referencia);
                    MostrarStatus("Rodapé... Última Chegada e estoque");
                    const auto chegada = lerChegada(*this, referencia);
                    if (chegada && (!maisNova || chegada->data > maisNova->data)) {
                        maisNova = chegada;
                    }
                    // The product's stock at this store, as LerVariantes
                    // reads it.
                    std::optional<double> daLoja;
                    for (const db::Row& r :
                         schema::produtos::familia(ambiente_.AIBZMV, referencia)) {
                        if (areaDoCodigo(inteiro(r, "Codigo")) == nullptr) {
                            daLoja = numero(r, "Estoque_Atual");
                        }
                    }
                    estoque += daLoja.value_or(0);
                });
            mostrarChegada(*this, maisNova);
            definirTexto(kChegadasRodape.estoqueAtual, quantidade(estoque));
        }
    } catch (...) {
        antes.restaurar(*this);
        throw;
    }
    mostrar("Panel1", false);
    antes.restaurar(*this);
}

}  // namespace zmv::worksheet
