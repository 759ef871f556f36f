// The automatic batch run: the batch window gives the list, the worksheet
// works it row by row through its own fields and events, and the list comes
// back marked in a second batch window.
//
// Every row is one transaction on the store's database: its flags, purchase
// flags, origin, promotion-table entry or removal, quantities, previous
// prices and save commit together or not at all. A failure stops the run
// after rolling the failing row back; the rows before it stay saved and the
// results window shows how far the run got.
//
// "Simular" runs the same rows through the same code in one transaction that
// is never committed, each row's writes kept for the rows after it, and
// reports what each row would change (a row with nothing to write but its
// new prices is worked out without its statements); "Executar"
// afterwards commits a row only when it changes the same codes to the same
// prices and costs as reported.
#include "worksheet/lote.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <fstream>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/numbers.h"
#include "base/paths.h"
#include "base/win1252.h"
#include "batch/TFrmLote.h"
#include "batch/arquivo_lista.h"
#include "batch/planilha.h"
#include "db/error.h"
#include "regras/calculo.h"
#include "regras/lojas.h"
#include "regras/lote.h"
#include "regras/variantes.h"
#include "schema/lote.h"
#include "schema/promocoes.h"
#include "worksheet/TFormPrincipal.h"
#include "worksheet/areas.h"

namespace zmv::worksheet {
namespace {

using batch::C;
using batch::ItemLote;

// The workbook last imported: kept while the module is loaded.
std::string& UltimaPlanilha() {
    static std::string caminho;
    return caminho;
}

constexpr std::string_view kSim = "SIM";
constexpr std::string_view kNao = "NÃO";

// The dry run's report beside the list, and how many of its lines the
// dialog shows in full.
constexpr std::string_view kArquivoSimulacao = "CalcTemp-simulacao.txt";
constexpr std::ptrdiff_t kLinhasNaTela = 40;

struct Opcoes {
    bool ListaComPrecos = false;
    bool NaoCalcular = false;
    bool GuardarPrecoAnterior = false;
    bool PermitirLucroNegativo = false;
    bool MaiorValorP3P4 = false;
    bool operator==(const Opcoes&) const = default;
};

// The stored prices and cost of one code of a row's family.
struct PrecosDoCodigo {
    std::int64_t referencia = 0;
    std::int64_t codigo = 0;
    std::array<double, 6> precos{};
    double custo = 0;
    bool operator==(const PrecosDoCodigo&) const = default;
};
using PrecosDaFamilia = std::vector<PrecosDoCodigo>;

PrecosDoCodigo precosDaLinha(const db::Row& linha) {
    PrecosDoCodigo p;
    p.codigo = linha.integer("Codigo").value_or(0);
    p.referencia = linha.integer("Codigo_Referencia").value_or(0);
    for (std::size_t k = 0; k < 6; ++k) {
        p.precos[k] = linha.number("Vardin" + std::to_string(k + 1)).value_or(0);
    }
    p.custo = linha.number("Custo_Saida").value_or(0);
    return p;
}

PrecosDaFamilia lerFamilia(db::Connection& conexao, std::int64_t codigo, db::Transaction& tx) {
    PrecosDaFamilia r;
    for (const db::Row& linha : schema::lote::precosDaFamilia(conexao, codigo, &tx)) {
        r.push_back(precosDaLinha(linha));
    }
    return r;
}

// The codes a row's writes changed, with what they hold afterwards.
PrecosDaFamilia mudancas(const PrecosDaFamilia& antes, const PrecosDaFamilia& depois) {
    PrecosDaFamilia r;
    for (const PrecosDoCodigo& d : depois) {
        const auto it = std::find_if(antes.begin(), antes.end(),
                                     [&](const PrecosDoCodigo& a) { return a.codigo == d.codigo; });
        if (it == antes.end() || !(*it == d)) {
            r.push_back(d);
        }
    }
    return r;
}

// The end of the message of a run stopped by an error: the failing row
// rolled back, or its commit cut off with the connection.
constexpr std::string_view kParadaSemGravar =
    ": esse registro não foi gravado; os anteriores foram.";
constexpr std::string_view kParadaIncerta =
    ": a conexão caiu na confirmação desse registro, que pode ter sido todo gravado ou nada; "
    "carregue o código e confira antes de calculá-lo de novo. Os anteriores foram gravados.";

bool conexaoPerdida(const std::exception_ptr& erro) {
    try {
        std::rethrow_exception(erro);
    } catch (const db::Error& e) {
        return e.kind() == db::ErrorKind::ConnectionLost;
    } catch (...) {
        return false;
    }
}

// A price in the report: two decimals, decimal comma.
std::string preco(double v) {
    return base::formatarNumero(v, "0.00");
}

// What a dry run found for one row: the family before and after the row's
// writes, which were rolled back with the dry run.
struct Simulado {
    PrecosDaFamilia antes;
    PrecosDaFamilia depois;
    std::string marca;
};

// What a row writes before its prices, from its cells alone: its flags and
// class, its purchase flags and observation, its origin, its removal from
// or entry into the promotion table, its quantities.
struct EscritasDaLinha {
    std::array<std::string, 6> flags;
    std::string abc;
    bool gravaFlags = false;
    std::array<std::string, 3> compras;
    std::string obs;
    bool gravaCompras = false;
    bool origem = false;
    bool remover = false;
    bool entrar = false;
    std::int64_t quantidade = 0;

