// The automatic batch run against a real embedded store database: the
// batch window hands over a list, the worksheet works it row by row, the
// results come back marked. What is checked is what the database holds
// afterwards and what the results window shows.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "base/ini.h"
#include "batch/TFrmLote.h"
#include "batch/arquivo_lista.h"
#include "db/firebird.h"
#include "db/tests/faulty_connection.h"
#include "db/tests/test_database.h"
#include "forms/tests/dialogos_gravados.h"
#include "schema/carga.h"
#include "schema/esquema.h"
#include "schema/flags.h"
#include "schema/gravacao.h"
#include "schema/produtos.h"
#include "schema/promocoes.h"
#include "worksheet/TFormPrincipal.h"
#include "worksheet/lote.h"
#include "worksheet/tests/linhas_de_teste.h"
#include "worksheet/tests/planilha_aberta.h"

namespace zmv::worksheet {
namespace {

using batch::C;
using batch::ItemLote;
using testing::linha;

// The tests compare stored prices against kProdutos by position: kProdutos[2].precos is 40 … 45 of
// 1000102 and kProdutos[3].precos is 50 … 55 of 1000103. A new entry therefore belongs at the end,
// since one inserted earlier shifts what those expectations mean. A referencia different from
// codigo puts a variant in the family of that product, as 5000101 is in the family of 1000101.
struct Produto {
    std::int64_t codigo;
    std::int64_t referencia;
    std::array<double, 6> precos;
};

// Reference products of their own, a 50 000 variant and a product of the
// price-only example.
const Produto kProdutos[] = {
    {1000101, 1000101, {30, 31, 32, 33, 34, 35}}, {5000101, 1000101, {28, 29, 30, 31, 32, 33}},
    {1000102, 1000102, {40, 41, 42, 43, 44, 45}}, {1000103, 1000103, {50, 51, 52, 53, 54, 55}},
    {1234567, 1234567, {10, 11, 10, 13, 14, 15}},
};

// What the clerk does in the batch window before "Executar".
struct Lista {
    // These rows are assigned to the window as they stand, so a test decides what each row says
    // about current prices, even where that differs from the database.
    std::vector<ItemLote> itens;
    bool comPrecos = true;
    // True selects the price-only mode, in which new prices are written without a calculation
    // record; false runs each row through the worksheet.
    bool naoCalcular = false;
    bool guardarPrecoAnterior = false;
    bool lucroNegativo = true;
    // With this set, a listed price below the current one does not lower it: 9 against a current
    // 52 leaves 52, as the case MaiorValorGuardaP3EP4 expects.
    bool maiorValor = false;
};

// A code that is not in kProdutos gets neither a reference nor current prices, only the code and
// the company. The tests for unknown products rely on that with 1999999 and 9999999. The company
// has to be the store the worksheet has open, or the run is refused before its first row.
ItemLote item(std::int64_t codigo, const char* empresa = "SOVEL") {
    ItemLote i;
    i.definirInteiro(C::Codigo, codigo);
    i.definirTexto(C::Empresa, empresa);
    for (const Produto& p : kProdutos) {
        if (p.codigo == codigo) {
            i.definirInteiro(C::CodRef, p.referencia);
            // The offset from Preco1 works only while the six current-price columns follow one
            // another; comPrecos needs the same of the six columns from NovoPreco1.
            for (std::size_t k = 0; k < 6; ++k) {
                i.definirReal(C::Preco1 + k, p.precos[k]);
            }
        }
    }
    return i;
}

// A 0 in novos stands for "no new price", and what then fills the gap depends on the rule and the
// mode. The tests use regra 0 where the prices are derived from the first one and regra 1 where
// each price is taken from the list on its own. The row is taken by value, so the caller's copy
// keeps its old columns.
ItemLote comPrecos(ItemLote i, std::array<double, 6> novos, std::int64_t regra) {
    for (std::size_t k = 0; k < 6; ++k) {
        i.definirReal(C::NovoPreco1 + k, novos[k]);
    }
    i.definirInteiro(C::RegraPrecoCalculo, regra);
    return i;
}

// The worksheet works through conexao, which can count statements and make one fail, while the
// tests read the outcome through real, a second connection to the same database. Since real sees
// only what was committed, a row that was rolled back shows its old values there. The usual order
// in a test is abrir, then rodar, then the checks on erros, resultados and the database.
class LoteTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (db::testing::TestDatabase* banco : {&loja, &sede}) {
            schema::criarEsquemaLoja(*banco->connect());
        }
        base::IniFile ini;
        ini.escrever("DB", "VARDIN", sede.connectionString());
        // Both store keys lead to the same database, so a test that opens RDK-1 instead of SOVEL
        // changes only the store's rules and still finds the same products. The file has to exist
        // before abrir reads the store directory from this folder.
        for (const char* chave : {"SOVEL", "RDK-1"}) {
            ini.escrever("DB", chave, loja.connectionString());
        }
        ini.salvar(pasta.path() / "dbconfig.ini");
        auto c = loja.connect();
        for (const Produto& p : kProdutos) {
            c->execute(schema::carga::kInserirProduto,
                       testing::produtoComPrecos(p.codigo, p.precos[0],
                                                 {{"Codigo_Referencia", p.referencia},
                                                  {"Vardin2", p.precos[1]},
                                                  {"Vardin3", p.precos[2]},
                                                  {"Vardin4", p.precos[3]},
                                                  {"Vardin5", p.precos[4]},
                                                  {"Vardin6", p.precos[5]}}));
        }
        // The checking connection is opened only after the schema and the products are in place.
        real.setConnectionString(loja.connectionString());
        real.setCredentials(loja.credentials());
        real.connect();
    }

    void abrir(const char* chave = "SOVEL") {
        // The steps build on each other: the worksheet needs its connection first, and the store
        // can be chosen only once the directory has been read. A failed ASSERT in here leaves just
        // this helper, not the calling test, so the first message in the log is the one to look
        // at.
        testing::abrirPlanilha(f, erros, loja.connectionString(), loja.credentials().password);
        ASSERT_TRUE(diretorio.LerDiretorioLojas(pasta.path()));
        f.Permissoes.PermissaoCalculo = true;
        f.Permissoes.PermissaoCalculo50000 = true;
        f.Permissoes.PermissaoCalculoNegativo = true;
        f.marcar("chPrecoPadrao", false, false);
        ASSERT_TRUE(f.usuarioEscolhe("eLojas", chave));
        ASSERT_TRUE(erros.empty()) << erros.front();
    }

