// "Tirar Tabela" against a real store database: each menu entry's
// condition over families with entries in every table and at the edges of
// the code ranges, the reference's own entry kept under "TODAS", the
// question, the filtered view, and failures that stop the removal with the
// rows before them removed and the failing row's family whole.
#include "batch/remocao.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "batch/TFrmLote.h"
#include "db/tests/faulty_connection.h"
#include "db/tests/test_database.h"
#include "forms/tests/dialogos_gravados.h"
#include "schema/esquema.h"
#include "schema/promocoes.h"
#include "schema/remocao.h"

namespace zmv::batch {
namespace {

using Codigos = std::set<std::int64_t>;

struct Entrada {
    std::int64_t codigo;
    std::int64_t codRef;
    const char* promocao;
};

// Family 1234567: its own entry and one in every table. Family 1000200: no
// entry of its own, entries at both ends of the ranges and a code just
// below them. Family 1000300: never in a list.
constexpr Entrada kEntradas[] = {
    {1234567, 1234567, "INDICAR"}, {5234567, 1234567, "50000"}, {6234567, 1234567, "60000"},
    {7234567, 1234567, "70000"},   {8234567, 1234567, "80000"}, {9234567, 1234567, "90000"},
    {4999999, 1000200, "NULO"},    {5000000, 1000200, "50000"}, {5999999, 1000200, "50000"},
    {6000000, 1000200, "60000"},   {9999999, 1000200, "90000"}, {1000300, 1000300, "INDICAR"},
    {5000300, 1000300, "50000"},
};

const Codigos kFamilia1234567 = {1234567, 5234567, 6234567, 7234567, 8234567, 9234567};
const Codigos kFamilia1000200 = {4999999, 5000000, 5999999, 6000000, 9999999};

constexpr const char* kTitulo = "Calculo em Lote";

Codigos menos(Codigos a, const Codigos& b) {
    for (const std::int64_t c : b) {
        a.erase(c);
    }
    return a;
}

Codigos todas() {
    Codigos r;
    for (const Entrada& e : kEntradas) {
        r.insert(e.codigo);
    }
    return r;
}

ItemLote linha(std::optional<std::int64_t> codigo, double lucro = 0) {
    ItemLote item;
    if (codigo) {
        item.definirInteiro(C::Codigo, *codigo);
    }
    item.definirReal(C::Lucro, lucro);
    item.definirTexto(C::Empresa, "DORNACA");
    return item;
}

// The store database is built with our schema (false) or with another
// installation's column types (true: BIGINT codes, CHAR texts).
class RemocaoBase {
  protected:
    void criar(bool estrangeiro) {
        if (estrangeiro) {
            schema::criarEsquemaLojaEstrangeiro(*real);
        } else {
            schema::criarEsquemaLoja(*real);
        }
        for (const Entrada& e : kEntradas) {
            schema::promocoes::LinhaTabela t;
            t.codigo = e.codigo;
            t.codRef = e.codRef;
            t.promocao = e.promocao;
            for (std::size_t i = 0; i < 4; ++i) {
                t.quantidades[i] = db::Value{std::int64_t{1}};
                t.valores[i] = db::Value{19.9};
            }
            schema::promocoes::inserirLinhaTabela(*real, t);
        }
        conexao.clearWrites();
        lote = std::make_unique<TFrmLote>(amb);
        lote->DefinirLoja("DORNACA");
        lote->DefinirLojaAtual("DORNAÇA");
        lote->abrirModal();
    }

    // The codes of kEntradas that still have their row.
    Codigos restantes() {
        Codigos r;
        for (const Entrada& e : kEntradas) {
            if (schema::promocoes::linhaTabela(*real, e.codigo)) {
                r.insert(e.codigo);
            }
        }
        return r;
    }

    // The family each delete was bound to, in order.
    std::vector<db::Value> familiasGravadas() const {
        std::vector<db::Value> r;
        for (const auto& w : conexao.writes()) {
            const db::Value* v = w.params.find("CodRef");
            r.push_back(v != nullptr ? *v : db::Value{std::string("sem CodRef")});
        }
        return r;
    }

    void escolher(const char* legenda) { lote->usuarioEscolhe("pmTirarTabela", legenda); }

