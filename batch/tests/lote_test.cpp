// The batch window against a real store database: codes typed in, "Todos",
// the filters, the import of workbooks laid out by the column map (the
// edge cases of the import, a bad cell left out and reported) and the
// export read back.
#include "batch/TFrmLote.h"

#include <gtest/gtest.h>

#include <fstream>

#include "base/ini.h"
#include "batch/TFormConfig.h"
#include "batch/arquivo_lista.h"
#include "batch/tests/pasta_de_teste.h"
#include "batch/tests/zip_de_teste.h"
#include "db/tests/test_database.h"
#include "forms/tests/dialogos_gravados.h"
#include "schema/carga.h"
#include "schema/esquema.h"

namespace zmv::batch {
namespace {

using testing::Celula;
using testing::Linhas;

// Makes a text cell. In the rows of these tests a bare number is a numeric cell and `{}` an empty
// one.
Celula s(const char* t) {
    return Celula{std::string(t)};
}

// Each test gets its own database, folder and recorded dialogs, with the window already open for
// the store VARDIN over an empty list. Tests either put rows straight into `csDados` or go through
// `mapa` and then `importar`.
class LoteTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The tables have to exist before the rows below are inserted.
        schema::criarEsquemaLoja(*conexao);
        // A family with every promotional table, and a lone product.
        produto(1000101, 1000101, "NR", "PASTILHA", "PECA", "PRETO", 30);
        // The second argument is the reference: this row and the next point to 1000101, which is
        // how one sheet row with that code can become several list rows.
        produto(5000101, 1000101, "50", "PASTILHA", "PECA", "PRETO", 28);
        produto(7000101, 1000101, "70", "PASTILHA", "PECA", "PRETO", 27);
        produto(1000102, 1000102, "NR", "CABO", "", "", 12);
        // The "lone" product has a 50 000 row too. The imports below give it nothing, so 5000102
        // stays out of the lists they expect.
        produto(5000102, 1000102, "50", "CABO", "", "", 11);
        // Previous prices exist for 5000101 only, with 21, 22 and 0 as the first three. The test
        // of "Preço Anterior" relies on the reference having none.
        conexao->execute(schema::carga::kInserirPrecoAnterior,
                         db::Params()
                             .setInt("codigo_promocional", 5000101)
                             .setInt("produto", 1000101)
                             .setNull("Data")
                             .setText("tabela", "50000")
                             .setNull("promocao_n")
                             .setDouble("preco1", 21)
                             .setDouble("preco2", 22)
                             .setDouble("preco3", 0)
                             .setNull("preco4")
                             .setNull("preco5")
                             .setNull("preco6")
                             .setNull("custo_saida")
                             .setNull("custo_filial")
                             .setNull("preco_fabrica")
                             .setNull("estoque"));
        // The minimum is 10 for price 1 and 12 for price 2. It is stored under the reference, and
        // the 50 000 row of the family is held to it too.
        conexao->execute(
            schema::carga::kInserirPrecoMinimo,
            db::Params().setInt("produto", 1000101).setDouble("valor", 10).setDouble("valor2", 12));
        lote = std::make_unique<TFrmLote>(amb);
        lote->DefinirLoja("VARDIN");
        // The call returns with the window still open, so the tests can go on to click and type in
        // it.
        lote->abrirModal();
    }

    // Inserts one product whose six store prices rise by 1 around price 2: with 30 they are 29,
    // 30, 31, 32, 33 and 34.
    void produto(std::int64_t codigo, std::int64_t ref, const char* tabela, const char* nome,
                 const char* tipo, const char* cor, double preco2) {
        db::Params p;
        // Every parameter the statement names starts as null, so a column this helper does not
        // care about is still bound; the values set afterwards replace the nulls.
        for (const std::string& n :
             db::parseNamedParameters(schema::carga::kInserirProduto).names) {
            p.setNull(n);
        }
        p.setInt("Codigo", codigo).setInt("Codigo_Referencia", ref).setText("Tabela", tabela);
        p.setText("Nome", nome).setText("Tipo", tipo).setText("Cor", cor);
        for (int i = 1; i <= 6; ++i) {
            p.setDouble("Vardin" + std::to_string(i), preco2 - 2 + i);
        }
        conexao->execute(schema::carga::kInserirProduto, p);
    }