    // "Automático": the clerk gives the window `lista` and clicks
    // "Executar" (or closes it), answers the question, and the results
    // window is looked at and closed.
    void rodar(const Lista& lista, bool confirma = true, bool executa = true) {
        // The answer is queued beforehand because the question comes up inside AbrirLote, where
        // the test has no other chance to reply.
        dialogos.respostas.push_back(confirma);
        int janela = 0;
        dialogos.aoExibirModal = [&, executa](forms::Formulario& form) {
            auto& lote = dynamic_cast<batch::TFrmLote&>(form);
            // The same hook serves both windows. The first call fills in the list and the options
            // and then executes or closes; a later call finds the results and only copies them
            // out. The final count goes to janelas, so 2 means that a results window appeared and
            // 1 that the run was refused or cancelled.
            if (janela++ == 0) {
                lote.csDados = lista.itens;
                lote.ListaComPrecos = lista.comPrecos;
                lote.marcar("eNaoCalcular", lista.naoCalcular);
                lote.marcar("eSalvarPrecos", lista.guardarPrecoAnterior);
                lote.marcar("eLucroNegativo", lista.lucroNegativo);
                lote.marcar("eMaiorValor", lista.maiorValor);
                if (executa) {
                    // The list is put straight into csDados instead of being typed or imported, so
                    // the test enables the button itself; otherwise the click below could be
                    // turned down.
                    lote.habilitar("btExecutar", true);
                    ASSERT_TRUE(lote.usuarioClica("btExecutar"));
                }
                return;
            }
            // The window's state is copied while it is being shown, because the hook has the form
            // only for the duration of this call.
            resultados = lote.csDados;
            cursorDosResultados = lote.cursor();
            executarNosResultados = lote.c("btExecutar").habilitado;
            simularNosResultados = lote.c("btSimular").habilitado;
            // This is false only if LoteEmExecucao is already off and MarcaLote is still on while
            // the results are shown. MarcaLote goes off later: the tests find it false once
            // AbrirLote has returned.
            modosNosResultados = f.LoteEmExecucao || !f.MarcaLote;
        };
        // Opening the worksheet and any earlier run also pass through conexao. Clearing here makes
        // writes() hold the statements of this run alone, which is what lets a refused run be
        // checked with an empty list.
        conexao.clearWrites();
        // An exception from the run does not leave protegido; its message ends up in erros. That
        // is why a test expecting success checks erros first, and a test with an injected failure
        // compares its text.
        f.protegido([&] { AbrirLote(f); });
        janelas = janela;
    }

    std::array<double, 6> precos(std::int64_t codigo) {
        const auto p = schema::produtos::produtoComFamilia(real, codigo);
        std::array<double, 6> r{};
        for (std::size_t k = 0; k < 6; ++k) {
            // A missing product or an empty price reads as -1, which equals none of the prices
            // used here, so an absent value fails the comparison instead of passing as 0.
            r[k] = p ? p->number("Vardin" + std::to_string(k + 1)).value_or(-1) : -1;
        }
        return r;
    }

    // The marks are those of the last results window: "SIM" for a row that was done, "NÃO" for one
    // that was not, and an empty text for a row the run never reached.
    std::vector<std::string> marcas() const {
        std::vector<std::string> m;
        for (const ItemLote& i : resultados) {
            m.push_back(i.texto(C::Calculado));
        }
        return m;
    }

    // The texts keep the order in which they were shown, so back() is the last message the clerk
    // saw.
    std::vector<std::string> textosDe(const std::string& tipo) const {
        std::vector<std::string> r;
        for (const auto& d : dialogos.doTipo(tipo)) {
            r.push_back(d.texto);
        }
        return r;
    }

    // Members are built from top to bottom and destroyed in reverse, and several initialisers
    // below use earlier members: conexao wraps base, ambiente takes conexao, dialogos, diretorio
    // and pasta, and f takes ambiente. Moving one of them above what it uses would hand over an
    // object that does not exist yet.
    db::testing::TestDatabase loja{"loja"};
    db::testing::TestDatabase sede{"vardin"};
    db::testing::TempFolder pasta;
    // Kept apart from base on purpose: reading through the worksheet's own connection would also
    // show changes that were never committed, and would add to its statement count.
    db::FirebirdConnection real;
    db::FirebirdConnection base;
    db::testing::FaultyConnection conexao{base};
    forms::testing::DialogosGravados dialogos;
    stores::DiretorioLojas diretorio;
    Ambiente ambiente{conexao, dialogos, diretorio, pasta.path(), pasta.path() / "ListaCalculo"};
    TFormPrincipal f{ambiente};
    std::vector<std::string> erros;
    std::vector<ItemLote> resultados;
    std::size_t cursorDosResultados = 0;
    // These three start as true and are expected to be false, so such an expectation can hold only
    // if the results window was really shown and its state copied.
    bool executarNosResultados = true;
    bool simularNosResultados = true;
    bool modosNosResultados = true;
    int janelas = 0;
};

// ---- a list without prices ------------------------------------------------------

TEST_F(LoteTest, AListWithoutPricesWritesTheMarksAndARowIsDoneByItsOwnFlagsOnly) {
    // The three rows separate what is written from what counts as done. The first has flags and
    // the third an observation, and both end as "SIM"; the second has only a table and a quantity
    // and stays "NÃO", although the checks below find both of them in the database.
    abrir();
    Lista lista;
    lista.comPrecos = false;
    ItemLote comFlags = item(1000101);
    comFlags.definirTexto(C::Flag1, "4");
    comFlags.definirTexto(C::ABC, "B");
    comFlags.definirInteiro(C::Origem, 2);
    ItemLote soTabela = item(5000101);  // table and quantity only: not done
    soTabela.definirTexto(C::Tabela, "S");
    soTabela.definirTexto(C::Quantidade, "12");
    soTabela.definirTexto(C::ABC, "-");
    ItemLote comCompras = item(1000102);
    comCompras.definirTexto(C::Obs, "PEDIR");
    lista.itens = {comFlags, soTabela, comCompras};
    rodar(lista);
    ASSERT_TRUE(erros.empty()) << erros.front();

    EXPECT_EQ(marcas(), (std::vector<std::string>{"SIM", "NÃO", "SIM"}));
    const auto promocao = schema::flags::promocao(real, 1000101);
    ASSERT_TRUE(promocao);
    EXPECT_EQ(promocao->integer("flag1"), 4);
    EXPECT_EQ(promocao->text("flag_abc"), "B");
    EXPECT_EQ(schema::produtos::produtoComFamilia(real, 1000101)->integer("Origem_Produto"), 2);
    const auto tabela = schema::promocoes::linhaTabela(real, 5000101);
    ASSERT_TRUE(tabela);
    // A variant goes into the table "50000"; a normal code goes into "INDICAR", as the price-only
    // test shows.
    EXPECT_EQ(tabela->text("Promocao"), "50000");
    EXPECT_EQ(tabela->text("loja"), "BREVANO");
    EXPECT_EQ(tabela->integer("CodRef"), 1000101);
    EXPECT_EQ(tabela->text("titulo"), "CALCULO EM LOTE");
    const auto variante = schema::produtos::produtoComFamilia(real, 5000101);
    // The list has one quantity, and it fills all four quantity columns of the product.
    for (const char* q : {"Quant1", "Quant2", "Quant3", "Quant4"}) {
        EXPECT_EQ(variante->integer(q), 12) << q;
    }
    EXPECT_EQ(schema::flags::compras(real, 1000102)->text("observacao"), "PEDIR");
    EXPECT_FALSE(schema::flags::promocao(real, 5000101));  // "-" is no class
    // No price moved; the run's modes ended with it.
    EXPECT_EQ(precos(1000101), kProdutos[0].precos);
    EXPECT_FALSE(f.LoteEmExecucao);
    EXPECT_FALSE(f.MarcaLote);
    EXPECT_TRUE(f.ArquivoLote.empty());
    EXPECT_TRUE(f.c("eRodape").marcado);
    EXPECT_EQ(f.nomeDoFoco(), "eCodigo");
    // The results window read the marked list back, could neither run nor
    // try it again, and was shown while the modes were already off.
    EXPECT_EQ(janelas, 2);
    EXPECT_FALSE(executarNosResultados);
    EXPECT_FALSE(simularNosResultados);
    EXPECT_FALSE(modosNosResultados);
    // The marks are also kept on disk: the file in the list folder reads back as exactly the rows
    // the results window showed.
    EXPECT_EQ(batch::LerLista(pasta.path() / "ListaCalculo" / "CalcTemp.xml"), resultados);
}

