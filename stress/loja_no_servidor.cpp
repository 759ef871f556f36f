/*
 * Builds store, headquarters and support databases with known product families, reads the store
 * back as comparable text, and drives a worksheet through simulated clerk input. LojaDeTeste fills
 * the store, retrato turns its rows into lines, and diferenca finds where two such readings part.
 * An Estacao works from the Bancos that LojaDeTeste hands out: it must be opened with abrir before
 * carregar, gravar or lote. Errors that reach the worksheet's handler are collected in erros_, so
 * a step that returns true may still have failed and callers look at both.
 */
#include "stress/loja_no_servidor.h"

#include <fmt/format.h>

#include <exception>
#include <fstream>
#include <iterator>
#include <string_view>
#include <variant>

#include "base/ini.h"
#include "batch/TFrmLote.h"
#include "batch/arquivo_lista.h"
#include "plugin/errorlog.h"
#include "schema/carga.h"
#include "schema/esquema.h"
#include "schema/tests/conferencia.h"
#include "stores/permissoes.h"
#include "worksheet/lote.h"
#include "worksheet/tests/linhas_de_teste.h"

namespace zmv::stress {
namespace {

using worksheet::testing::linha;
using worksheet::testing::produtoComPrecos;
using worksheet::testing::t;

// Strings are quoted so that the text 'null' and a database null give different lines, and an
// empty string or trailing spaces stay visible in a failure message. The last branch takes the
// alternative not named above, a time of day.
std::string comoTexto(const db::Value& v) {
    return std::visit(
        [](const auto& x) -> std::string {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, db::Null>) {
                return "null";
            } else if constexpr (std::is_same_v<T, std::int64_t> || std::is_same_v<T, double>) {
                return fmt::format("{}", x);
            } else if constexpr (std::is_same_v<T, std::string>) {
                return "'" + x + "'";
            } else if constexpr (std::is_same_v<T, base::Date>) {
                return fmt::format("{}-{}-{}", x.ano, x.mes, x.dia);
            } else if constexpr (std::is_same_v<T, base::DateTime>) {
                return fmt::format("{}-{}-{} {}:{}:{}.{}", x.data.ano, x.data.mes, x.data.dia,
                                   x.hora.hora, x.hora.minuto, x.hora.segundo,
                                   x.hora.decimilesimos);
            } else {
                return fmt::format("{}:{}:{}.{}", x.hora, x.minuto, x.segundo, x.decimilesimos);
            }
        },
        v);
}

// The columns of a calculation record that hold the moment of the save.
bool momentoDoCalculo(schema::testing::TabelaConferida t, std::string_view coluna) {
    // Other tables keep their columns of the same name: the Data of a previous price, for one, is
    // still compared.
    if (t != schema::testing::TabelaConferida::Calculo) {
        return false;
    }
    std::string c(coluna);
    for (char& ch : c) {
        // The cast to unsigned char is needed because toupper is undefined for negative char
        // values, which accented letters can give.
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    }
    return c == "DATA" || c == "HORA";
}

}  // namespace

// Callers index the result, so its order matters: 1000102 leaves 102, which gives 5000102 at index
// 1, 7000102 at index 3 and 9000102 at index 5.
std::array<std::int64_t, 6> familiaDe(std::int64_t referencia) {
    const std::int64_t final = referencia - 1'000'000;
    return {referencia,        5'000'000 + final, 6'000'000 + final,
            7'000'000 + final, 8'000'000 + final, 9'000'000 + final};
}

LojaDeTeste::LojaDeTeste(std::vector<std::int64_t> referencias)
    : referencias_(std::move(referencias)) {
    schema::criarEsquemaLoja(*loja_.connect());
    schema::criarEsquemaLoja(*sede_.connect());
    auto suporte = suporte_.connect();
    schema::criarEsquemaSuporte(*suporte);
    // The two permissions get IDs 1 and 2, each with the store's login as VALOR; bancos hands out
    // that same login, so the grant and the worksheet's user match.
    std::int64_t id = 1;
    for (const std::string_view nome :
         {stores::kPermissaoCalculo, stores::kPermissaoCalculo50000}) {
        suporte->execute(
            schema::carga::kInserirPropriedade,
            {{"ID", id++}, {"NOME", std::string(nome)}, {"VALOR", loja_.credentials().user}});
    }
    restaurar();
}