    // The column map as the editor would write it, and the workbook.
    void mapa(const std::string& ini) const {
        // Has to be written before `importar`: the import takes the map from this file through the
        // editor, which is confirmed unchanged.
        std::ofstream(pasta.path() / "config_columns.ini") << ini;
    }
    // Queues the answers first and only then starts the import, which asks for them as it runs:
    // the editor is confirmed, then the file dialog takes the queued path. The modal handler stays
    // set for later imports of the same test.
    void importar(const Linhas& linhas) {
        const auto planilha = pasta.path() / "entrada.xlsx";
        // The workbook has a single sheet, the one `Aba=1` in the maps points to.
        testing::gravarXlsx(planilha, {linhas});
        dialogos.arquivos.push_back(planilha.string());
        // The editor is confirmed as it comes.
        dialogos.aoExibirModal = [](forms::Formulario& f) { f.clicar("btOk"); };
        lote->Importar();
    }
    // Codes in the order of the list and whatever the filter, so comparing them also checks the
    // order and finds unwanted rows.
    std::vector<std::int64_t> codigos() const {
        std::vector<std::int64_t> r;
        for (const ItemLote& i : lote->csDados) {
            r.push_back(i.inteiro(C::Codigo));
        }
        return r;
    }
    // Returns the first row with the code and throws when there is none, which fails the test with
    // the code in the message. The reference points into `csDados`, so it must not be kept across
    // another import.
    const ItemLote& linha(std::int64_t codigo) const {
        for (const ItemLote& i : lote->csDados) {
            if (i.inteiro(C::Codigo) == codigo) {
                return i;
            }
        }
        throw std::out_of_range("sem linha " + std::to_string(codigo));
    }

    // The order of the members matters: `conexao` is made from `banco`, `amb` from the members
    // above it, and `lote` comes last so that the window is destroyed before what it works on.
    db::testing::TestDatabase banco;
    std::unique_ptr<db::FirebirdConnection> conexao = banco.connect();
    db::testing::TempFolder pasta;
    forms::testing::DialogosGravados dialogos;
    PlanilhasEmArquivo planilhas;
    // Receives the path of the workbook last imported.
    std::string ultima;
    AmbienteLote amb{*conexao, dialogos, planilhas, pasta.path(), pasta.path() / "lista",
                     ultima,   {}};
    std::unique_ptr<TFrmLote> lote;
};

// The map most tests use: code A, store B, normal price 1 in C, 50 000
// price 1 in D with its in/out mark in E and quantity in F, origin G,
// flag 1 H.
constexpr const char* kMapa =
    "[LINHA]\r\nCabecalho=1\r\n[ABA]\r\nAba=1\r\n[COLUNA]\r\nCodigo=A\r\nEmpresa=B\r\n"
    "Origem=G\r\nFlag1=H\r\n[NORMAL]\r\nPreco1=C\r\n[50000]\r\nPreco1=D\r\nEntraSaiTabela=E\r\n"
    "Quantidade=F\r\n";
const std::vector<Celula> kTitulos = {s("Código"), s("Loja"), s("P1"),   s("P1 50"),
                                      s("S/N"),    s("Qtd"),  s("Orig"), s("F1")};

TEST_F(LoteTest, ATypedCodeAddsTheProductAndAnUnknownOneIsRefused) {
    lote->clicar("btInserir");
    EXPECT_TRUE(lote->c("panInserir").visivel);
    // The focus goes to the code box by itself, which is why the typing below needs no call to
    // focus it.
    EXPECT_EQ(lote->nomeDoFoco(), "eCodigo");
    lote->usuarioDigita("1000102");
    lote->usuarioTecla(forms::Tecla::de(forms::Tecla::Codigo::Enter));
    ASSERT_EQ(lote->csDados.size(), 1U);
    const ItemLote& item = lote->csDados[0];
    // Name, type and colour are joined with a space between each, and the spaces stay when the
    // last two are empty.
    EXPECT_EQ(item.texto(C::Produto), "CABO  ");  // empty type and colour
    // The base value is price 2, given as 12 in `SetUp`; price 1 would be 11.
    EXPECT_EQ(item.real(C::Valor), 12);
    EXPECT_EQ(item.inteiro(C::Perc), 0);
    EXPECT_EQ(item.texto(C::Empresa), "VARDIN");
    // A typed row has neither reference nor ABC, whereas an imported one has its reference and "-"
    // for an ABC that was not mapped.
    EXPECT_FALSE(item.tem(C::CodRef));
    EXPECT_FALSE(item.tem(C::ABC));
    EXPECT_TRUE(lote->c("btExecutar").habilitado);
    EXPECT_TRUE(lote->ListaComPrecos);
    EXPECT_EQ(lote->c("lblQtd").texto, "Qtd.: 1");

    // The box is still open and focused after the first code, so several can be typed in a row.
    lote->usuarioDigita("999");
    lote->usuarioTecla(forms::Tecla::de(forms::Tecla::Codigo::Enter));
    EXPECT_EQ(lote->csDados.size(), 1U);
    ASSERT_EQ(dialogos.doTipo("error").size(), 1U);
    EXPECT_EQ(dialogos.doTipo("error")[0].texto, "Código não encontrado");
    // The refused code stays selected, ready to be typed over.
    EXPECT_TRUE(lote->c("eCodigo").textoSelecionado);
    lote->usuarioTecla(forms::Tecla::de(forms::Tecla::Codigo::Esc));
    EXPECT_FALSE(lote->c("panInserir").visivel);
}