TEST_F(LoteTest, ATypedInRowWritesNoClassAndNoObservation) {
    // This test sets its own hook instead of calling rodar, because the row has to come from the
    // window's insert panel and not from an assigned csDados.
    abrir();
    // The clerk types the code in the window's insert panel.
    dialogos.respostas.push_back(true);
    int janela = 0;
    dialogos.aoExibirModal = [&](forms::Formulario& form) {
        auto& lote = dynamic_cast<batch::TFrmLote&>(form);
        if (janela++ == 0) {
            // Click, code and Enter have to come in this order for the row to exist before
            // "Executar". The button needs no enabling by the test here, unlike in rodar, since
            // the row went in through the window itself.
            ASSERT_TRUE(lote.usuarioClica("btInserir"));
            ASSERT_TRUE(lote.usuarioDigita("1000102"));
            ASSERT_TRUE(lote.usuarioTecla(forms::Tecla::de(forms::Tecla::Codigo::Enter)));
            ASSERT_TRUE(lote.usuarioClica("btExecutar"));
            return;
        }
        resultados = lote.csDados;
    };
    conexao.clearWrites();
    f.protegido([&] { AbrirLote(f); });
    ASSERT_TRUE(erros.empty()) << erros.front();
    // The typed row has no new price 1: not calculated, nothing written.
    EXPECT_EQ(marcas(), (std::vector<std::string>{"NÃO"}));
    EXPECT_TRUE(conexao.writes().empty());
    EXPECT_EQ(precos(1000102), kProdutos[2].precos);
}

// ---- calculation mode -----------------------------------------------------------

TEST_F(LoteTest, RuleCalculoTakesOnlyPrice1AndTheWorksheetDerivesTheRestAsForAClerk) {
    abrir();
    Lista lista;
    // The 77s are decoys. Rule 0 must use only the first price, so a 77 in any stored price would
    // mean that another list column had leaked into the calculation.
    lista.itens = {comPrecos(item(1000102), {60, 77, 77, 77, 77, 77}, 0)};
    rodar(lista);
    ASSERT_TRUE(erros.empty()) << erros.front();
    EXPECT_EQ(marcas(), (std::vector<std::string>{"SIM"}));
    // The batch prices are read before the worksheet is used by hand, and typing below saves
    // nothing, so the two results stay independent.
    const auto gravados = precos(1000102);
    EXPECT_EQ(gravados[0], 60);
    // While the run works, loading reads no headquarters prices and the save
    // does not beep: the one sound is the run's end.
    for (const std::string& status : textosDe("status")) {
        EXPECT_NE(status, "Colhendo informações da Vardin");
    }
    EXPECT_EQ(textosDe("beep"), (std::vector<std::string>{"error"}));

    // A clerk typing 60 as the cash price and walking the prices down to
    // the second counter price gets the same six prices.
    ASSERT_TRUE(f.usuarioFoca("eCodigo"));
    ASSERT_TRUE(f.usuarioDigita("1000102"));
    ASSERT_TRUE(f.usuarioTecla(forms::Tecla::de(forms::Tecla::Codigo::Enter)));
    ASSERT_TRUE(f.usuarioFoca("VlCalculado1"));
    ASSERT_TRUE(f.usuarioDigita("60"));
    // Five times Enter walks from the first price to the sixth, each step letting the worksheet
    // derive the next price. The check on the focus afterwards confirms that the walk ended where
    // expected, since a field skipped on the way would make the comparison meaningless.
    for (int k = 0; k < 5; ++k) {
        ASSERT_TRUE(f.usuarioTecla(forms::Tecla::de(forms::Tecla::Codigo::Enter)));
    }
    ASSERT_EQ(f.nomeDoFoco(), "VlBalcao6");
    // The six stored prices come from two groups of fields: the first four from the calculated
    // prices, the last two from the counter prices.
    const std::array<std::string_view, 6> campos = {"VlCalculado1", "VlCalculado2", "VlCalculado3",
                                                    "VlCalculado4", "VlBalcao5",    "VlBalcao6"};
    for (std::size_t k = 0; k < 6; ++k) {
        EXPECT_EQ(gravados[k], f.ler(campos[k])) << campos[k];
        EXPECT_NE(gravados[k], 77) << campos[k];
    }
    // The list row carries what the worksheet showed; the record is a batch
    // calculation.
    EXPECT_EQ(resultados[0].real(C::Lucro), f.ler("eLucro"));
    EXPECT_EQ(resultados[0].real(C::CustoSaida), f.ler("eCusto"));
    const auto registro = schema::gravacao::registroCalculo(real, 1000102);
    ASSERT_TRUE(registro);
    EXPECT_EQ(registro->text("Calculo_Lote"), "S");
}

// A row's writes before its load are part of what the load reads: the
// quantity the list gives a normal code comes back as its maximum sale
// quantity, which the row's save writes, as when every writer committed on
// its own.
TEST_F(LoteTest, ARowsLoadSeesTheRowsOwnWritesSoItsSaveKeepsTheListsQuantity) {
    abrir();
    Lista lista;
    // Only the first price is given, so the quantity is the one other thing the row brings. It
    // passes through the database: it is written before the load, read back into eQuantMaxima and
    // written again by the save. If the load did not see the uncommitted 3, the save would put the
    // old quantity back.
    ItemLote i = comPrecos(item(1000102), {60, 0, 0, 0, 0, 0}, 0);
    i.definirTexto(C::Quantidade, "3");
    lista.itens = {i};
    rodar(lista);
    ASSERT_TRUE(erros.empty()) << erros.front();
    EXPECT_EQ(marcas(), (std::vector<std::string>{"SIM"}));
    EXPECT_EQ(f.ler("eQuantMaxima"), 3);
    const auto produto = schema::produtos::produtoComFamilia(real, 1000102);
    ASSERT_TRUE(produto);
    for (const char* coluna : {"Quant1", "Quant2", "Quant3", "Quant4"}) {
        EXPECT_EQ(produto->integer(coluna), 3) << coluna;
    }
}

// The default entry ICMS rate a clerk's load gives a product without a
// calculation (6) is the worksheet's own state: a run, whose loads do not
// set it, starts every row without it, so that the same row writes the same
// record whatever the clerk loaded by hand before the run.
// A batch load sets no entry ICMS default of its own: a row without a
// calculation takes the one the last load left, 0 on a worksheet where
// only codes were entered, 6 after a load by hand.
TEST_F(LoteTest, ARunKeepsTheEntryIcmsDefaultTheLastLoadLeft) {
    abrir();
    Lista lista;
    // On a worksheet where nothing was loaded by hand, the record written for this row has an
    // entry rate of 0.
    lista.itens = {comPrecos(item(1000102), {60, 0, 0, 0, 0, 0}, 0)};
    rodar(lista);
    ASSERT_TRUE(erros.empty()) << erros.front();
    const auto numaPlanilhaNova = schema::gravacao::registroCalculo(real, 1000102);
    ASSERT_TRUE(numaPlanilhaNova);
    EXPECT_EQ(numaPlanilhaNova->number("ICM_Entrada"), 0);

    // By hand, 1000103 (no calculation either) gets the default 6.
    ASSERT_TRUE(f.usuarioFoca("eCodigo"));
    ASSERT_TRUE(f.usuarioDigita("1000103"));
    ASSERT_TRUE(f.usuarioTecla(forms::Tecla::de(forms::Tecla::Codigo::Enter)));
    ASSERT_TRUE(f.usuarioFoca("VlCalculado1"));
    ASSERT_EQ(f.ler("eICMS_Entrada"), 6);
    // The second run uses the same worksheet, so the 6 from the load by hand is still there and
    // ends up in the new record. It needs another product than the first run, because 1000102 has
    // a calculation by now and would no longer show which default was used.
    lista.itens = {comPrecos(item(1000103), {60, 0, 0, 0, 0, 0}, 0)};
    rodar(lista);
    ASSERT_TRUE(erros.empty()) << erros.front();
    const auto depoisDaCarga = schema::gravacao::registroCalculo(real, 1000103);
    ASSERT_TRUE(depoisDaCarga);
    EXPECT_EQ(depoisDaCarga->number("ICM_Entrada"), 6);
}