// Gives the same rows on every call, which lets a reading taken after one refill be compared with
// a reading taken after another.
void LojaDeTeste::restaurar() const {
    auto c = loja_.connect();
    for (const auto tabela : schema::testing::kTabelasConferidas) {
        schema::testing::esvaziar(*c, tabela);
    }
    double primeiro = 30;
    for (const std::int64_t referencia : referencias_) {
        // Prices fall by 1 within a family and start 10 higher for the next: 30 to 25 for the
        // first reference, 40 to 35 for the second. Six codes fit in a step of ten, so no two
        // codes share a price.
        double preco = primeiro;
        for (const std::int64_t codigo : familiaDe(referencia)) {
            c->execute(schema::carga::kInserirProduto,
                       produtoComPrecos(codigo, preco, {{"Codigo_Referencia", referencia}}));
            // The history of prices, which a save from the worksheet leaves
            // as it is.
            c->execute(schema::carga::kInserirPrecoAnterior,
                       linha(schema::carga::kInserirPrecoAnterior,
                             {{"codigo_promocional", codigo},
                              {"produto", referencia},
                              {"Data", db::Value{base::Date{2025, 11, 3}}},
                              {"preco1", preco - 2},
                              {"preco2", preco - 1}}));
            preco -= 1;
        }
        const auto familia = familiaDe(referencia);
        // Only the 90 000 and 70 000 variants get an entry in Tabela, with the table's code as
        // text; the other four codes start without one.
        c->execute(schema::carga::kInserirTabela,
                   linha(schema::carga::kInserirTabela,
                         {{"Codigo", familia[5]}, {"Promocao", t("90000")}}));
        c->execute(schema::carga::kInserirTabela,
                   linha(schema::carga::kInserirTabela,
                         {{"Codigo", familia[3]}, {"Promocao", t("70000")}}));
        primeiro += 10;
    }
}

// Reads over a connection of its own, so it sees what was committed and not what a worksheet still
// holds in an open transaction. Lines are later compared by position, so the result depends on
// linhasDe returning rows in a steady order.
Retrato LojaDeTeste::retrato() const {
    auto c = loja_.connect();
    Retrato r;
    for (const auto tabela : schema::testing::kTabelasConferidas) {
        for (const db::Row& linhaLida : schema::testing::linhasDe(*c, tabela)) {
            std::string s(schema::testing::nomeDe(tabela));
            s += ":";
            const auto& nomes = linhaLida.columns().names();
            for (std::size_t i = 0; i < nomes.size(); ++i) {
                if (momentoDoCalculo(tabela, nomes[i])) {
                    continue;
                }
                s += " " + nomes[i] + "=" + comoTexto(linhaLida.values()[i]);
            }
            r.push_back(std::move(s));
        }
    }
    return r;
}

Bancos LojaDeTeste::bancos() const {
    return {loja_.connectionString(), sede_.connectionString(), suporte_.connectionString(),
            loja_.credentials()};
}

void configurar(const Bancos& bancos, const std::filesystem::path& pasta) {
    base::IniFile ini;
    ini.escrever("DB", "VARDIN", bancos.sede);
    ini.escrever("DB", "SOVEL", bancos.loja);
    ini.escrever("DB", "SUPORTE", bancos.suporte);
    ini.salvar(pasta / "dbconfig.ini");
}

// Walks to the longer of the two lengths so that a missing or extra row at the end counts too:
// three equal lines against four report "linha 4" with "(nenhuma linha)" as the actual one.
std::string diferenca(const Retrato& atual, const Retrato& esperado) {
    for (std::size_t i = 0; i < std::max(atual.size(), esperado.size()); ++i) {
        const std::string a = i < atual.size() ? atual[i] : "(nenhuma linha)";
        const std::string e = i < esperado.size() ? esperado[i] : "(nenhuma linha)";
        if (a != e) {
            return fmt::format("linha {}:\n  atual:    {}\n  esperado: {}", i + 1, a, e);
        }
    }
    return {};
}

Estacao::Estacao(Bancos bancos, db::FirebirdSettings ajustes)
    : bancos_(std::move(bancos)), real_(ajustes) {
    configurar(bancos_, pasta_.path());
}

void Estacao::abrir() {
    // Installed before Criar and Abrir so that it is already in place for whatever they report.
    // The text is recorded first, then the module's own reporter runs with the same exception.
    f_.definirTratadorDeErro([this](const std::exception_ptr& e) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& ex) {
            erros_.emplace_back(ex.what());
        } catch (...) {
            // Something that is not a std::exception still adds an entry, because callers count
            // errors by the size of erros_.
            erros_.emplace_back("?");
        }
        plugin::ReportarErro(e, conexao_, f_.nomeDoFoco(), f_.titulo(), pasta_.path(), dialogos_);
    });
    f_.Criar();
    f_.Abrir("Cálculo de Preços", bancos_.loja, bancos_.credenciais.user,
             bancos_.credenciais.password);
    f_.protegido([this] { f_.Ativar(); });
    f_.marcar("chPrecoPadrao", false, false);
    f_.marcar("ePrecoMinimo", true, false);
}

// The chain stops at the first refused step. True means only that the input was accepted; whether
// the product loaded shows in erros() and in the worksheet's state.
bool Estacao::carregar(std::int64_t codigo, const std::string& preco) {
    using forms::Tecla;
    if (f_.LojaAtual() != "SOVEL" && !f_.usuarioEscolhe("eLojas", "SOVEL")) {
        return false;
    }
    return f_.usuarioFoca("eCodigo") && f_.usuarioDigita(std::to_string(codigo)) &&
           f_.usuarioTecla(Tecla::de(Tecla::Codigo::Enter)) && f_.usuarioFoca("VlCalculado1") &&
           f_.usuarioDigita(preco) && f_.usuarioTecla(Tecla::de(Tecla::Codigo::Enter));
}