TEST_F(LoteTest, TodosWithZeroHidesPercAndCopiesPrice2) {
    // One row with a price 2 and a profit, and one with no values at all, to see what the button
    // does with each.
    ItemLote com;
    com.definirReal(C::Preco2, 30.9);
    com.definirReal(C::Lucro, 5);
    lote->csDados = {com, ItemLote{}};
    lote->habilitar("btExecutar", true);
    lote->clicar("btTodos");
    EXPECT_FALSE(lote->colunaVisivel(4));  // Perc
    EXPECT_FALSE(lote->c("btExecutar").habilitado);
    EXPECT_EQ(lote->csDados[0].real(C::NovoPreco2), 30.9);
    // The old profit no longer fits the new price, and is emptied rather than set to 0.
    EXPECT_FALSE(lote->csDados[0].tem(C::Lucro));
    EXPECT_EQ(lote->csDados[1].real(C::NovoPreco2), 0);
    // A row without price 2 gets a real 0 and not an empty field. `tem` is needed to tell them
    // apart, as the number alone would not.
    EXPECT_TRUE(lote->csDados[1].tem(C::NovoPreco2));
    lote->definirTexto("ePerc", "10");
    lote->clicar("btTodos");
    EXPECT_TRUE(lote->colunaVisivel(4));
    // About 33.99. The expected value is written as a calculation because the doubles are compared
    // exactly, and another order of the operations could differ in the last bit.
    EXPECT_EQ(lote->csDados[0].real(C::NovoPreco2), 30.9 + 30.9 * 10.0 * 0.01);
}

TEST_F(LoteTest, TheArrowKeysStepThePercentageByOneWithoutLimitsButItsDigits) {
    using K = forms::Tecla::Codigo;
    ASSERT_TRUE(lote->usuarioFoca("ePerc"));
    // An ASSERT inside the lambda returns from the lambda only: the failure is recorded but the
    // test goes on with its next step.
    const auto apertar = [&](K k, int vezes) {
        for (int i = 0; i < vezes; ++i) {
            ASSERT_TRUE(lote->usuarioTecla(forms::Tecla::de(k)));
        }
    };
    apertar(K::Cima, 2);
    EXPECT_EQ(lote->c("ePerc").texto, "2");
    // Five steps down from 2 pass through 0 and reach -3: there is no lower stop at zero.
    apertar(K::Baixo, 5);
    EXPECT_EQ(lote->c("ePerc").texto, "-3");
    // From what was typed, a lone minus sign being 0.
    lote->usuarioDigita("-");
    apertar(K::Cima, 1);
    EXPECT_EQ(lote->c("ePerc").texto, "1");
    // The box shows 15 digits at most: a step past them beeps.
    lote->definirTexto("ePerc", "-999999999999999");
    apertar(K::Baixo, 1);
    EXPECT_EQ(lote->c("ePerc").texto, "-999999999999999");
    EXPECT_EQ(dialogos.doTipo("beep").size(), 1U);
    // A step back towards zero still fits the digits, so the refused step has not blocked the box.
    apertar(K::Cima, 1);
    EXPECT_EQ(lote->c("ePerc").texto, "-999999999999998");
    // "Todos" takes the stepped value.
    lote->definirTexto("ePerc", "0");
    apertar(K::Cima, 10);
    ItemLote item;
    item.definirReal(C::Preco2, 30.9);
    lote->csDados = {item};
    lote->clicar("btTodos");
    EXPECT_EQ(lote->csDados[0].real(C::NovoPreco2), 30.9 + 30.9 * 10.0 * 0.01);
}

TEST_F(LoteTest, ACellIsEditedByItsFieldNameOnlyWhereTheGridShowsAnEditableColumn) {
    lote->csDados = {ItemLote{}};
    // Edits go through the grid's own interface, which takes a row index and a field name as text.
    forms::Grade& grade = *lote;
    EXPECT_TRUE(grade.editarCelula(0, "Flag1", "2"));
    EXPECT_EQ(lote->csDados[0].texto(C::Flag1), "2");
    // The text uses a decimal comma: "12,50" is stored as 12.5.
    EXPECT_TRUE(grade.editarCelula(0, "NovoPreco1", "12,50"));
    EXPECT_EQ(lote->csDados[0].real(C::NovoPreco1), 12.5);
    EXPECT_FALSE(grade.editarCelula(0, "Codigo", "1"));       // read-only
    EXPECT_FALSE(grade.editarCelula(0, "CustoFilial", "1"));  // not a grid column
    EXPECT_FALSE(grade.editarCelula(1, "Flag1", "2"));        // no such row
    // With the price columns hidden, the same field that took 12,50 above refuses the edit and
    // keeps its value.
    lote->OcultarColunas(false);                              // no price columns without prices
    EXPECT_FALSE(grade.editarCelula(0, "NovoPreco1", "9"));
    EXPECT_EQ(lote->csDados[0].real(C::NovoPreco1), 12.5);
}