struct CasoIndividual {
    std::string nome;
    // A 0 means that the list gives no price at this position.
    std::array<double, 6> novos;
    bool maiorValor;
    // In ZeroTomaOAtual the list gives 60, 0, 0, 63, 0, 0. Prices 2 and 3 stay at their current 51
    // and 52, price 5 becomes 63 like the new price 4 and not its current 54, and price 6 follows
    // as 63 · 1,05 = 66,15.
    std::array<double, 6> gravados;
};

class LoteIndividualTest : public LoteTest, public ::testing::WithParamInterface<CasoIndividual> {};

// The prices are compared after a full calculation run, so the cases also show that the
// worksheet's own derivation does not overwrite a price that was set individually.
TEST_P(LoteIndividualTest, RuleIndividualSetsEveryPriceFromTheListOrTheCurrentOne) {
    const CasoIndividual& caso = GetParam();
    abrir();
    Lista lista;
    lista.maiorValor = caso.maiorValor;
    lista.itens = {comPrecos(item(1000103), caso.novos, 1)};
    rodar(lista);
    ASSERT_TRUE(erros.empty()) << erros.front();
    EXPECT_EQ(marcas(), (std::vector<std::string>{"SIM"}));
    EXPECT_EQ(precos(1000103), caso.gravados);
}

// Current prices 50 … 55; price 6 without a new one is price 5 · 1,05.
INSTANTIATE_TEST_SUITE_P(
    Casos, LoteIndividualTest,
    ::testing::Values(
        CasoIndividual{"TodosDaLista", {60, 61, 62, 63, 64, 65}, false, {60, 61, 62, 63, 64, 65}},
        CasoIndividual{"ZeroTomaOAtual", {60, 0, 0, 63, 0, 0}, false, {60, 51, 52, 63, 63, 66.15}},
        CasoIndividual{
            "MaiorValorGuardaP3EP4", {60, 61, 9, 9, 64, 65}, true, {60, 61, 52, 53, 64, 65}},
        CasoIndividual{
            "SemMaiorValorAbaixa", {60, 61, 9, 9, 64, 65}, false, {60, 61, 9, 9, 64, 65}}),
    [](const ::testing::TestParamInfo<CasoIndividual>& caso) { return caso.param.nome; });

// The rejected row has valid prices and would be calculated without its mark, so unchanged prices
// for 1000102 prove that the "NÃO" alone made the run pass over it.
TEST_F(LoteTest, ARowTheImportMarkedNaoIsSkippedAndTheNextOneIsCalculated) {
    abrir();
    Lista lista;
    ItemLote reprovado = comPrecos(item(1000102), {60, 61, 62, 63, 64, 65}, 1);
    reprovado.definirTexto(C::Calculado, "NÃO");
    lista.itens = {reprovado, comPrecos(item(1000103), {70, 71, 72, 73, 74, 75}, 1)};
    rodar(lista);
    ASSERT_TRUE(erros.empty()) << erros.front();
    EXPECT_EQ(marcas(), (std::vector<std::string>{"NÃO", "SIM"}));
    EXPECT_EQ(precos(1000102), kProdutos[2].precos);
    EXPECT_EQ(precos(1000103), (std::array<double, 6>{70, 71, 72, 73, 74, 75}));
}

// An unknown code ends only its own row: the clerk gets the message as a dialog, the row is marked
// "NÃO", and the run goes on with 1000103.
TEST_F(LoteTest, AnUnknownCodeIsNotMarkedDone) {
    abrir();
    Lista lista;
    lista.itens = {comPrecos(item(1999999), {60, 61, 62, 63, 64, 65}, 1),
                   comPrecos(item(1000103), {70, 71, 72, 73, 74, 75}, 1)};
    rodar(lista);
    EXPECT_EQ(marcas(), (std::vector<std::string>{"NÃO", "SIM"}));
    EXPECT_EQ(textosDe("error"), (std::vector<std::string>{"Código não encontrado"}));
}

// ---- price-only mode ------------------------------------------------------------

struct CasoSoPrecos {
    std::string nome;
    const char* loja;
    // The list gives 20, which is stored as price 2, while price 1 comes out lower at 19,10. The
    // stores part at price 5: SOVEL repeats 21,00 and has 21,00 · 1,05 = 22,05 as price 6, whereas
    // RDK-1 has 22,60 and 22,60 · 1,10 = 24,86.
    std::array<double, 6> gravados;
};

class LoteSoPrecosTest : public LoteTest, public ::testing::WithParamInterface<CasoSoPrecos> {};

TEST_P(LoteSoPrecosTest, RuleCalculoDerivesTheSixPricesFromPrice2) {
    const CasoSoPrecos& caso = GetParam();
    abrir(caso.loja);
    Lista lista;
    lista.naoCalcular = true;
    // The row carries the same store that abrir opened; with a fixed company, the RDK-1 case would
    // be refused before any price was written.
    ItemLote i = comPrecos(item(1234567, caso.loja), {20, 0, 0, 0, 0, 0}, 0);
    i.definirTexto(C::Tabela, "S");
    lista.itens = {i};
    rodar(lista);
    ASSERT_TRUE(erros.empty()) << erros.front();
    EXPECT_EQ(marcas(), (std::vector<std::string>{"SIM"}));
    EXPECT_EQ(precos(1234567), caso.gravados);
    EXPECT_EQ(textosDe("question"),
              (std::vector<std::string>{"Deseja apena atualizar os preços de todos os 1 itens?"}));
    // Nothing was calculated or saved; the code entered its table.
    EXPECT_FALSE(schema::gravacao::registroCalculo(real, 1234567));
    EXPECT_EQ(schema::promocoes::linhaTabela(real, 1234567)->text("Promocao"), "INDICAR");
}

INSTANTIATE_TEST_SUITE_P(
    Lojas, LoteSoPrecosTest,
    ::testing::Values(CasoSoPrecos{"Sovel", "SOVEL", {19.10, 20.00, 20.50, 21.00, 21.00, 22.05}},
                      CasoSoPrecos{"GrupoRD", "RDK-1", {19.10, 20.00, 20.50, 21.00, 22.60, 24.86}}),
    [](const ::testing::TestParamInfo<CasoSoPrecos>& caso) { return caso.param.nome; });