    bool alguma() const {
        return gravaFlags || gravaCompras || origem || remover || entrar || quantidade > 0;
    }
};

EscritasDaLinha escritasDa(const ItemLote& item) {
    EscritasDaLinha e;
    bool algumaFlag = false;
    for (std::size_t k = 0; k < e.flags.size(); ++k) {
        const C campo = C::Flag1 + k;
        e.flags[k] = campo == C::Flag6 && item.tem(campo) ? std::to_string(item.inteiro(campo))
                                                          : item.texto(campo);
        algumaFlag = algumaFlag || !e.flags[k].empty();
    }
    const std::string abc = item.texto(C::ABC);
    e.gravaFlags = algumaFlag || (!abc.empty() && abc != "-");
    e.abc = abc.empty() ? "-" : abc;
    bool algumaCompra = false;
    for (std::size_t k = 0; k < e.compras.size(); ++k) {
        e.compras[k] = item.texto(C::Compras1 + k);
        algumaCompra = algumaCompra || !e.compras[k].empty();
    }
    const std::string obs = item.texto(C::Obs);
    e.gravaCompras = algumaCompra || (!obs.empty() && obs != "-");
    e.obs = obs.empty() ? "-" : obs;
    e.origem = item.tem(C::Origem);
    const std::string tabela = item.texto(C::Tabela);
    e.remover = tabela == "N";
    bool semPrecos = true;
    for (std::size_t k = 0; k < 6; ++k) {
        semPrecos = semPrecos && item.real(C::NovoPreco1 + k) == 0;
    }
    e.entrar = semPrecos && tabela == "S";
    e.quantidade = regras::QuantidadeDoLote(item.texto(C::Quantidade));
    return e;
}

// The families a dry run has read, as the rows so far leave them, and the
// price writes of its rows that were noted instead of run. A row whose only
// write would be its new prices (price-only mode, nothing else to write) is
// worked out here: its family is read once (with those of the rows like it
// that follow, several families a statement), the write changes the code's
// prices in the copy, and the next rows of the same family see it as they
// would see the committed write in the run. Any other row runs its
// statements in the dry run's transaction; the noted writes run there first,
// so that it sees them, and the copies are read anew after it. The writes
// still noted run there at the end, each code's last prices once.
class FamiliasSimuladas {
  public:
    // Whether the family of `codigo` (or that it has none) is known.
    bool conhecido(std::int64_t codigo) const { return referencias_.contains(codigo); }

    // The families of the codes among `codigos` not known yet, read
    // schema::lote::kCodigosPorLeitura at a time.
    void conhecer(db::Connection& conexao, const std::vector<std::int64_t>& codigos,
                  db::Transaction& tx) {
        std::vector<std::int64_t> novos;
        for (const std::int64_t codigo : codigos) {
            if (!conhecido(codigo) &&
                std::find(novos.begin(), novos.end(), codigo) == novos.end()) {
                novos.push_back(codigo);
            }
        }
        for (std::size_t i = 0; i < novos.size(); i += schema::lote::kCodigosPorLeitura) {
            const std::span<const std::int64_t> parte(
                novos.data() + i, std::min(schema::lote::kCodigosPorLeitura, novos.size() - i));
            for (const std::int64_t codigo : parte) {
                referencias_[codigo] = 0;
            }
            // A family listed through two of its codes comes twice.
            std::map<std::int64_t, PrecosDaFamilia> lidas;
            for (const db::Row& linha : schema::lote::precosDasFamilias(conexao, parte, &tx)) {
                const PrecosDoCodigo p = precosDaLinha(linha);
                PrecosDaFamilia& familia = lidas[p.referencia];
                if (std::none_of(familia.begin(), familia.end(),
                                 [&](const PrecosDoCodigo& q) { return q.codigo == p.codigo; })) {
                    familia.push_back(p);
                }
            }
            for (auto& [referencia, familia] : lidas) {
                for (const PrecosDoCodigo& p : familia) {
                    referencias_[p.codigo] = referencia;
                }
                familias_.try_emplace(referencia, std::move(familia));
            }
        }
    }