TEST_F(LoteTest, FiltersAndTheOperationsThatWalkThem) {
    // One row for each case: not calculated with a price of 10, no values at all, and a profit
    // just below zero.
    ItemLote nao, vazio, negativo;
    nao.definirTexto(C::Calculado, "NÃO");
    nao.definirReal(C::Preco2, 10);
    negativo.definirReal(C::Lucro, -0.01);
    lote->csDados = {nao, vazio, negativo};
    lote->usuarioEscolhe("pmFiltrar", "Não calculado");
    // `Visiveis` gives positions in `csDados`, not rows on the screen.
    EXPECT_EQ(lote->Visiveis(), std::vector<std::size_t>{0});
    // Choosing this filter also shows its expression in a plain message.
    EXPECT_EQ(dialogos.doTipo("plain").at(0).texto, "calculado = 'NÃO'");
    lote->definirTexto("ePerc", "50");
    lote->clicar("btTodos");
    EXPECT_EQ(lote->csDados[0].real(C::NovoPreco2), 15);
    EXPECT_FALSE(lote->csDados[1].tem(C::NovoPreco2));
    lote->usuarioEscolhe("pmFiltrar", "Lucro Negativo");
    EXPECT_EQ(lote->Visiveis(), std::vector<std::size_t>{2});
    // Deletes from what the filter shows, here the row at position 2, and the two hidden rows
    // stay.
    lote->clicar("btDeletar");
    EXPECT_EQ(lote->csDados.size(), 2U);
    lote->usuarioEscolhe("pmFiltrar", "Exibir todos");
    EXPECT_EQ(lote->Visiveis().size(), 2U);
    // Closing writes every row, whatever the filter.
    lote->usuarioEscolhe("pmFiltrar", "Não calculado");
    lote->clicar("btFechar");
    EXPECT_FALSE(lote->ExecutarLote);
    // Reads the saved list back from its file: both rows are there, though the window was closed
    // with a filter on.
    EXPECT_EQ(LerLista(lote->ArquivoDaLista()).size(), 2U);
}

TEST_F(LoteTest, ExecutarClosesWithItsResult) {
    // One empty row is enough, as only the way the window closes is checked; the button is then
    // enabled by hand.
    lote->csDados.resize(1);
    lote->habilitar("btExecutar", true);
    lote->clicar("btExecutar");
    EXPECT_TRUE(lote->ExecutarLote);
    EXPECT_EQ(lote->resultadoModal(), TFrmLote::kExecutar);
    EXPECT_FALSE(lote->modalAberto());
}

TEST_F(LoteTest, ImportExpandsFamiliesOfTheStoreAndPassesOverTheOthers) {
    mapa(kMapa);
    importar({kTitulos,
              {1000101.0, s(" vardin "), 35.5, 33.0, s("s"), s("10"), 2.0, s("X")},
              {1000102.0, s("KELMARO"), 99.0},
              {1000102.0, s("VARDIN"), 14.0}});
    EXPECT_EQ(codigos(), (std::vector<std::int64_t>{1000101, 5000101, 1000102}));
    const ItemLote& ref = linha(1000101);
    EXPECT_EQ(ref.inteiro(C::CodRef), 1000101);
    EXPECT_EQ(ref.real(C::NovoPreco1), 35.5);
    // The present price 2 comes from the database, next to the new price 1 from the sheet.
    EXPECT_EQ(ref.real(C::Preco2), 30);
    EXPECT_EQ(ref.inteiro(C::Origem), 2);
    EXPECT_EQ(ref.texto(C::Flag1), "X");
    // The map gives no column to ABC or the remark, and "-" stands in for them.
    EXPECT_EQ(ref.texto(C::ABC), "-");
    EXPECT_EQ(ref.texto(C::Obs), "-");
    EXPECT_EQ(ref.texto(C::Empresa), "VARDIN");
    // The in/out mark and the quantity belong to the promotional row, so the reference shows
    // neither although both come from the same sheet row.
    EXPECT_EQ(ref.texto(C::Tabela), "");
    EXPECT_FALSE(ref.tem(C::Quantidade));
    EXPECT_EQ(ref.real(C::PrecoMinimo), 10);
    const ItemLote& promo = linha(5000101);
    EXPECT_EQ(promo.real(C::NovoPreco1), 33);
    // The lower-case "s" of the sheet is stored in upper case.
    EXPECT_EQ(promo.texto(C::Tabela), "S");
    EXPECT_EQ(promo.texto(C::Quantidade), "10");
    // Origin and flag stay with the reference and are not copied to the rest of the family.
    EXPECT_FALSE(promo.tem(C::Origem));
    EXPECT_FALSE(promo.tem(C::Flag1));
    EXPECT_TRUE(lote->ListaComPrecos);
    EXPECT_TRUE(lote->c("eNaoCalcular").habilitado);
    EXPECT_TRUE(lote->c("btExecutar").habilitado);
    EXPECT_EQ(lote->c("lblQtd").texto, "Qtd.: 3");
    EXPECT_EQ(ultima, (pasta.path() / "entrada.xlsx").string());
    EXPECT_TRUE(dialogos.doTipo("error").empty());
    // The window repaints after every sheet row; the count it shows is the
    // window's own, not a status text.
    EXPECT_EQ(dialogos.doTipo("eventos").size(), 3u);
    EXPECT_TRUE(dialogos.doTipo("status").empty());
    EXPECT_EQ(lote->c("lblProgresso").texto, "registro 3/3");
}