TEST_F(LoteTest, PriceOnlyIndividualWithAPriceMissingEverywhereWritesNoPriceEvenWithFlags) {
    abrir();
    Lista lista;
    lista.naoCalcular = true;
    ItemLote i = comPrecos(item(1000103), {60, 61, 0, 63, 64, 65}, 1);
    // The database still has 52 as price 3 of this product; only the row's own current price is
    // cleared. The row is refused all the same, so the fallback for a missing new price is the
    // current price in the list, not the one in the database.
    i.definirReal(C::Preco3, 0);
    i.definirTexto(C::Flag2, "3");
    lista.itens = {i, comPrecos(item(1000102), {60, 0, 62, 0, 64, 65}, 1)};
    rodar(lista);
    ASSERT_TRUE(erros.empty()) << erros.front();
    // The first row's flag is written and stays, yet in this mode a flag does not make a row done.
    // The second row has gaps too, but its current 41 and 43 fill them, so all six prices can be
    // written.
    EXPECT_EQ(marcas(), (std::vector<std::string>{"NÃO", "SIM"}));
    EXPECT_EQ(precos(1000103), kProdutos[3].precos);
    EXPECT_EQ(schema::flags::promocao(real, 1000103)->integer("flag2"), 3);
    EXPECT_EQ(precos(1000102), (std::array<double, 6>{60, 41, 62, 43, 64, 65}));
}

TEST_F(LoteTest, PriceOnlyForACodeWithoutAProductWritesNothingAndIsNotDone) {
    abrir();
    Lista lista;
    lista.naoCalcular = true;
    ItemLote semProduto = comPrecos(item(1999999), {20, 0, 0, 0, 0, 0}, 0);
    // The row asks for a table entry as well, to show that a code without a product gets neither
    // prices nor a place in the table.
    semProduto.definirTexto(C::Tabela, "S");
    lista.itens = {semProduto};
    rodar(lista);
    ASSERT_TRUE(erros.empty()) << erros.front();
    EXPECT_EQ(marcas(), (std::vector<std::string>{"NÃO"}));
    EXPECT_FALSE(schema::promocoes::linhaTabela(real, 1999999));
}

// ---- refusals before the loop ---------------------------------------------------

struct CasoRecusa {
    std::string nome;
    // The three cases are the ways out before the first row: the clerk answers no, the window is
    // closed without "Executar", or the row belongs to another store than the open one. Only the
    // last one brings a message.
    bool confirma;
    bool executa;
    const char* empresa;
    std::vector<std::string> mensagens;
};

class LoteRecusaTest : public LoteTest, public ::testing::WithParamInterface<CasoRecusa> {};

TEST_P(LoteRecusaTest, TheRunEndsBeforeItsLoopAndWritesNothing) {
    const CasoRecusa& caso = GetParam();
    abrir();
    // A file name is set in advance so that finding it empty afterwards proves that even a refused
    // run clears it.
    f.ArquivoLote = "antes.xlsx";
    Lista lista;
    ItemLote i = comPrecos(item(1000102, caso.empresa), {60, 61, 62, 63, 64, 65}, 1);
    // With a flag in the row, there would be something to write before any price, so an empty list
    // of writes shows that the row was not even begun.
    i.definirTexto(C::Flag1, "1");
    lista.itens = {i};
    rodar(lista, caso.confirma, caso.executa);
    ASSERT_TRUE(erros.empty()) << erros.front();
    EXPECT_TRUE(conexao.writes().empty());
    EXPECT_EQ(precos(1000102), kProdutos[2].precos);
    EXPECT_EQ(textosDe("plain"), caso.mensagens);
    EXPECT_EQ(janelas, 1);  // no results window
    EXPECT_FALSE(f.LoteEmExecucao);
    EXPECT_FALSE(f.MarcaLote);
    EXPECT_TRUE(f.ArquivoLote.empty());
    EXPECT_EQ(f.nomeDoFoco(), "eCodigo");
}

INSTANTIATE_TEST_SUITE_P(
    Casos, LoteRecusaTest,
    ::testing::Values(CasoRecusa{"NaoNaPergunta", false, true, "SOVEL", {}},
                      CasoRecusa{"FechadaSemExecutar", true, false, "SOVEL", {}},
                      CasoRecusa{"OutraLoja", true, true, "KELMARO", {"Cálculo não realizado."}}),
    [](const ::testing::TestParamInfo<CasoRecusa>& caso) { return caso.param.nome; });

// The question names the mode of the "Não calcular" box as the window hands
// it over, also on a list without prices (the box stays ticked, though
// disabled, after a second import without prices).
struct CasoPergunta {
    std::string nome;
    bool comPrecos;
    bool naoCalcular;
    std::string pergunta;
};

// GoogleTest finds this function through the type's namespace and prints the case by its name;
// without it, a struct like this one appears as raw bytes in the test output.
void PrintTo(const CasoPergunta& caso, std::ostream* os) {
    *os << caso.nome;
}

class LotePerguntaTest : public LoteTest, public ::testing::WithParamInterface<CasoPergunta> {};