    // The family of `codigo` as the rows so far leave it (empty for a code
    // without a product).
    const PrecosDaFamilia& familia(db::Connection& conexao, std::int64_t codigo,
                                   db::Transaction& tx) {
        conhecer(conexao, {codigo}, tx);
        const std::int64_t referencia = referencias_[codigo];
        return referencia == 0 ? semFamilia_ : familias_[referencia];
    }

    // The price write of a product, noted; the rows it would change.
    std::int64_t gravarPrecos(db::Connection& conexao, std::int64_t codigo,
                              const std::array<double, 6>& precos, db::Transaction& tx) {
        conhecer(conexao, {codigo}, tx);
        const std::int64_t referencia = referencias_[codigo];
        if (referencia == 0) {
            return 0;
        }
        for (PrecosDoCodigo& p : familias_[referencia]) {
            if (p.codigo == codigo) {
                p.precos = precos;
                pendentes_[codigo] = precos;
                return 1;
            }
        }
        return 0;
    }

    // The noted writes run in `tx`, and the copies dropped: before a row
    // that runs its own statements there, and at the end, so that a write
    // the database would refuse (a row another workstation holds) stops the
    // dry run as it would stop the run.
    void gravarPendentes(db::Connection& conexao, db::Transaction& tx) {
        for (const auto& [codigo, precos] : pendentes_) {
            schema::lote::gravarPrecosSemContagem(conexao, codigo, precos, &tx);
        }
        pendentes_.clear();
        familias_.clear();
        referencias_.clear();
    }

  private:
    // Every code of a family read → its reference; 0 for a code without a
    // product.
    std::map<std::int64_t, std::int64_t> referencias_;
    std::map<std::int64_t, PrecosDaFamilia> familias_;  // by reference code
    // The last prices noted for each code: a later write of the same code
    // in the same transaction leaves only its own.
    std::map<std::int64_t, std::array<double, 6>> pendentes_;
    PrecosDaFamilia semFamilia_;
};

// A run over the working list, on one worksheet.
class Execucao {
  public:
    Execucao(TFormPrincipal& f, batch::AmbienteLote& ambiente) : f_(f), amb_(ambiente) {}

    void Executar();

  private:
    // The batch window (again, after a dry run, with the same list and
    // options); false when the run ends there.
    bool AbrirJanela(bool deNovo);
    // The question and the store check, then the run's modes on; false
    // when the run ends there.
    bool Iniciar();
    // Every row tried and undone in a transaction that is rolled back; the report of
    // what would change.
    void Simular();
    void Relatar(const std::vector<Simulado>& simulados);
    // The row's writes, in `tx`, and its mark.
    void Linha(ItemLote& item, std::size_t i, db::Transaction& tx);
    // Whether the row is done; nothing when it keeps the mark it has.
    std::optional<bool> Calcular(ItemLote& item, std::size_t i, db::Transaction& tx);
    bool SoPrecos(ItemLote& item, std::size_t i, db::Transaction& tx);
    // The new prices of a product, or, for a row the dry run works out
    // itself, their write noted; the rows changed.
    std::int64_t GravarPrecos(std::int64_t codigo, const std::array<double, 6>& precos,
                              db::Transaction& tx);
    // Whether the dry run works the row out without running its statements:
    // no load and save, and nothing to write but the new prices.
    bool SoPrecosNaSimulacao(const ItemLote& item) const;
    void EntrarNaTabela(const ItemLote& item, db::Transaction& tx);
    void Encerrar(std::optional<std::size_t> falhou);
    // The run ends before its loop: the modes off, focus on the code.
    void Desistir();
    std::string Andamento(std::size_t i) const {
        return " registro " + std::to_string(i) + "/" + std::to_string(lista_.size());
    }