// The texts the import stores in upper case are Portuguese: accented
// letters are upper-cased too, and the store cell compares so.
TEST_F(LoteTest, TextsInUpperCaseHaveTheirAccentedLettersInUpperCase) {
    mapa(
        "[LINHA]\r\nCabecalho=1\r\n[ABA]\r\nAba=1\r\n[COLUNA]\r\nCodigo=A\r\n"
        "Empresa=B\r\nABC=C\r\n[COMPRAS]\r\nCOMPRAS3=D\r\nOBS=E\r\n[NORMAL]\r\nPreco1=F\r\n"
        "[50000]\r\nEntraSaiTabela=G\r\n");
    // The titles do not fit this map, which does no harm: columns are found by their letters and
    // the title row is skipped.
    importar({kTitulos,
              {1000101.0, s("VARDIN"), s("ç"), s(" não "), s(" sem previsão, çà "), 35.5, s("é")}});
    const ItemLote& ref = linha(1000101);
    // Upper-casing only the ASCII letters would leave "ç", "ã" and "é" as they are.
    EXPECT_EQ(ref.texto(C::ABC), "Ç");
    // The spaces around the text are removed as well.
    EXPECT_EQ(ref.texto(C::Compras3), "NÃO");
    EXPECT_EQ(ref.texto(C::Obs), "SEM PREVISÃO, ÇÀ");
    EXPECT_EQ(linha(5000101).texto(C::Tabela), "É");
}

TEST_F(LoteTest, AFirstEmptyCodeCellImportsNothing) {
    mapa(kMapa);
    // An empty code cell marks the end of the sheet, so the good row after it is not read. That is
    // a normal end, which is why no error is expected.
    importar({kTitulos, {{}, s("VARDIN"), 35.5}, {1000101.0, s("VARDIN"), 35.5}});
    EXPECT_TRUE(lote->csDados.empty());
    EXPECT_TRUE(dialogos.doTipo("error").empty());
    EXPECT_FALSE(lote->c("btExecutar").habilitado);
}

TEST_F(LoteTest, AReferenceRowWithOnlyAnOriginAndAPromoWithNothingAreSkipped) {
    mapa(kMapa);
    importar(
        {kTitulos, {1000101.0, s("VARDIN"), {}, {}, {}, {}, 3.0}, {1000102.0, s("VARDIN"), 14.0}});
    EXPECT_EQ(codigos(), std::vector<std::int64_t>{1000102});
}

TEST_F(LoteTest, PrecoAnteriorBringsPreviousPricesOnlyToTablesWithoutPriceColumns) {
    // Normal keeps previous prices; 70 000 has a price column, 50 000 an
    // in/out column only. The editor loads Normal's rule (and its cascade)
    // first, then each table's own rule, so 70 000 keeps its column.
    mapa(
        "[LINHA]\r\nCabecalho=1\r\n[ABA]\r\nAba=1\r\n[COLUNA]\r\nCodigo=A\r\nEmpresa=B\r\n"
        "[NORMAL]\r\nRegraPrecoCalculo=2\r\n[50000]\r\nEntraSaiTabela=E\r\n"
        "[70000]\r\nPreco1=D\r\nRegraPrecoCalculo=0\r\n");
    importar({kTitulos, {1000101.0, s("VARDIN"), {}, 33.0, s("N")}});
    EXPECT_TRUE(lote->Mapa().tabela(Tabela::T70000).TemPrecos);
    EXPECT_TRUE(lote->Mapa().algumaTabelaMantemPrecos());
    // The reference has no previous prices and no texts, the 70 000 row
    // takes nothing from the sheet: both are skipped.
    EXPECT_EQ(codigos(), std::vector<std::int64_t>{5000101});
    const ItemLote& promo = linha(5000101);
    // 21 and 22 are the previous prices inserted in `SetUp`, not the present ones, which are 27
    // and 28 for this row.
    EXPECT_EQ(promo.real(C::NovoPreco1), 21);
    EXPECT_EQ(promo.real(C::NovoPreco2), 22);
    EXPECT_EQ(promo.real(C::NovoPreco3), 0);
    // The in/out mark still comes from the sheet, column E, while the prices come from the
    // database.
    EXPECT_EQ(promo.texto(C::Tabela), "N");
    EXPECT_EQ(promo.inteiro(C::RegraPrecoCalculo), kRegraCalculo);  // its own rule
    // "Preço Anterior" counts as prices: the price columns are shown.
    EXPECT_TRUE(lote->ListaComPrecos);
}