    db::testing::TestDatabase banco;
    std::unique_ptr<db::FirebirdConnection> real = banco.connect(db::FirebirdSettings{1});
    db::testing::FaultyConnection conexao{*real};
    db::testing::TempFolder pasta;
    forms::testing::DialogosGravados dialogos;
    PlanilhasEmArquivo planilhas;
    std::string ultima;
    AmbienteLote amb{conexao, dialogos, planilhas, pasta.path(), pasta.path() / "lista",
                     ultima,  {}};
    std::unique_ptr<TFrmLote> lote;
};

// ---- each menu entry ---------------------------------------------------------

struct CasoTabela {
    const char* nome;
    const char* legenda;
    Codigos removidos;
};

class RemocaoPorTabelaTest : public RemocaoBase,
                             public ::testing::TestWithParam<std::tuple<CasoTabela, bool>> {
  protected:
    void SetUp() override { criar(std::get<1>(GetParam())); }
};

TEST_P(RemocaoPorTabelaTest, TheEntrysConditionOverTheListsFamiliesOnly) {
    const CasoTabela& caso = std::get<0>(GetParam());
    lote->csDados = {linha(1234567), linha(1000200)};
    dialogos.respostas = {true};
    escolher(caso.legenda);

    EXPECT_EQ(restantes(), menos(todas(), caso.removidos));
    const auto perguntas = dialogos.doTipo("question");
    ASSERT_EQ(perguntas.size(), 1U);
    EXPECT_EQ(perguntas[0].titulo, "Confirmação");
    EXPECT_EQ(perguntas[0].texto, std::string("Deseja remover estes produtos da tabela ") +
                                      caso.legenda + " na empresa DORNAÇA?");
    const auto mensagens = dialogos.doTipo("plain");
    ASSERT_EQ(mensagens.size(), 1U);
    EXPECT_EQ(mensagens[0].titulo, kTitulo);
    EXPECT_EQ(mensagens[0].texto,
              std::string("2 produtos foram removidos da tabela ") + caso.legenda);
    EXPECT_TRUE(dialogos.doTipo("error").empty());
    // One delete per list row, the row's code bound as the family.
    EXPECT_EQ(familiasGravadas(),
              (std::vector<db::Value>{std::int64_t{1234567}, std::int64_t{1000200}}));
    // The menu is a command: it keeps no selection.
    EXPECT_EQ(lote->c("pmTirarTabela").selecionado, -1);
}

INSTANTIATE_TEST_SUITE_P(
    Entradas, RemocaoPorTabelaTest,
    ::testing::Combine(
        ::testing::Values(CasoTabela{"TODAS", "TODAS", menos(todas(), {1234567, 1000300, 5000300})},
                          CasoTabela{"T50000", "50.000", {5234567, 5000000, 5999999}},
                          CasoTabela{"T60000", "60.000", {6234567, 6000000}},
                          CasoTabela{"T70000", "70.000", {7234567}},
                          CasoTabela{"T80000", "80.000", {8234567}},
                          CasoTabela{"T90000", "90.000", {9234567, 9999999}}),
        ::testing::Bool()),
    [](const auto& i) {
        return std::string(std::get<0>(i.param).nome) +
               (std::get<1>(i.param) ? "_estrangeiro" : "_nosso");
    });

// ---- the question and the rows it walks --------------------------------------

class RemocaoTest : public RemocaoBase, public ::testing::Test {
  protected:
    void SetUp() override { criar(false); }
};

TEST_F(RemocaoTest, AnythingButYesDeletesNothingAndShowsNothingMore) {
    struct Caso {
        const char* nome;
        std::deque<bool> respostas;
    };
    for (const Caso& caso : {Caso{"Não", {false}}, Caso{"Enter (o botão padrão)", {}}}) {
        SCOPED_TRACE(caso.nome);
        dialogos.registros.clear();
        dialogos.respostas = caso.respostas;
        lote->csDados = {linha(1234567), linha(1000200)};
        escolher("TODAS");
        ASSERT_EQ(dialogos.registros.size(), 1U);
        EXPECT_EQ(dialogos.registros[0].tipo, "question");
        EXPECT_TRUE(conexao.writes().empty());
        EXPECT_EQ(restantes(), todas());
    }
}

TEST_F(RemocaoTest, NoRowInTheViewRemovesNothing) {
    struct Caso {
        const char* nome;
        std::vector<ItemLote> linhas;
        const char* filtro;
    };
    for (const Caso& caso :
         {Caso{"lista vazia", {}, "Exibir todos"},
          Caso{"filtro sem linhas", {linha(1234567, 3.5), linha(1000200, 0)}, "Lucro Negativo"}}) {
        SCOPED_TRACE(caso.nome);
        dialogos.registros.clear();
        lote->csDados = caso.linhas;
        lote->usuarioEscolhe("pmFiltrar", caso.filtro);
        dialogos.registros.clear();
        dialogos.respostas = {true};
        escolher("70.000");
        EXPECT_EQ(dialogos.doTipo("question").size(), 1U);
        const auto mensagens = dialogos.doTipo("plain");
        ASSERT_EQ(mensagens.size(), 1U);
        EXPECT_EQ(mensagens[0].texto, "Nenhum produto para ser removido da tabela 70.000");
        EXPECT_TRUE(conexao.writes().empty());
        EXPECT_EQ(restantes(), todas());
    }
}

TEST_F(RemocaoTest, WithTheNegativeProfitFilterOnlyThoseRowsLeave) {
    lote->csDados = {linha(1234567, 2.5), linha(1000200, -0.01)};
    lote->usuarioEscolhe("pmFiltrar", "Lucro Negativo");
    dialogos.respostas = {true};
    escolher("50.000");
    EXPECT_EQ(restantes(), menos(todas(), {5000000, 5999999}));
    EXPECT_EQ(dialogos.doTipo("plain").at(0).texto, "1 produtos foram removidos da tabela 50.000");
}

TEST_F(RemocaoTest, APromotionalCodeOrNoCodeNamesNoFamilyButStillCounts) {
    // 5234567 as an import lists it: only entries whose CodRef is 5234567
    // would go, and there are none; a row without a code matches nothing.
    lote->csDados = {linha(5234567), linha(std::nullopt)};
    dialogos.respostas = {true};
    escolher("TODAS");
    EXPECT_EQ(restantes(), todas());
    EXPECT_EQ(familiasGravadas(), (std::vector<db::Value>{std::int64_t{5234567}, db::Null{}}));
    EXPECT_EQ(dialogos.doTipo("plain").at(0).texto, "2 produtos foram removidos da tabela TODAS");
}

// ---- failures ------------------------------------------------------------------

struct Falha {
    const char* nome;
    int linha;  // the list row whose delete fails
    Codigos removidos;
};

class RemocaoComFalhaTest : public RemocaoBase, public ::testing::TestWithParam<Falha> {
  protected:
    void SetUp() override { criar(false); }
};

TEST_P(RemocaoComFalhaTest, StopsAtItsRowWithTheRowsBeforeRemovedAndTheErrorShown) {
    lote->csDados = {linha(1234567), linha(1000200), linha(1000300)};
    conexao.failStatement(GetParam().linha);
    dialogos.respostas = {true};
    escolher("TODAS");
    EXPECT_EQ(restantes(), menos(todas(), GetParam().removidos));
    const auto erros = dialogos.doTipo("error");
    ASSERT_EQ(erros.size(), 1U);
    EXPECT_EQ(erros[0].titulo, kTitulo);
    EXPECT_EQ(erros[0].texto,
              "Ocorreu algum erro ao tenter remover os produtos da tabela TODAS\r\nfalha injetada");
    EXPECT_TRUE(dialogos.doTipo("plain").empty());
    // Nothing after the failing row was tried.
    EXPECT_EQ(conexao.writes().size(), static_cast<std::size_t>(GetParam().linha - 1));
}

INSTANTIATE_TEST_SUITE_P(Linhas, RemocaoComFalhaTest,
                         ::testing::Values(Falha{"NaPrimeira", 1, {}},
                                           Falha{"NaSegunda", 2, menos(kFamilia1234567, {1234567})},
                                           Falha{"NaTerceira", 3,
                                                 [] {
                                                     Codigos c = menos(kFamilia1234567, {1234567});
                                                     c.insert(kFamilia1000200.begin(),
                                                              kFamilia1000200.end());
                                                     return c;
                                                 }()}),
                         [](const auto& i) { return std::string(i.param.nome); });

TEST_F(RemocaoTest, ALockedEntryFailsItsWholeFamilyAndKeepsTheOneBefore) {
    // Somebody else is taking 7234567 out and has not committed: the delete
    // of family 1234567 meets the lock after deleting what came before it
    // in the same statement, and all of it rolls back.
    auto outra = banco.connect();
    db::Transaction segura = outra->begin();
    EXPECT_EQ(schema::remocao::removerFamiliaDaFaixa(*outra, 1234567, 7000000, 7999999, segura), 1);
    lote->csDados = {linha(1000200), linha(1234567)};
    dialogos.respostas = {true};
    escolher("TODAS");
    segura.rollback();

    EXPECT_EQ(restantes(), menos(todas(), kFamilia1000200));
    const auto erros = dialogos.doTipo("error");
    ASSERT_EQ(erros.size(), 1U);
    const std::string inicio =
        "Ocorreu algum erro ao tenter remover os produtos da tabela TODAS\r\n";
    EXPECT_EQ(erros[0].texto.substr(0, inicio.size()), inicio);
    // Firebird's own words follow.
    EXPECT_NE(erros[0].texto.find("deadlock"), std::string::npos) << erros[0].texto;
    EXPECT_TRUE(dialogos.doTipo("plain").empty());
}

}  // namespace
}  // namespace zmv::batch