    TFormPrincipal& f_;
    batch::AmbienteLote& amb_;
    std::string loja_;
    std::vector<ItemLote> lista_;
    Opcoes op_;
    bool simular_ = false;
    // After a dry run: the list and options it tried and what it found,
    // which "Executar" applies only where it still holds.
    std::vector<ItemLote> listaSimulada_;
    Opcoes opcoesSimuladas_;
    std::vector<Simulado> previa_;
    // While the dry run works out a row of its own.
    FamiliasSimuladas* familias_ = nullptr;
};

std::string chaveDaLoja(const TFormPrincipal& f) {
    // The store as the store directory spells it (DORNAÇA is DORNACA).
    const regras::Loja* loja = regras::lojaDaLista(f.LojaAtual());
    return loja != nullptr ? std::string(loja->chaveDiretorio) : f.LojaAtual();
}

void Execucao::Desistir() {
    f_.LoteEmExecucao = false;
    f_.ArquivoLote.clear();
    f_.focar("eCodigo");
}

bool Execucao::AbrirJanela(bool deNovo) {
    // 1.
    f_.LoteEmExecucao = true;
    f_.PararLotePedido = false;
    // 2.
    loja_ = chaveDaLoja(f_);
    {
        batch::TFrmLote lote(amb_);
        lote.DefinirLoja(loja_);
        lote.DefinirLojaAtual(f_.LojaAtual());
        // Failures go to the worksheet's error reporter.
        lote.definirTratadorDeErro([this](const std::exception_ptr& erro) {
            f_.protegido([&erro] { std::rethrow_exception(erro); });
        });
        if (deNovo) {
            // The list and options the dry run tried, ready for "Executar".
            lote.DefinirLista(listaSimulada_);
            lote.ListaComPrecos = op_.ListaComPrecos;
            lote.OcultarColunas(op_.ListaComPrecos);
            lote.habilitar("eNaoCalcular", op_.ListaComPrecos);
            lote.marcar("eNaoCalcular", op_.NaoCalcular);
            lote.marcar("eSalvarPrecos", op_.GuardarPrecoAnterior);
            lote.marcar("eLucroNegativo", op_.PermitirLucroNegativo);
            lote.marcar("eMaiorValor", op_.MaiorValorP3P4);
            lote.habilitar("btExecutar", true);
        }
        amb_.dialogos.exibirModal(lote);
        // 3.
        lista_ = lote.csDados;
        op_.ListaComPrecos = lote.ListaComPrecos;
        op_.NaoCalcular = lote.NaoCalcular();
        op_.GuardarPrecoAnterior = lote.GuardarPrecoAnterior();
        op_.PermitirLucroNegativo = lote.PermitirLucroNegativo();
        op_.MaiorValorP3P4 = lote.MaiorValorP3P4();
        f_.ArquivoLote = UltimaPlanilha();
        simular_ = lote.SimularLote;
        // 4.
        if (lista_.empty() || (!lote.ExecutarLote && !simular_)) {
            Desistir();
            return false;
        }
    }
    // What was tried holds only for the very list and options tried.
    if (lista_ != listaSimulada_ || !(op_ == opcoesSimuladas_)) {
        previa_.clear();
    }
    return true;
}

bool Execucao::Iniciar() {
    // 5. A dry run writes nothing: nothing to confirm.
    if (!simular_) {
        const std::string n = std::to_string(lista_.size());
        const std::string pergunta =
            op_.NaoCalcular ? "Deseja apena atualizar os preços de todos os " + n + " itens?"
                            : "Deseja calcular todos os " + n + " itens?";
        if (!amb_.dialogos.perguntar("Confirmação", pergunta, false)) {
            Desistir();
            return false;
        }
    }
    // 6.
    if (lista_.front().texto(C::Empresa) != loja_) {
        amb_.dialogos.mensagem(f_.titulo(), "Cálculo não realizado.");
        Desistir();
        return false;
    }
    // 7.
    f_.marcar("eRodape", false);
    f_.MarcaLote = true;
    f_.definirProgresso("eProgressBar", 0, static_cast<int>(lista_.size()));
    f_.mostrar("eProgressBar", true);
    f_.habilitar("btPararLote", true);
    f_.mostrar("btPararLote", true);
    return true;
}

void Execucao::EntrarNaTabela(const ItemLote& item, db::Transaction& tx) {
    const std::int64_t codigo = item.inteiro(C::Codigo);
    const std::int64_t codRef = item.inteiro(C::CodRef);
    schema::lote::entrarNaTabela(f_.ambiente().AIBZMV, codigo, codRef,
                                 regras::PromocaoDoLote(codigo, codRef), &tx);
}

void Execucao::Linha(ItemLote& item, std::size_t i, db::Transaction& tx) {
    db::Connection& conexao = f_.ambiente().AIBZMV;
    // The worksheet's load and save, which read and write without a
    // transaction of their own, work in the row's: the load sees what the
    // row wrote before it (a normal code's quantity comes back as its
    // maximum sale quantity), and nothing of the row commits on its own.
    const db::TransactionScope naLinha(conexao, tx);
    const std::int64_t codigo = item.inteiro(C::Codigo);
    // 1.
    f_.definirProgresso("eProgressBar", static_cast<int>(i), static_cast<int>(lista_.size()));
    bool feito = false;
    const EscritasDaLinha e = escritasDa(item);
    // 2.
    if (e.gravaFlags) {
        f_.GravarFlagsLote(codigo, e.flags, e.abc, &tx);
        feito = true;
    }
    // 3.
    if (e.gravaCompras) {
        f_.GravarComprasLote(codigo, e.compras, e.obs, &tx);
        feito = true;
    }
    // 4.
    if (e.origem) {
        f_.AtualizarOrigem(codigo, item.inteiro(C::Origem), &tx);
    }
    // 5, 6.
    if (e.remover) {
        schema::promocoes::removerDaTabela(conexao, codigo, &tx);
    }
    if (e.entrar) {
        EntrarNaTabela(item, tx);
    }
    // 7.
    if (e.quantidade > 0) {
        schema::promocoes::atualizarQuantidades(
            conexao, codigo, {e.quantidade, e.quantidade, e.quantidade, e.quantidade}, &tx);
    }
    // 8, 9.
    if (op_.ListaComPrecos && !op_.NaoCalcular) {
        const std::optional<bool> calculado = Calcular(item, i, tx);
        if (!calculado) {
            return;
        }
        feito = *calculado;
    } else if (op_.ListaComPrecos) {
        feito = SoPrecos(item, i, tx);
    }
    // 10.
    item.definirTexto(C::Calculado, feito ? kSim : kNao);
}

// Calculation mode: the worksheet loads, calculates and saves the code as a
// clerk would.
std::optional<bool> Execucao::Calcular(ItemLote& item, std::size_t i, db::Transaction& tx) {
    const std::int64_t codigo = item.inteiro(C::Codigo);
    const bool regraCalculo = item.inteiro(C::RegraPrecoCalculo) == 0;
    // 1.
    if (item.texto(C::Calculado) == kNao) {
        return std::nullopt;
    }
    // 2.
    const std::string andamento = "Calculando o código " + std::to_string(codigo) + Andamento(i);
    f_.definirTexto("Label8", andamento);
    amb_.dialogos.status(andamento);
    // 3.
    const double p1 = item.real(C::NovoPreco1);
    if (!(p1 > 0)) {
        return false;
    }
    // 4. Loading and the first calculation run on these moves.
    f_.definirTexto("eCodigo", std::to_string(codigo));
    for (std::string_view campo : {"eCodigo", "eData", "eDataEntrada", "eNF", "ePedido"}) {
        f_.focar(campo);
    }
    // A code the worksheet could not load (its message was shown) has no
    // calculation to set prices on or to save.
    if (!f_.CargaCompleta) {
        return false;
    }
    // 5.
    const std::string quantidade = item.texto(C::Quantidade);
    if (!quantidade.empty()) {
        if (const AreaTabela* area = areaDoCodigo(codigo); area != nullptr) {
            for (std::string_view campo : area->quantidades) {
                if (!campo.empty()) {
                    f_.definirTexto(campo, quantidade);
                }
            }
        }
    }
    // 6.
    f_.focar("VlCalculado1");
    f_.escrever("VlCalculado1", p1);
    // 7 to 9.
    const auto preco = [&](std::string_view campo, std::size_t k) {
        f_.focar(campo);
        if (regraCalculo) {
            return;
        }
        const double novo = item.real(C::NovoPreco1 + k);
        const double atual = item.real(C::Preco1 + k);
        if (novo > 0) {
            f_.escrever(campo, novo);
        } else if (novo == 0) {
            f_.escrever(campo, atual);
        }
        if (k >= 2 && op_.MaiorValorP3P4 && novo > 0 && novo < atual) {
            f_.escrever(campo, atual);
        }
    };
    preco("VlCalculado2", 1);
    preco("VlCalculado3", 2);
    preco("VlCalculado4", 3);
    // 10.
    f_.focar("VlBalcao5");
    if (!regraCalculo) {
        const double novo = item.real(C::NovoPreco5);
        if (novo > 0) {
            f_.escrever("VlBalcao5", novo);
        } else if (novo == 0) {
            f_.escrever("VlBalcao5", f_.ler("VlCalculado4"));
        }
    }
    // 11.
    f_.focar("VlBalcao6");
    if (!regraCalculo) {
        const double novo = item.real(C::NovoPreco6);
        if (novo > 0) {
            f_.escrever("VlBalcao6", novo);
        } else if (novo == 0) {
            f_.escrever("VlBalcao6", f_.ler("VlBalcao5") * (f_.LojaGrupoRD() ? 1.1 : 1.05));
        }
    }
    // 12.
    item.definirReal(C::Lucro, f_.ler("eLucro"));
    item.definirReal(C::CustoSaida, f_.ler("eCusto"));
    bool feito = true;
    // 13.
    if (item.texto(C::Tabela) == "S") {
        EntrarNaTabela(item, tx);
    }
    // 14.
    if ((op_.PermitirLucroNegativo || f_.ler("eLucro") > 0) && p1 > 0) {
        if (op_.GuardarPrecoAnterior && codigo == item.inteiro(C::CodRef)) {
            f_.SalvarPrecoAnterior(codigo, &tx);
        }
        f_.habilitar("btGravar", true);
        f_.GravarCalculo(&tx);
    } else {
        feito = false;
    }
    return feito;
}

// Price-only mode: the new prices go straight into the product. True when
// prices were written.
bool Execucao::SoPrecos(ItemLote& item, std::size_t i, db::Transaction& tx) {
    const std::int64_t codigo = item.inteiro(C::Codigo);
    const bool regraCalculo = item.inteiro(C::RegraPrecoCalculo) == 0;
    // 1.
    if (op_.GuardarPrecoAnterior && codigo == item.inteiro(C::CodRef)) {
        f_.SalvarPrecoAnterior(codigo, &tx);
    }
    // 2.
    const std::string andamento =
        "Definindo preços para o código " + std::to_string(codigo) + Andamento(i);
    f_.definirTexto("Label8", andamento);
    amb_.dialogos.status(andamento);
    // 3 to 5. No price is made up: a code outside every range, or a row
    // missing a price, writes none.
    std::optional<regras::SeisPrecos> precos;
    if (regraCalculo) {
        precos = regras::PrecosDerivadosLote(codigo, item.real(C::NovoPreco1), f_.LojaGrupoRD());
    } else {
        regras::SeisPrecos novos{};
        regras::SeisPrecos atuais{};
        for (std::size_t k = 0; k < 6; ++k) {
            novos[k] = item.real(C::NovoPreco1 + k);
            atuais[k] = item.real(C::Preco1 + k);
        }
        precos = regras::PrecosIndividuaisLote(novos, atuais);
    }
    // A code without a product changes no row: nothing was written.
    const bool escritos = precos && GravarPrecos(codigo, *precos, tx) > 0;
    // 6.
    if (escritos && item.texto(C::Tabela) == "S") {
        EntrarNaTabela(item, tx);
    }
    return escritos;
}

std::int64_t Execucao::GravarPrecos(std::int64_t codigo, const std::array<double, 6>& precos,
                                    db::Transaction& tx) {
    db::Connection& conexao = f_.ambiente().AIBZMV;
    if (familias_ != nullptr) {
        return familias_->gravarPrecos(conexao, codigo, precos, tx);
    }
    return schema::lote::gravarPrecos(conexao, codigo, precos, &tx);
}

bool Execucao::SoPrecosNaSimulacao(const ItemLote& item) const {
    if (op_.ListaComPrecos && !op_.NaoCalcular) {
        return false;
    }
    const std::int64_t codigo = item.inteiro(C::Codigo);
    // The entry into the promotion table after the prices, and the
    // previous prices, are writes of their own.
    return !escritasDa(item).alguma() && item.texto(C::Tabela) != "S" &&
           !(op_.ListaComPrecos && op_.GuardarPrecoAnterior && codigo == item.inteiro(C::CodRef));
}

void Execucao::Encerrar(std::optional<std::size_t> falhou) {
    forms::Dialogos& dialogos = amb_.dialogos;
    // 1.
    f_.mostrar("eProgressBar", false);
    f_.mostrar("btPararLote", false);
    dialogos.bipe(forms::Som::Erro);
    f_.definirTexto("Label8", "");
    f_.LoteEmExecucao = false;
    // 2.
    const std::filesystem::path arquivo = amb_.pastaLista / batch::kArquivoLista;
    bool gravada = true;
    try {
        batch::GravarLista(arquivo, lista_);
    } catch (const std::exception& e) {
        gravada = false;
        dialogos.erro(f_.titulo(), e.what());
    }
    // 3.
    {
        batch::TFrmLote resultados(amb_);
        resultados.DefinirLoja(loja_);
        resultados.DefinirLojaAtual(f_.LojaAtual());
        resultados.definirTratadorDeErro([this](const std::exception_ptr& erro) {
            f_.protegido([&erro] { std::rethrow_exception(erro); });
        });
        resultados.OcultarColunas(op_.ListaComPrecos);
        resultados.ListaComPrecos = op_.ListaComPrecos;
        if (!gravada || !resultados.CarregarLista(arquivo)) {
            resultados.DefinirLista(lista_);
        }
        resultados.habilitar("btExecutar", false);
        // The run is over: there is nothing left to try.
        resultados.habilitar("btSimular", false);
        // The row the run stopped at is the current one.
        if (falhou) {
            resultados.moverCursor(*falhou);
        }
        dialogos.exibirModal(resultados);
    }
    // 4.
    f_.habilitar("btGravar", false);
    f_.habilitar("btCalcular", false);
    f_.MarcaLote = false;
    f_.ArquivoLote.clear();
    f_.marcar("eRodape", true);
    f_.focar("eCodigo");
}

void Execucao::Simular() {
    std::vector<Simulado> simulados;
    std::exception_ptr erro;
    {
        const forms::Formulario::Ocupado ocupado(f_);
        // One transaction for the whole list, never committed. Each row's
        // writes stay in it, so a later row of the same family, or one that
        // reads what an earlier row wrote, sees them as it would in the run,
        // where every row before it is committed.
        FamiliasSimuladas familias;
        try {
            db::Connection& conexao = f_.ambiente().AIBZMV;
            db::Transaction tx = conexao.begin();
            for (std::size_t i = 0; i < lista_.size(); ++i) {
                ItemLote linha = lista_[i];
                const std::int64_t codigo = linha.inteiro(C::Codigo);
                Simulado s;
                if (SoPrecosNaSimulacao(linha)) {
                    // The families of this row and of the rows like it after
                    // it, read together.
                    if (!familias.conhecido(codigo)) {
                        std::vector<std::int64_t> proximos;
                        for (std::size_t j = i;
                             j < lista_.size() && SoPrecosNaSimulacao(lista_[j]) &&
                             proximos.size() < schema::lote::kCodigosPorLeitura;
                             ++j) {
                            const std::int64_t c = lista_[j].inteiro(C::Codigo);
                            if (!familias.conhecido(c) &&
                                std::find(proximos.begin(), proximos.end(), c) == proximos.end()) {
                                proximos.push_back(c);
                            }
                        }
                        familias.conhecer(conexao, proximos, tx);
                    }
                    s.antes = familias.familia(conexao, codigo, tx);
                    familias_ = &familias;
                    Linha(linha, i + 1, tx);
                    familias_ = nullptr;
                    s.depois = familias.familia(conexao, codigo, tx);
                } else {
                    familias.gravarPendentes(conexao, tx);
                    s.antes = lerFamilia(conexao, codigo, tx);
                    Linha(linha, i + 1, tx);
                    s.depois = lerFamilia(conexao, codigo, tx);
                }
                s.marca = linha.texto(C::Calculado);
                simulados.push_back(std::move(s));
                if (f_.PararLotePedido) {
                    break;
                }
            }
            familias.gravarPendentes(conexao, tx);
            tx.rollback();
        } catch (...) {
            familias_ = nullptr;
            erro = std::current_exception();
        }
    }
    f_.mostrar("eProgressBar", false);
    f_.mostrar("btPararLote", false);
    f_.definirTexto("Label8", "");
    f_.LoteEmExecucao = false;
    f_.MarcaLote = false;
    f_.habilitar("btGravar", false);
    f_.habilitar("btCalcular", false);
    f_.marcar("eRodape", true);
    if (erro) {
        f_.protegido([&erro] { std::rethrow_exception(erro); });
        previa_.clear();
        listaSimulada_ = lista_;
        return;
    }
    Relatar(simulados);
    listaSimulada_ = lista_;
    opcoesSimuladas_ = op_;
    previa_ = simulados.size() == lista_.size() ? std::move(simulados) : std::vector<Simulado>{};
}

void Execucao::Relatar(const std::vector<Simulado>& simulados) {
    std::string texto;
    std::size_t mudariam = 0;
    std::size_t abaixo = 0;
    for (std::size_t i = 0; i < simulados.size(); ++i) {
        const Simulado& s = simulados[i];
        const ItemLote& item = lista_[i];
        const double minimo = item.real(C::PrecoMinimo);
        const double minimo2 = item.real(C::PrecoMinimo2);
        bool muda = false;
        bool abaixoDoMinimo = false;
        texto += "Registro " + std::to_string(i + 1) + "/" + std::to_string(lista_.size()) +
                 ", código " + std::to_string(item.inteiro(C::Codigo)) + ": " +
                 (s.marca.empty() ? std::string("-") : s.marca);
        std::string pedidos;
        for (std::size_t k = 0; k < 6; ++k) {
            pedidos += (k == 0 ? " " : " / ") + preco(item.real(C::NovoPreco1 + k));
        }
        texto += "; pedidos" + pedidos + "\r\n";
        for (const PrecosDoCodigo& depois : s.depois) {
            const auto it =
                std::find_if(s.antes.begin(), s.antes.end(),
                             [&](const PrecosDoCodigo& a) { return a.codigo == depois.codigo; });
            const PrecosDoCodigo antes = it != s.antes.end() ? *it : PrecosDoCodigo{};
            if (antes == depois) {
                continue;
            }
            muda = true;
            std::string linha = "  " + std::string(regras::TabelaDoCodigo(depois.codigo)) + " " +
                                std::to_string(depois.codigo) + ":";
            for (std::size_t k = 0; k < 6; ++k) {
                linha += (k == 0 ? " " : " / ") + preco(antes.precos[k]) + " > " +
                         preco(depois.precos[k]);
                const double m = k == 0 ? minimo : minimo2;
                if (m > 0 && depois.precos[k] < m) {
                    abaixoDoMinimo = true;
                    linha += " (abaixo do mínimo " + preco(m) + ")";
                }
            }
            const double p1 = depois.precos[0];
            linha +=
                "; custo " + preco(depois.custo) + "; margem " +
                (p1 == 0 ? std::string("-")
                         : base::formatarNumero(
                               base::arredondarMeioPar(regras::MargemDoPreco(depois.custo, p1), 2),
                               "0.00") +
                               "%");
            texto += linha + "\r\n";
        }
        mudariam += muda ? 1 : 0;
        abaixo += abaixoDoMinimo ? 1 : 0;
    }
    const std::string resumo = std::to_string(mudariam) + " de " + std::to_string(lista_.size()) +
                               " registros mudariam de preço; " + std::to_string(abaixo) +
                               " ficariam abaixo do preço mínimo. Nada foi gravado.";
    const std::filesystem::path arquivo = amb_.pastaLista / kArquivoSimulacao;
    std::error_code semPasta;
    std::filesystem::create_directories(amb_.pastaLista, semPasta);
    std::ofstream out(arquivo, std::ios::binary | std::ios::trunc);
    const std::string bytes = base::paraWin1252(resumo + "\r\n\r\n" + texto);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    std::string mostrado = resumo + "\r\n\r\n";
    // The whole report when it is short; its file otherwise.
    if (std::count(texto.begin(), texto.end(), '\n') <= kLinhasNaTela) {
        mostrado += texto;
    }
    if (out) {
        mostrado += "O relatório foi gravado em " + arquivo.string();
    }
    amb_.dialogos.informacao("Simulação do lote", mostrado);
}

void Execucao::Executar() {
    bool deNovo = false;
    for (;;) {
        if (!AbrirJanela(deNovo) || !Iniciar()) {
            return;
        }
        if (!simular_) {
            break;
        }
        Simular();
        deNovo = true;
    }
    std::optional<std::size_t> falhou;
    std::exception_ptr erro;
    bool confirmando = false;
    bool incerto = false;
    std::size_t diferentes = 0;
    {
        // The worksheet takes no input while the run works it.
        const forms::Formulario::Ocupado ocupado(f_);
        for (std::size_t i = 0; i < lista_.size(); ++i) {
            ItemLote& item = lista_[i];
            try {
                // The row's copy changes only once its writes are committed.
                ItemLote linha = item;
                db::Connection& conexao = f_.ambiente().AIBZMV;
                db::Transaction tx = conexao.begin();
                const std::int64_t codigo = linha.inteiro(C::Codigo);
                PrecosDaFamilia antes;
                if (!previa_.empty()) {
                    antes = lerFamilia(conexao, codigo, tx);
                }
                Linha(linha, i + 1, tx);
                // After a dry run, a row is applied only as it was shown:
                // the same codes changed to the same prices and costs.
                if (!previa_.empty() && mudancas(antes, lerFamilia(conexao, codigo, tx)) !=
                                            mudancas(previa_[i].antes, previa_[i].depois)) {
                    tx.rollback();
                    item.definirTexto(C::Calculado, kNao);
                    ++diferentes;
                } else {
                    confirmando = true;
                    tx.commit();
                    confirmando = false;
                    item = std::move(linha);
                }
            } catch (...) {
                // The transaction rolled back: nothing of this row stays;
                // unless the connection died on the commit, which the
                // server may have carried out before it went.
                erro = std::current_exception();
                incerto = confirmando && conexaoPerdida(erro);
                falhou = i;
                item.definirTexto(C::Calculado, kNao);
                break;
            }
            if (f_.PararLotePedido) {
                break;
            }
        }
    }
    if (erro) {
        f_.protegido([&erro] { std::rethrow_exception(erro); });
        const ItemLote& item = lista_[*falhou];
        const std::string parou = "O lote parou no código " +
                                  std::to_string(item.inteiro(C::Codigo)) + Andamento(*falhou + 1);
        amb_.dialogos.mensagem(f_.titulo(),
                               parou + std::string(incerto ? kParadaIncerta : kParadaSemGravar));
    }
    if (diferentes > 0) {
        amb_.dialogos.mensagem(f_.titulo(),
                               std::to_string(diferentes) +
                                   " registro(s) não foram gravados: o resultado não era mais o "
                                   "da simulação.");
    }
    Encerrar(falhou);
}

}  // namespace

void TFormPrincipal::PararLote() {
    if (LoteEmExecucao) {
        PararLotePedido = true;
    }
}

void LigarLote(TFormPrincipal& planilha) {
    planilha.eventos("Button5").clique = [&planilha] { AbrirLote(planilha); };
}

void AbrirLote(TFormPrincipal& planilha) {
    Ambiente& amb = planilha.ambiente();
    batch::PlanilhasEmArquivo planilhas;
    batch::AmbienteLote ambiente{
        amb.AIBZMV,
        amb.dialogos,
        planilhas,
        amb.pastaConfig,
        amb.pastaLista.empty() ? base::pastaPessoal() / "ListaCalculo" : amb.pastaLista,
        UltimaPlanilha(),
        amb.abrirNoAplicativo};
    Execucao(planilha, ambiente).Executar();
}

}  // namespace zmv::worksheet