TEST_F(LoteTest, MinimumPricesMarkRowsAndTheRestOfAFailedFamily) {
    mapa(
        "[LINHA]\r\nCabecalho=1\r\n[ABA]\r\nAba=1\r\n[COLUNA]\r\nCodigo=A\r\nEmpresa=B\r\n"
        "[NORMAL]\r\nPreco1=C\r\nPreco2=D\r\nRegraPrecoCalculo=1\r\n[50000]\r\nPreco1=E\r\n"
        "Preco2=F\r\nRegraPrecoCalculo=1\r\n");
    // The minimum is obeyed only while this box is checked; the last import of the test runs
    // without it.
    lote->marcar("eValorMinimo", true);
    // Reference 11/13 passes, the 50 000 row 9/13 fails.
    importar({kTitulos, {1000101.0, s("VARDIN"), 11.0, 13.0, 9.0, 13.0}});
    EXPECT_EQ(codigos(), (std::vector<std::int64_t>{1000101, 5000101}));
    // 11 and 13 reach the minimums of 10 and 12, so the mark stays empty. On the 50 000 row, 9 is
    // below 10, and one price short is enough to mark it.
    EXPECT_FALSE(linha(1000101).tem(C::Calculado));
    EXPECT_EQ(linha(5000101).texto(C::Calculado), "NÃO");
    // The reference fails (9): the 50 000 row too, although 11/13 pass.
    importar({kTitulos, {1000101.0, s("VARDIN"), 9.0, 13.0, 11.0, 13.0}});
    EXPECT_EQ(linha(1000101).texto(C::Calculado), "NÃO");
    EXPECT_EQ(linha(5000101).texto(C::Calculado), "NÃO");
    // Without "Obedecer Valor Mínimo" nothing is marked.
    lote->marcar("eValorMinimo", false);
    importar({kTitulos, {1000101.0, s("VARDIN"), 9.0, 13.0, 11.0, 13.0}});
    // The same prices as before, with 9 still below 10: only the box has changed.
    EXPECT_FALSE(linha(1000101).tem(C::Calculado));
}

TEST_F(LoteTest, ABadCellLeavesItsRowOutAndIsReportedAtTheEnd) {
    mapa(kMapa);
    importar({kTitulos,
              {1000101.0, s("VARDIN"), s("doze")},
              {s("10x"), s("VARDIN"), 10.0},
              {1000102.0, s("VARDIN"), s("14,5"), {}, {}, {}, s("2,5")},
              {1000102.0, s("VARDIN"), s("14,5")},
              {s("  "), s("VARDIN")}});
    EXPECT_EQ(codigos(), std::vector<std::int64_t>{1000102});
    EXPECT_EQ(linha(1000102).real(C::NovoPreco1), 14.5);
    ASSERT_EQ(lote->LinhasRecusadas().size(), 3U);
    EXPECT_EQ(lote->LinhasRecusadas()[0].linha, 2);
    EXPECT_EQ(lote->LinhasRecusadas()[0].coluna, "C");
    EXPECT_EQ(lote->LinhasRecusadas()[0].motivo, "'doze' não é um preço");
    EXPECT_EQ(lote->LinhasRecusadas()[1].linha, 3);
    EXPECT_EQ(lote->LinhasRecusadas()[1].coluna, "A");
    EXPECT_EQ(lote->LinhasRecusadas()[2].linha, 4);
    // The whole row is left out for its origin, although the price in C could be read.
    EXPECT_EQ(lote->LinhasRecusadas()[2].coluna, "G");
    const auto relatorio = dialogos.doTipo("info");
    // One message at the end lists all the refused rows, instead of one for each.
    ASSERT_EQ(relatorio.size(), 1U);
    EXPECT_NE(relatorio[0].texto.find("Linha 2, coluna C: 'doze' não é um preço"),
              std::string::npos);
    // The report is also kept as a text file in the folder of the list.
    EXPECT_TRUE(std::filesystem::exists(pasta.path() / "lista" / "CalcTemp-recusadas.txt"));
}

TEST_F(LoteTest, AnUnknownCodeIsShownAndTheImportGoesOn) {
    mapa(kMapa);
    // 1999999 is not among the products of `SetUp`. Unlike an empty code, an unknown one costs
    // only its own row.
    importar({kTitulos, {1999999.0, s("VARDIN"), 10.0}, {1000102.0, s("VARDIN"), 14.0}});
    EXPECT_EQ(codigos(), std::vector<std::int64_t>{1000102});
    EXPECT_EQ(dialogos.doTipo("error").at(0).texto, "Código 1999999 não encontrado");
}

TEST_F(LoteTest, AMissingStoreColumnStopsTheImportWithTheError) {
    mapa(
        "[LINHA]\r\nCabecalho=1\r\n[ABA]\r\nAba=1\r\n[COLUNA]\r\nCodigo=A\r\n[NORMAL]\r\n"
        "Preco1=C\r\n");
    // The sheet has the store in column B; what is missing is the `Empresa` key in the map, so the
    // import cannot tell whose row it is.
    importar({kTitulos, {1000101.0, s("VARDIN"), 10.0}});
    EXPECT_TRUE(lote->csDados.empty());
    EXPECT_TRUE(dialogos.doTipo("error").at(0).texto.starts_with("Erro: "));
}