bool Estacao::recarregar() {
    using forms::Tecla;
    // Copied before the field is focused and typed into, since the same field supplies the text.
    const std::string codigo = f_.c("eCodigo").texto;
    return f_.usuarioFoca("eCodigo") && f_.usuarioDigita(codigo) &&
           f_.usuarioTecla(Tecla::de(Tecla::Codigo::Enter));
}

bool Estacao::gravar() {
    return f_.usuarioTecla(forms::Tecla::de(forms::Tecla::Codigo::F5));
}

// Scripts the windows in advance, because AbrirLote returns only after they have been shown. A
// real run shows two, the list and the results; a dry run shows the list twice, plus the results
// when depoisDaSimulacao leads to "Executar". If SOVEL cannot be picked, the result comes back
// with janelas at 0.
ResultadoDoLote Estacao::lote(const PedidoDeLote& pedido) {
    ResultadoDoLote r;
    if (f_.LojaAtual() != "SOVEL" && !f_.usuarioEscolhe("eLojas", "SOVEL")) {
        return r;
    }
    // The code field emptied and Enter, as a clerk starts over: a run keeps
    // the entry ICMS default the last load left (6 after a load by hand), so
    // every run starts from the one the undisturbed reference had.
    if (f_.usuarioFoca("eCodigo") && f_.usuarioDigita("")) {
        static_cast<void>(f_.usuarioTecla(forms::Tecla::de(forms::Tecla::Codigo::Backspace)));
        static_cast<void>(f_.usuarioTecla(forms::Tecla::de(forms::Tecla::Codigo::Enter)));
    }
    // The Yes must be queued before the question comes up. A dry run queues it only later, just
    // before its "Executar" click.
    if (!pedido.simular) {
        dialogos_.respostas.push_back(true);
    }
    dialogos_.aoExibirModal = [&](forms::Formulario& form) {
        auto& janela = dynamic_cast<batch::TFrmLote&>(form);
        // The test sees the count before the increment, so further down a value of 2 means the
        // second window.
        if (r.janelas++ == 0) {
            janela.csDados = pedido.itens;
            janela.ListaComPrecos = true;
            janela.marcar("eNaoCalcular", pedido.naoCalcular);
            janela.marcar("eSalvarPrecos", pedido.guardarPrecoAnterior);
            janela.marcar("eLucroNegativo", pedido.lucroNegativo);
            const char* botao = pedido.simular ? "btSimular" : "btExecutar";
            janela.habilitar(botao, true);
            static_cast<void>(janela.usuarioClica(botao));
            return;
        }
        // The window that comes back after a dry run: closed, or, after
        // `depoisDaSimulacao`, "Executar".
        if (pedido.simular && r.janelas == 2) {
            if (pedido.depoisDaSimulacao) {
                pedido.depoisDaSimulacao();
                dialogos_.respostas.push_back(true);
                static_cast<void>(janela.usuarioClica("btExecutar"));
            }
            return;
        }
        // The results window.
        r.resultados = janela.csDados;
        r.cursor = janela.cursor();
    };
    f_.protegido([this] { worksheet::AbrirLote(f_); });
    // The callback refers to locals of this call and must not outlive it. Clearing the answers
    // keeps a Yes left by a run that stopped before its question from answering the next one.
    dialogos_.aoExibirModal = nullptr;
    dialogos_.respostas.clear();
    return r;
}

// The folder name must stay the same as the one given to ambiente_ in the header.
std::filesystem::path Estacao::arquivoDaLista() const {
    return pasta_.path() / "ListaCalculo" / batch::kArquivoLista;
}

// Covers the station's whole life, not the last run, so callers note the size beforehand to tell
// new messages from old; avisos works the same way.
std::vector<std::string> Estacao::mensagens() const {
    std::vector<std::string> r;
    for (const auto& d : dialogos_.doTipo("plain")) {
        r.push_back(d.texto);
    }
    return r;
}

// Counts occurrences of the "Tipo de Erro" label, taking one per record. A log that does not exist
// yet reads as empty and gives 0.
std::size_t Estacao::registrosNoLog() const {
    std::ifstream log(pasta_.path() / std::string(plugin::kArquivoDeLog), std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::string registros((std::istreambuf_iterator<char>(log)),
                                std::istreambuf_iterator<char>());
    std::size_t n = 0;
    for (auto pos = registros.find("Tipo de Erro"); pos != std::string::npos;
         pos = registros.find("Tipo de Erro", pos + 1)) {
        ++n;
    }
    return n;
}

std::vector<std::string> Estacao::avisos() const {
    std::vector<std::string> r;
    for (const auto& d : dialogos_.doTipo("info")) {
        r.push_back(d.texto);
    }
    return r;
}

}  // namespace zmv::stress