TEST_P(LotePerguntaTest, TheQuestionFollowsTheNaoCalcularBox) {
    const CasoPergunta& caso = GetParam();
    abrir();
    Lista lista;
    lista.comPrecos = caso.comPrecos;
    lista.naoCalcular = caso.naoCalcular;
    lista.itens = {item(1000102), item(1000103)};
    // The answer is no, since only the wording of the question matters here. The count in it is
    // the number of rows, 2.
    rodar(lista, false);
    ASSERT_TRUE(erros.empty()) << erros.front();
    EXPECT_EQ(textosDe("question"), (std::vector<std::string>{caso.pergunta}));
    EXPECT_TRUE(conexao.writes().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Casos, LotePerguntaTest,
    ::testing::Values(CasoPergunta{"Calcular", true, false, "Deseja calcular todos os 2 itens?"},
                      CasoPergunta{"SemPrecosACalcular", false, false,
                                   "Deseja calcular todos os 2 itens?"},
                      CasoPergunta{"NaoCalcularSemPrecos", false, true,
                                   "Deseja apena atualizar os preços de todos os 2 itens?"}),
    [](const ::testing::TestParamInfo<CasoPergunta>& caso) { return caso.param.nome; });

// ---- a run stopped midway ---------------------------------------------------------

TEST_F(LoteTest, ADatabaseErrorInARowsSaveKeepsTheRowsBeforeAndNothingOfThatRow) {
    abrir();
    Lista lista;
    for (std::int64_t codigo : {1000101, 1000102, 1000103}) {
        ItemLote i = comPrecos(item(codigo), {60, 61, 62, 63, 64, 65}, 1);
        i.definirTexto(C::Flag1, "7");
        lista.itens.push_back(i);
    }
    // The second statement of the second row's save fails.
    bool armado = false;
    // The failure is armed in two steps because the saving message does not tell which row it
    // belongs to. The status of row 2 arms it, and the next saving message sets the failure for
    // the second statement from there. Disarming at once keeps a later saving message from setting
    // another one.
    dialogos.aoStatus = [&](std::string_view texto) {
        if (texto == "Calculando o código 1000102 registro 2/3") {
            armado = true;
        } else if (armado && texto.starts_with("Aguarde.... Gravando")) {
            armado = false;
            conexao.failStatement(2);
        }
    };
    rodar(lista);
    EXPECT_EQ(erros, (std::vector<std::string>{"falha injetada"}));
    // The three marks tell the clerk how far the run got: done, failed, not reached. The cursor
    // stands on the failed row, at index 1.
    EXPECT_EQ(marcas(), (std::vector<std::string>{"SIM", "NÃO", ""}));
    EXPECT_EQ(cursorDosResultados, 1U);
    EXPECT_EQ(precos(1000101)[0], 60);
    EXPECT_EQ(schema::flags::promocao(real, 1000101)->integer("flag1"), 7);
    // The failing row's flags went with its save; the last row was not reached.
    EXPECT_EQ(precos(1000102), kProdutos[2].precos);
    EXPECT_FALSE(schema::flags::promocao(real, 1000102));
    EXPECT_FALSE(schema::gravacao::registroCalculo(real, 1000102));
    EXPECT_EQ(precos(1000103), kProdutos[3].precos);
    EXPECT_FALSE(f.LoteEmExecucao);
    EXPECT_FALSE(f.MarcaLote);
    EXPECT_TRUE(f.ArquivoLote.empty());
    // The stop message comes last, after whatever else was shown, and the list on disk keeps the
    // same marks as the window.
    EXPECT_EQ(textosDe("plain").back(),
              "O lote parou no código 1000102 registro 2/3: esse registro não foi gravado; os "
              "anteriores foram.");
    EXPECT_EQ(batch::LerLista(pasta.path() / "ListaCalculo" / "CalcTemp.xml"), resultados);
}

// A save that joins the row's transaction does not commit it: a connection
// lost in one of its statements leaves nothing of the row, and the clerk is
// not told that the save may have gone through.
TEST_F(LoteTest, AConnectionLostInARowsSaveIsNotReportedAsASaveThatMayHaveGoneThrough) {
    abrir();
    Lista lista;
    lista.itens = {comPrecos(item(1000102), {60, 61, 62, 63, 64, 65}, 1)};
    dialogos.aoStatus = [&](std::string_view texto) {
        if (texto.starts_with("Aguarde.... Gravando")) {
            // The very first statement after the saving message fails, this time as a lost
            // connection instead of an ordinary statement error. The outcome for the row is the
            // same: "NÃO", old prices and the usual stop message.
            conexao.failStatement(1, db::ErrorKind::ConnectionLost, "conexão perdida");
        }
    };
    rodar(lista);
    EXPECT_EQ(erros, (std::vector<std::string>{"conexão perdida"}));
    EXPECT_EQ(marcas(), (std::vector<std::string>{"NÃO"}));
    EXPECT_EQ(precos(1000102), kProdutos[2].precos);
    EXPECT_EQ(textosDe("plain").back(),
              "O lote parou no código 1000102 registro 1/1: esse registro não foi gravado; os "
              "anteriores foram.");
}

// Stopping is not an abort: the second row is in progress when the click comes, is finished and
// saved as "SIM", and only the third one stays unmarked with its old prices.
TEST_F(LoteTest, PararEndsTheRunAfterTheRowInProgressComplete) {
    abrir();
    Lista lista;
    for (std::int64_t codigo : {1000101, 1000102, 1000103}) {
        lista.itens.push_back(comPrecos(item(codigo), {60, 61, 62, 63, 64, 65}, 1));
    }
    // The clerk clicks "Parar" while the second row is being calculated.
    dialogos.aoStatus = [&](std::string_view texto) {
        // The status hook is called from inside the run, so the click really arrives in the middle
        // of a row. At that moment the stop button is the control that accepts a click, while a
        // click on saving is turned down.
        if (texto == "Calculando o código 1000102 registro 2/3") {
            EXPECT_TRUE(f.c("btPararLote").visivel);
            EXPECT_FALSE(f.usuarioClica("btGravar"));  // the worksheet takes no input
            EXPECT_TRUE(f.usuarioClica("btPararLote"));
        }
    };
    rodar(lista);
    ASSERT_TRUE(erros.empty()) << erros.front();
    EXPECT_EQ(marcas(), (std::vector<std::string>{"SIM", "SIM", ""}));
    EXPECT_EQ(precos(1000102), (std::array<double, 6>{60, 61, 62, 63, 64, 65}));
    EXPECT_EQ(precos(1000103), kProdutos[3].precos);
    EXPECT_FALSE(f.c("btPararLote").visivel);
    EXPECT_FALSE(f.c("eProgressBar").visivel);
    EXPECT_EQ(f.c("Label8").texto, "");
}

// ---- a dry run ------------------------------------------------------------------

class LoteSimuladoTest : public LoteTest {
  protected:
    // "Simular" in the first window; in the window that comes back,
    // `antesDeExecutar` runs and then "Executar".
    void simularEExecutar(const Lista& lista, const std::function<void()>& antesDeExecutar) {
        // Three windows follow one another: the first runs "Simular", the second comes back with
        // the list and runs "Executar", the third shows the results. From the options in Lista
        // only comPrecos and naoCalcular are handed over; the other three have no effect in tests
        // that use this helper.
        dialogos.respostas.push_back(true);
        int janela = 0;
        dialogos.aoExibirModal = [&](forms::Formulario& form) {
            auto& lote = dynamic_cast<batch::TFrmLote&>(form);
            ++janela;
            if (janela == 1) {
                lote.csDados = lista.itens;
                lote.ListaComPrecos = lista.comPrecos;
                lote.marcar("eNaoCalcular", lista.naoCalcular);
                ASSERT_TRUE(lote.usuarioClica("btSimular"));
            } else if (janela == 2) {
                // What the dry run left behind is recorded before antesDeExecutar runs, so that
                // neither the test's own changes nor the real run can alter the values or the
                // counts.
                listaReaberta = lote.csDados;
                qtdReaberta = lote.c("lblQtd").texto;
                naoCalcularReaberto = lote.c("eNaoCalcular").marcado;
                executarReaberto = lote.c("btExecutar").habilitado;
                escritasDaSimulacao = conexao.writes().size();
                comandosDaSimulacao = conexao.statementsRun() - comandosAntes;
                antesDeExecutar();
                ASSERT_TRUE(lote.usuarioClica("btExecutar"));
            } else {
                resultados = lote.csDados;
            }
        };
        conexao.clearWrites();
        // The statement counter keeps running from the opening of the worksheet, so the dry run's
        // share is the difference to this starting value; the list of writes is simply cleared.
        comandosAntes = conexao.statementsRun();
        f.protegido([&] { AbrirLote(f); });
        janelas = janela;
    }

    std::vector<ItemLote> listaReaberta;
    std::string qtdReaberta;
    bool naoCalcularReaberto = false;
    bool executarReaberto = false;
    std::size_t escritasDaSimulacao = 0;
    int comandosAntes = 0;
    int comandosDaSimulacao = 0;
};

TEST_F(LoteSimuladoTest, ADryRunShowsWhatWouldChangeWritesNothingAndExecutarAppliesIt) {
    abrir();
    Lista lista;
    lista.naoCalcular = true;
    ItemLote abaixo = comPrecos(item(1000102), {60, 61, 62, 63, 64, 65}, 1);
    // The minimum of 62,50 is compared from price 2 on: the report flags 61 and 62, leaves 63 and
    // above alone, and does not flag price 1 although 60 is lower. It is a notice only, since the
    // row is still written afterwards.
    abaixo.definirReal(C::PrecoMinimo2, 62.5);
    ItemLote igual = comPrecos(item(1000103), {50, 51, 52, 53, 54, 55}, 1);
    lista.itens = {abaixo, igual};
    std::array<double, 6> duranteASimulacao{};
    // The prices are read through the second connection while the reopened window is still
    // showing, after the dry run and before "Executar".
    simularEExecutar(lista, [&] { duranteASimulacao = precos(1000102); });
    ASSERT_TRUE(erros.empty()) << erros.front();

    // The dry run wrote nothing (its writes rolled back) and the window came
    // back with the same list and options, ready to execute.
    EXPECT_EQ(duranteASimulacao, kProdutos[2].precos);
    EXPECT_EQ(listaReaberta, lista.itens);
    EXPECT_EQ(qtdReaberta, "Qtd.: 2");
    EXPECT_TRUE(naoCalcularReaberto);
    EXPECT_TRUE(executarReaberto);
    // The dry run does send its writes to the database, and the counter sees them; that nothing
    // remains of them is due to the rollback.
    EXPECT_GT(escritasDaSimulacao, 0U);
    const auto relatorio = dialogos.doTipo("info");
    ASSERT_EQ(relatorio.size(), 1U);
    EXPECT_EQ(relatorio[0].titulo, "Simulação do lote");
    // The second row asks for the prices it already has, so it counts among the 2 but not among
    // the changed ones, and no change line follows its heading. The margin in the first row is (60
    // − 10) / 60 = 83,33%. Only the beginning of the report is compared, and text after it is left
    // open.
    const std::string esperado =
        "1 de 2 registros mudariam de preço; 1 ficariam abaixo do preço mínimo. Nada foi "
        "gravado.\r\n\r\n"
        "Registro 1/2, código 1000102: SIM; pedidos 60,00 / 61,00 / 62,00 / 63,00 / 64,00 / "
        "65,00\r\n"
        "  NORMAL 1000102: 40,00 > 60,00 / 41,00 > 61,00 (abaixo do mínimo 62,50) / 42,00 > "
        "62,00 (abaixo do mínimo 62,50) / 43,00 > 63,00 / 44,00 > 64,00 / 45,00 > 65,00; custo "
        "10,00; margem 83,33%\r\n"
        "Registro 2/2, código 1000103: SIM; pedidos 50,00 / 51,00 / 52,00 / 53,00 / 54,00 / "
        "55,00\r\n";
    EXPECT_EQ(relatorio[0].texto.substr(0, esperado.size()), esperado);
    // "Executar" then applied exactly that.
    EXPECT_EQ(janelas, 3);
    EXPECT_EQ(marcas(), (std::vector<std::string>{"SIM", "SIM"}));
    EXPECT_EQ(precos(1000102), (std::array<double, 6>{60, 61, 62, 63, 64, 65}));
    EXPECT_TRUE(textosDe("plain").empty());
}

TEST_F(LoteSimuladoTest, ARowWhoseResultChangedSinceTheDryRunIsNotWritten) {
    abrir();
    Lista lista;
    lista.itens = {comPrecos(item(1000102), {60, 61, 62, 63, 64, 65}, 1),
                   comPrecos(item(1000103), {70, 71, 72, 73, 74, 75}, 1)};
    // The change is made after the dry run has been shown and before "Executar", the only time at
    // which the two can come apart. It touches the costs and not the prices, so the row is held
    // back because its calculated result differs, while 1000102 is written as shown.
    simularEExecutar(lista, [&] {
        // Meanwhile another clerk records a calculation of 1000103 with
        // other purchase costs: its cost would not be the one shown.
        real.execute(
            schema::carga::kInserirCalculo,
            linha(schema::carga::kInserirCalculo, {{"Codigo", std::int64_t{1000103}},
                                                   {"Codigo_Referencia", std::int64_t{1000103}},
                                                   {"Nota_Fiscal", 25.0},
                                                   {"Pedido", 25.0},
                                                   {"CAT", 100.0}}));
    });
    ASSERT_TRUE(erros.empty()) << erros.front();
    EXPECT_EQ(marcas(), (std::vector<std::string>{"SIM", "NÃO"}));
    EXPECT_EQ(precos(1000102), (std::array<double, 6>{60, 61, 62, 63, 64, 65}));
    EXPECT_EQ(precos(1000103), kProdutos[3].precos);
    EXPECT_EQ(textosDe("plain"),
              (std::vector<std::string>{
                  "1 registro(s) não foram gravados: o resultado não era mais o da simulação."}));
}

// "Parar" during a row that is not written because it no longer gives what
// the dry run showed still ends the run there.
TEST_F(LoteSimuladoTest, PararOnARowNoLongerAsShownEndsTheRunAtThatRow) {
    abrir();
    Lista lista;
    lista.itens = {comPrecos(item(1000101), {60, 61, 62, 63, 64, 65}, 1),
                   comPrecos(item(1000102), {70, 71, 72, 73, 74, 75}, 1),
                   comPrecos(item(1000103), {80, 81, 82, 83, 84, 85}, 1)};
    simularEExecutar(lista, [&] {
        real.execute(
            schema::carga::kInserirCalculo,
            linha(schema::carga::kInserirCalculo, {{"Codigo", std::int64_t{1000102}},
                                                   {"Codigo_Referencia", std::int64_t{1000102}},
                                                   {"Nota_Fiscal", 25.0},
                                                   {"Pedido", 25.0},
                                                   {"CAT", 100.0}}));
        // The hook is set only now because the dry run goes through the same rows; set earlier, it
        // could stop the simulation instead of the real run.
        dialogos.aoStatus = [&](std::string_view texto) {
            if (texto == "Calculando o código 1000102 registro 2/3") {
                EXPECT_TRUE(f.usuarioClica("btPararLote"));
            }
        };
    });
    ASSERT_TRUE(erros.empty()) << erros.front();
    // The second row is both the one that no longer matches and the one during which the clerk
    // stops. It is marked "NÃO", and the empty third mark shows that the stop was not lost when
    // that row was skipped.
    EXPECT_EQ(marcas(), (std::vector<std::string>{"SIM", "NÃO", ""}));
    EXPECT_EQ(precos(1000101), (std::array<double, 6>{60, 61, 62, 63, 64, 65}));
    EXPECT_EQ(precos(1000102), kProdutos[2].precos);
    EXPECT_EQ(precos(1000103), kProdutos[3].precos);
}

TEST_F(LoteSimuladoTest, AListEditedAfterTheDryRunRunsAsAnyOther) {
    abrir();
    Lista lista;
    lista.naoCalcular = true;
    lista.itens = {comPrecos(item(1000102), {60, 61, 62, 63, 64, 65}, 1)};
    dialogos.respostas.push_back(true);
    int janela = 0;
    dialogos.aoExibirModal = [&](forms::Formulario& form) {
        auto& lote = dynamic_cast<batch::TFrmLote&>(form);
        if (++janela == 1) {
            lote.csDados = lista.itens;
            lote.ListaComPrecos = true;
            lote.marcar("eNaoCalcular", true);
            lote.clicar("btSimular");
        } else if (janela == 2) {
            // Changing a cell gives up the comparison with the dry run. The simulation showed 60
            // for this price and the run would write 66, yet the row is written and no message
            // about a changed result appears.
            ASSERT_TRUE(lote.editarCelula(0, "NovoPreco1", "66"));
            lote.clicar("btExecutar");
        }
    };
    f.protegido([&] { AbrirLote(f); });
    ASSERT_TRUE(erros.empty()) << erros.front();
    EXPECT_EQ(precos(1000102), (std::array<double, 6>{66, 61, 62, 63, 64, 65}));
    EXPECT_TRUE(textosDe("plain").empty());
}

// A list that comes back to a family: the dry run shows each row against
// the family as the rows before it leave it, as the run will find it, and
// "Executar" then writes every row as shown.
struct CasoRepetido {
    // The summary is matched as the beginning of the report, and each expected change as a piece
    // of text anywhere in it. The final prices may name family members that are not in the list,
    // which shows that they were left alone.
    const char* nome;
    std::vector<ItemLote> itens;
    // What the report's summary counts, a line each row's change must show,
    // and the prices the family ends with.
    std::string resumo;
    std::vector<std::string> mudancas;
    std::vector<std::pair<std::int64_t, std::array<double, 6>>> finais;
};

void PrintTo(const CasoRepetido& caso, std::ostream* os) {
    *os << caso.nome;
}

// One number gives the whole row: 60 stands for the prices 60 to 65 under the individual rule, so
// a later row for the same code replaces all six prices.
ItemLote individual(std::int64_t codigo, double p1) {
    return comPrecos(item(codigo), {p1, p1 + 1, p1 + 2, p1 + 3, p1 + 4, p1 + 5}, 1);
}

// The flag makes the row write something besides prices. Placed between two rows of the same code,
// it checks that the prices pending from the row before are already taken into account and that
// the row after it still sees its result.
ItemLote comFlag(ItemLote i) {
    i.definirTexto(C::Flag1, "7");
    return i;
}

class LoteRepetidoTest : public LoteSimuladoTest,
                         public ::testing::WithParamInterface<CasoRepetido> {};

// With 60 and then 70 for 1000101, the report has to show 30,00 > 60,00 and then 60,00 > 70,00;
// comparing both with the stored 30,00 would be wrong for the second. With 60 twice, the second
// row changes nothing, so the summary says 1 of 2, but both rows are still marked "SIM".
TEST_P(LoteRepetidoTest, EachRowIsShownOverTheRowsBeforeItAndExecutarWritesAllAsShown) {
    const CasoRepetido& caso = GetParam();
    abrir();
    Lista lista;
    lista.naoCalcular = true;
    lista.itens = caso.itens;
    simularEExecutar(lista, [] {});
    ASSERT_TRUE(erros.empty()) << erros.front();
    const auto relatorio = dialogos.doTipo("info");
    ASSERT_EQ(relatorio.size(), 1U);
    EXPECT_TRUE(relatorio[0].texto.starts_with(caso.resumo)) << relatorio[0].texto;
    for (const std::string& m : caso.mudancas) {
        EXPECT_NE(relatorio[0].texto.find(m), std::string::npos) << m << "\n" << relatorio[0].texto;
    }
    EXPECT_EQ(marcas(), std::vector<std::string>(caso.itens.size(), "SIM"));
    for (const auto& [codigo, finais] : caso.finais) {
        EXPECT_EQ(precos(codigo), finais) << codigo;
    }
    EXPECT_TRUE(textosDe("plain").empty()) << textosDe("plain").front();
}

INSTANTIATE_TEST_SUITE_P(
    Casos, LoteRepetidoTest,
    ::testing::Values(
        CasoRepetido{"MesmoCodigoDuasVezes",
                     {individual(1000101, 60), individual(1000101, 70)},
                     "2 de 2 registros mudariam de preço",
                     {"NORMAL 1000101: 30,00 > 60,00", "NORMAL 1000101: 60,00 > 70,00"},
                     {{1000101, {70, 71, 72, 73, 74, 75}}, {5000101, kProdutos[1].precos}}},
        CasoRepetido{"MesmosPrecosDuasVezes",
                     {individual(1000101, 60), individual(1000101, 60)},
                     "1 de 2 registros mudariam de preço",
                     {"NORMAL 1000101: 30,00 > 60,00"},
                     {{1000101, {60, 61, 62, 63, 64, 65}}}},
        CasoRepetido{"UmaVarianteEntreAsDuas",
                     {individual(1000101, 60), individual(5000101, 50), individual(1000101, 70)},
                     "3 de 3 registros mudariam de preço",
                     {"NORMAL 1000101: 30,00 > 60,00", "50000 5000101: 28,00 > 50,00",
                      "NORMAL 1000101: 60,00 > 70,00"},
                     {{1000101, {70, 71, 72, 73, 74, 75}}, {5000101, {50, 51, 52, 53, 54, 55}}}},
        CasoRepetido{
            "UmaLinhaComFlagsEntreAsDuas",
            {individual(1000102, 60), comFlag(individual(1000102, 70)), individual(1000102, 80)},
            "3 de 3 registros mudariam de preço",
            {"NORMAL 1000102: 40,00 > 60,00", "NORMAL 1000102: 60,00 > 70,00",
             "NORMAL 1000102: 70,00 > 80,00"},
            {{1000102, {80, 81, 82, 83, 84, 85}}}}),
    [](const ::testing::TestParamInfo<CasoRepetido>& caso) { return caso.param.nome; });

TEST_F(LoteSimuladoTest, RowsWithOnlyNewPricesReadTheirFamilyOnceAndWriteEachCodeOnce) {
    abrir();
    Lista lista;
    lista.naoCalcular = true;
    lista.itens = {individual(1000101, 60), individual(5000101, 50), individual(1000101, 70),
                   individual(1000101, 80)};
    simularEExecutar(lista, [] {});
    ASSERT_TRUE(erros.empty()) << erros.front();
    // One read of the family, and at the end the last prices of each of its
    // two codes, rolled back with the dry run.
    EXPECT_EQ(comandosDaSimulacao, 3);
    EXPECT_EQ(escritasDaSimulacao, 2U);
    EXPECT_EQ(precos(1000101), (std::array<double, 6>{80, 81, 82, 83, 84, 85}));
    EXPECT_TRUE(textosDe("plain").empty());
}

TEST_F(LoteSimuladoTest, RowsOfSeveralFamiliesWithOnlyNewPricesAreReadInOneStatement) {
    abrir();
    Lista lista;
    lista.naoCalcular = true;
    // The list mixes families, returns to 1000102 at its end and includes a code without a
    // product, so reading in one statement cannot depend on rows of a family standing together or
    // on every code being found.
    lista.itens = {individual(1000102, 60), individual(9999999, 10), individual(1000103, 70),
                   individual(5000101, 50), individual(1000102, 80)};
    simularEExecutar(lista, [] {});
    ASSERT_TRUE(erros.empty()) << erros.front();
    // The three families and the code without a product in one read, then
    // the last prices of each of the three codes.
    EXPECT_EQ(comandosDaSimulacao, 4);
    const auto relatorio = dialogos.doTipo("info");
    ASSERT_EQ(relatorio.size(), 1U);
    EXPECT_TRUE(relatorio[0].texto.starts_with("4 de 5 registros mudariam de preço"))
        << relatorio[0].texto;
    for (const std::string m : {"NORMAL 1000102: 40,00 > 60,00", "NORMAL 1000103: 50,00 > 70,00",
                                "50000 5000101: 28,00 > 50,00", "NORMAL 1000102: 60,00 > 80,00"}) {
        EXPECT_NE(relatorio[0].texto.find(m), std::string::npos) << m;
    }
    EXPECT_EQ(marcas(), (std::vector<std::string>{"SIM", "NÃO", "SIM", "SIM", "SIM"}));
    EXPECT_EQ(precos(1000102), (std::array<double, 6>{80, 81, 82, 83, 84, 85}));
    EXPECT_EQ(precos(1000103), (std::array<double, 6>{70, 71, 72, 73, 74, 75}));
    EXPECT_EQ(precos(5000101), (std::array<double, 6>{50, 51, 52, 53, 54, 55}));
    EXPECT_TRUE(textosDe("plain").empty());
}

}  // namespace
}  // namespace zmv::worksheet