TEST_F(LoteTest, CancellingTheEditorLeavesTheListAndTheSettingsAlone) {
    mapa(kMapa);
    // Two rows to lose: an import that emptied the list before the editor was confirmed would be
    // seen below.
    lote->csDados.resize(2);
    dialogos.aoExibirModal = [](forms::Formulario& f) { f.clicar("btCancelar"); };
    lote->Importar();
    EXPECT_EQ(lote->csDados.size(), 2U);
    // No file was asked for, as the editor comes before the file dialog and cancelling it ends the
    // import there.
    EXPECT_TRUE(dialogos.doTipo("open").empty());
    std::ifstream in(pasta.path() / "config_columns.ini");
    const std::string texto((std::istreambuf_iterator<char>(in)), {});
    // The file still has the very text written by `mapa`, line ends included.
    EXPECT_EQ(texto, kMapa);
}

// The editor's own failures go where the batch window's go (the error
// reporter): a column map that cannot be written is told, and nothing is
// imported.
TEST_F(LoteTest, AColumnMapThatCannotBeWrittenReachesTheErrorReporter) {
    const auto arquivo = pasta.path() / "config_columns.ini";
    // A folder with the name of the file makes the writing fail whatever the permissions of the
    // user running the tests.
    std::filesystem::create_directory(arquivo);
    std::vector<std::string> relatados;
    // Takes the place of the window's error reporter and collects the messages. It is set on the
    // batch window, yet the failure happens in the editor.
    lote->definirTratadorDeErro([&relatados](const std::exception_ptr& erro) {
        try {
            std::rethrow_exception(erro);
        } catch (const std::exception& e) {
            relatados.emplace_back(e.what());
        }
    });
    lote->csDados.resize(2);
    dialogos.aoExibirModal = [](forms::Formulario& f) { f.usuarioClica("btOk"); };
    lote->Importar();
    EXPECT_EQ(relatados, std::vector<std::string>{"Não foi possível gravar o arquivo \"" +
                                                  arquivo.string() + "\""});
    // The list is untouched and no workbook was asked for: the failed save ends the import at the
    // editor.
    EXPECT_EQ(lote->csDados.size(), 2U);
    EXPECT_TRUE(dialogos.doTipo("open").empty());
}

TEST_F(LoteTest, TheExportOfNRowsReadsBackAsNPlusOne) {
    mapa(kMapa);
    importar(
        {kTitulos, {1000101.0, s("VARDIN"), 35.5, 33.0, s("S")}, {1000102.0, s("VARDIN"), 14.0}});
    ASSERT_EQ(lote->csDados.size(), 3U);
    // The name has no extension; the export adds `.xlsx`, as the message below shows.
    const auto saida = pasta.path() / "saida";
    dialogos.arquivos.push_back(saida.string());
    lote->Exportar();
    EXPECT_EQ(dialogos.doTipo("plain").back().texto,
              "Arquivo salvo com sucesso em: " + saida.string() + ".xlsx");
    const auto aba = planilhas.abrir(saida.string() + ".xlsx", 1);
    // Two sheet rows gave three list rows, and the title row makes four.
    EXPECT_EQ(aba->ultimaLinha(), 4);
    EXPECT_EQ(aba->valor("A1"), ValorCelula{std::string("Código")});
    EXPECT_EQ(aba->valor("D1"), ValorCelula{std::string("Valor Base")});
    EXPECT_EQ(aba->valor("F1"), ValorCelula{std::string("Novo Preço 1")});
    // AS is column 45 (26 + 19), a check far to the right that the columns in between have not
    // shifted.
    EXPECT_EQ(aba->valor("AS1"), ValorCelula{std::string("PrecoMinimo2")});
    // Codes and prices are exported as texts, not as numbers: the code as its digits, the price
    // with a comma and two decimals.
    EXPECT_EQ(aba->valor("A3"), ValorCelula{std::string("5000101")});
    EXPECT_EQ(aba->valor("F2"), ValorCelula{std::string("35,50")});
    EXPECT_EQ(aba->valor("D2"), ValorCelula{});  // Valor has no value
}

TEST_F(LoteTest, AnXlsNameIsOfferedAsXlsx) {
    lote->csDados.resize(1);
    const auto saida = pasta.path() / "saida.xls";
    dialogos.arquivos.push_back(saida.string());
    // The queued answer is No to the question about the name, so nothing may be written under
    // either one.
    dialogos.respostas.push_back(false);
    lote->Exportar();
    EXPECT_EQ(dialogos.doTipo("plain").back().texto, "Operação de salvar cancelada.");
    EXPECT_FALSE(std::filesystem::exists(saida));
    // The first export used up its file name, so the second needs one of its own. No answer is
    // queued this time.
    dialogos.arquivos.push_back(saida.string());
    lote->Exportar();  // the question takes its default, Yes
    EXPECT_TRUE(std::filesystem::exists(pasta.path() / "saida.xlsx"));
    EXPECT_FALSE(std::filesystem::exists(saida));
}

TEST_F(LoteTest, AbrirReadsASavedListAndRefusesAFileThatIsNotOne) {
    ItemLote item;
    item.definirInteiro(C::Codigo, 1000101);
    // The same item twice: a saved list may hold a code more than once, and reading it back merges
    // nothing.
    GravarLista(pasta.path() / "outra.xml", {item, item});
    dialogos.arquivos.push_back((pasta.path() / "outra.xml").string());
    lote->clicar("btAbrir");
    EXPECT_EQ(lote->csDados.size(), 2U);
    EXPECT_FALSE(lote->c("btExecutar").habilitado);  // "Abrir" leaves it
    const auto texto = pasta.path() / "texto.xml";
    std::ofstream(texto) << "nada";
    dialogos.arquivos.push_back(texto.string());
    lote->clicar("btAbrir");
    // The refused file leaves the list of the first opening in place.
    EXPECT_EQ(lote->csDados.size(), 2U);
    EXPECT_TRUE(
        dialogos.doTipo("error").at(0).texto.starts_with("O arquivo não é uma lista de cálculo"));
}

// A workbook broken in the middle of its rows: the import shows the
// reader's own message and the list stays as it was (the workbook never
// opened).
TEST_F(LoteTest, AWorkbookBrokenMidFileShowsTheReadersMessageAndKeepsTheList) {
    mapa(kMapa);
    lote->csDados.resize(2);
    Linhas linhas = {kTitulos};
    // Enough rows to put the break well inside the file, with good rows before and after it.
    for (int i = 0; i < 2000; ++i) {
        linhas.push_back({1000101.0, s("VARDIN"), 35.5});
    }
    std::string content = testing::conteudoOds({linhas});
    std::size_t pos = 0;
    // Each search starts one past the last match, so after 1000 rounds `pos` is at the 1000th row
    // element, the titles included.
    for (int i = 0; i < 1000; ++i) {
        pos = content.find("<table:table-row>", pos + 1);
    }
    ASSERT_NE(pos, std::string::npos);
    // The cell is opened but not closed before its row ends, which makes the XML malformed at this
    // point while all before it is good.
    content.insert(pos, "<table:table-row><table:table-cell></table:table-row>");
    const auto planilha = pasta.path() / "quebrada.ods";
    testing::gravarOdsDoConteudo(planilha, content);
    std::string daLeitura;
    // Reads the workbook directly to learn the reader's message. The import has to show the same
    // text, only with "Erro: " before it.
    try {
        (void)planilhas.abrirEmOrdem(planilha, 1);
    } catch (const ErroDePlanilha& e) {
        daLeitura = e.what();
    }
    // Also fails when nothing was thrown, as the text is then empty.
    ASSERT_TRUE(daLeitura.starts_with("Não foi possível ler a planilha ")) << daLeitura;
    // `importar` cannot be used here, since it writes an xlsx of its own, so its steps are
    // repeated for the broken file.
    dialogos.arquivos.push_back(planilha.string());
    dialogos.aoExibirModal = [](forms::Formulario& f) { f.clicar("btOk"); };
    lote->Importar();
    const auto erros = dialogos.doTipo("error");
    ASSERT_EQ(erros.size(), 1U);
    EXPECT_EQ(erros[0].texto, "Erro: " + daLeitura);
    // The two rows from before are still there: the list is given up only once the workbook has
    // opened.
    EXPECT_EQ(lote->csDados.size(), 2U);
}

struct CasoDeParada {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* nome;
    const char* mapa;
    // The codes expected in the list after the stop, in order.
    std::vector<std::int64_t> codigos;
    bool erro;  // the import stops with "Erro: "
};

// Each case runs on a fresh window and database, as it has the whole fixture of `LoteTest` under
// it.
class ParadaTest : public LoteTest, public ::testing::WithParamInterface<CasoDeParada> {};

// The import stops near the top of a large workbook, while the reader is
// rows ahead: it returns with the rows it took, the reader closed.
TEST_P(ParadaTest, AnImportThatStopsEarlyInALargeWorkbookReturnsWithItsRows) {
    const auto& c = GetParam();
    mapa(c.mapa);
    Linhas linhas = {kTitulos, {1000101.0, s("VARDIN"), 35.5, 33.0, s("S")}, {}};
    for (int i = 0; i < 20000; ++i) {
        linhas.push_back({1000102.0, s("VARDIN"), 14.0});
    }
    importar(linhas);
    EXPECT_EQ(codigos(), c.codigos);
    const auto erros = dialogos.doTipo("error");
    if (c.erro) {
        ASSERT_EQ(erros.size(), 1U);
        EXPECT_TRUE(erros[0].texto.starts_with("Erro: ")) << erros[0].texto;
    } else {
        EXPECT_TRUE(erros.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Casos, ParadaTest,
    ::testing::Values(CasoDeParada{"NaCelulaDeCodigoVazia", kMapa, {1000101, 5000101}, false},
                      CasoDeParada{
                          "NumaFalhaDaPrimeiraLinha",
                          "[LINHA]\r\nCabecalho=1\r\n[ABA]\r\nAba=1\r\n[COLUNA]\r\nCodigo=A\r\n"
                          "[NORMAL]\r\nPreco1=C\r\n",
                          {},
                          true}),
    [](const ::testing::TestParamInfo<CasoDeParada>& i) { return std::string(i.param.nome); });

}  // namespace
}  // namespace zmv::batch
