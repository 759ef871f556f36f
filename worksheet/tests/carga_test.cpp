// Product loading against real embedded databases: a store database and a
// headquarters (VARDIN) database, built from our schema and from the
// "foreign" one that holds the same values in other column types.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "base/datetime.h"
#include "base/ini.h"
#include "db/firebird.h"
#include "db/tests/faulty_connection.h"
#include "db/tests/test_database.h"
#include "forms/tests/dialogos_gravados.h"
#include "schema/carga.h"
#include "schema/esquema.h"
#include "worksheet/TFormPrincipal.h"
#include "worksheet/tests/linhas_de_teste.h"
#include "worksheet/tests/planilha_aberta.h"

namespace zmv::worksheet {
namespace {

using testing::Campos;
using testing::linha;
using testing::t;

// The last two time fields are zero, so an expected text is settled by the hour and minute passed
// in: dh(2025, 3, 10, 14, 30) is the moment that Label57 shows as 10/03/2025 14:30:00.
db::Value dh(int ano, int mes, int dia, int hora, int minuto) {
    return db::Value{base::DateTime{{ano, mes, dia}, {hora, minuto, 0, 0}}};
}

// What every product row of the tests has unless a test says otherwise.
db::Params produto(std::int64_t codigo, std::int64_t referencia, Campos valores) {
    // Values are paired with column names, not positions, so a test can name a column without
    // knowing where it stands in the insert statement. Prices have no default here: a test that
    // checks a price has to pass Vardin1 itself.
    db::Params p = linha(schema::carga::kInserirProduto, {{"Codigo", codigo},
                                                          {"Codigo_Referencia", referencia},
                                                          {"Nome", t("PASTILHA FREIO DIANTEIRA")},
                                                          {"Fabricante", t("TORVEL")},
                                                          {"Filo", t("M")},
                                                          {"Classe", t("FREIOS")},
                                                          {"Classe_id", std::int64_t{1001}},
                                                          {"Tipo", t("PECA")},
                                                          {"Cor", t("SEM COR")},
                                                          {"Estoque_Atual", 1234.0},
                                                          {"Embalagem", std::int64_t{10}},
                                                          {"Origem_Produto", std::int64_t{0}},
                                                          {"cst_icms", t("00")},
                                                          {"cst_pis", t("01")},
                                                          {"ipi", 0.0},
                                                          {"pis", 1.65},
                                                          {"cofins", 7.6}});
    // The overrides go in after the defaults, so a test's value wins over a default of the same
    // name. With {"Filo", t("B")} the row ends with B instead of M, while a column with no
    // default, such as Vardin1, gains its value here.
    for (const auto& [nome, valor] : valores) {
        p.set(nome, valor);
    }
    return p;
}

// Fixture for loading products into the worksheet. SetUp creates the schema in both databases,
// writes the store configuration and inserts one product family; a test then builds a form, calls
// abrir and then carregar, and compares the displayed fields. The bool parameter picks the schema:
// true takes the one with other column types, false ours. The expectations are the same for both,
// so a difference in column types must not change what the form shows.
class CargaTest : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        // Both databases get the same schema variant, because one load reads from the store and
        // from headquarters in turn.
        for (db::testing::TestDatabase* banco : {&loja, &sede}) {
            auto c = banco->connect();
            if (GetParam()) {
                schema::criarEsquemaLojaEstrangeiro(*c);
            } else {
                schema::criarEsquemaLoja(*c);
            }
        }
        base::IniFile ini;
        // VARDIN alone points to the headquarters database. The five other keys share the store
        // database, so a test that goes from SOVEL to KELMARO changes the store's rules but not
        // the product data under them.
        ini.escrever("DB", "VARDIN", sede.connectionString());
        for (const char* chave : {"SOVEL", "KELMARO", "MIROLA", "DORNACA", "TALUSSO"}) {
            ini.escrever("DB", chave, loja.connectionString());
        }
        // The file has to be on disk before abrir runs, since LerDiretorioLojas reads the store
        // connections from this folder.
        ini.salvar(pasta.path() / "dbconfig.ini");
        familia();
    }

    // Family 1000101: the reference row and variants in the 50 000, 60 000
    // and 70 000 tables; the stored calculations, the history, the flags.
    void familia() {
        auto c = loja.connect();
        // Prices differ from row to row, so a displayed number tells which row it came from.
        // Vardin1 is 29.9 in this reference row, 26.9 in variant 5000101 and 24.9 for that variant
        // at headquarters. Keep such values distinct when changing the data, or an assertion could
        // pass on the wrong row.
        c->execute(schema::carga::kInserirProduto, produto(1000101, 1000101,
                                                           {{"Vardin1", 29.9},
                                                            {"Vardin2", 30.9},
                                                            {"Vardin3", 31.9},
                                                            {"Vardin4", 32.9},
                                                            {"Vardin5", 33.9},
                                                            {"Vardin6", 35.9},
                                                            {"Quant1", std::int64_t{40}},
                                                            {"Custo_Saida", 20.0},
                                                            {"Custo_Filial", 18.0},
                                                            {"Despesa", 17.0},
                                                            {"Cat", 50.0}}));
        // Name, Filo and stock differ from the reference row on purpose of the header checks:
        // after loading 5000101 the header must still read PASTILHA FREIO DIANTEIRA, FILO: M and
        // 1234 in stock, not this row's name, B and 7.
        c->execute(schema::carga::kInserirProduto, produto(5000101, 1000101,
                                                           {{"Nome", t("OUTRO NOME DA VARIANTE")},
                                                            {"Filo", t("B")},
                                                            {"Vardin1", 26.9},
                                                            {"Vardin2", 27.9},
                                                            {"Vardin3", 28.9},
                                                            {"Vardin4", 29.9},
                                                            {"Vardin5", 30.9},
                                                            {"Vardin6", 32.9},
                                                            {"Pomarel1", 28.51},
                                                            {"Pomarel2", 29.57},
                                                            {"Pomarel3", 30.63},
                                                            {"Pomarel4", 31.69},
                                                            {"Quant1", std::int64_t{2}},
                                                            {"Quant2", std::int64_t{6}},
                                                            {"Quant3", std::int64_t{12}},
                                                            {"Quant4", std::int64_t{12}},
                                                            {"Estoque_Atual", 7.0},
                                                            {"Custo_Saida", 19.0},
                                                            {"Custo_Filial", 17.0},
                                                            {"Despesa", 13.0},
                                                            {"Cat", 50.0}}));
        // This variant gets no row in Tabela. Its prices are still shown in the promotion area,
        // but its box stays unchecked and its fields disabled.
        c->execute(schema::carga::kInserirProduto,
                   produto(6000101, 1000101,
                           {{"Vardin1", 25.9}, {"Vardin2", 25.8}, {"Quant1", std::int64_t{3}}}));
        // Four different quantities make the order visible: eQde704 must show 10, the fourth, and
        // not 2, 4 or 6.
        c->execute(schema::carga::kInserirProduto, produto(7000101, 1000101,
                                                           {{"Vardin1", 27.9},
                                                            {"Quant1", std::int64_t{2}},
                                                            {"Quant2", std::int64_t{4}},
                                                            {"Quant3", std::int64_t{6}},
                                                            {"Quant4", std::int64_t{10}}}));
        // The reference product's calculation, and the variant's own, which
        // loading must not restore.
        c->execute(schema::carga::kInserirCalculo,
                   linha(schema::carga::kInserirCalculo, {{"Codigo", std::int64_t{1000101}},
                                                          {"Nota_Fiscal", 12.5},
                                                          {"Pedido", 12.25},
                                                          {"IPI", 5.0},
                                                          {"Vlr_IPI", 0.6125},
                                                          {"Substituicao", 0.0},
                                                          {"Vlr_Financeiro", 0.0},
                                                          {"Pis", 1.65},
                                                          {"Vlr_PIS", 0.2021},
                                                          {"Cofins", 7.6},
                                                          {"Vlr_Cofins", 0.931},
                                                          {"Frete", 3.0},
                                                          {"Vlr_Frete", 0.3675},
                                                          {"ICM_Entrada", 7.0},
                                                          {"Vlr_ICME", 0.875},
                                                          {"Valor_Fabrica", 13.23},
                                                          {"Vlr_Filial", 14.29},
                                                          {"CAT", std::int64_t{100}},
                                                          {"ICM_Saida", 10.0},
                                                          {"Vlr_ICMS", 2.115},
                                                          {"Vlr_IPI_Saida", 0.0},
                                                          {"Pis_Saida", 1.65},
                                                          {"Vlr_Pis_Saida", 0.2913},
                                                          {"Cofins_Saida", 7.6},
                                                          {"Vlr_Cofins_Saida", 1.3414},
                                                          {"Vlr_FGTS", 0.1645},
                                                          {"Lucro", 21.5},
                                                          {"Novo_Calculo", t("S")},
                                                          {"Calculo_Lote", t("")},
                                                          {"ST_Pago", t("N")}}));
        // The values are far from those of the reference calculation, so a mix-up shows at once:
        // eNF would read 99,00 instead of 12,50.
        c->execute(schema::carga::kInserirCalculo,
                   linha(schema::carga::kInserirCalculo, {{"Codigo", std::int64_t{5000101}},
                                                          {"Nota_Fiscal", 99.0},
                                                          {"Pedido", 99.0},
                                                          {"Lucro", 9.0}}));
        // The three history rows of this code are an older one, a newer one and one without a
        // date, inserted last. The expected line is MARIA.SILVA of 10 March, so neither the order
        // of insertion nor a null date may decide which row counts as the newest.
        c->execute(schema::carga::kInserirLogCalculo,
                   linha(schema::carga::kInserirLogCalculo, {{"codigo", std::int64_t{5000101}},
                                                             {"usuario", t("DEMO")},
                                                             {"data_hora", dh(2025, 1, 2, 9, 0)}}));
        c->execute(
            schema::carga::kInserirLogCalculo,
            linha(schema::carga::kInserirLogCalculo, {{"codigo", std::int64_t{5000101}},
                                                      {"usuario", t("MARIA.SILVA")},
                                                      {"data_hora", dh(2025, 3, 10, 14, 30)}}));
        c->execute(schema::carga::kInserirLogCalculo,
                   linha(schema::carga::kInserirLogCalculo,
                         {{"codigo", std::int64_t{5000101}}, {"usuario", t("SEM DATA")}}));
        // Promocao holds the name of the promotion table as text. "50000" is what makes cb50000
        // checked for this variant.
        c->execute(schema::carga::kInserirTabela,
                   linha(schema::carga::kInserirTabela,
                         {{"Codigo", std::int64_t{5000101}}, {"Promocao", t("50000")}}));
        // A Tabela row exists here, but its text names no table. The load must therefore look at
        // the content of Promocao and not merely at whether a row is found.
        c->execute(schema::carga::kInserirTabela,
                   linha(schema::carga::kInserirTabela,
                         {{"Codigo", std::int64_t{7000101}}, {"Promocao", t("NULO")}}));
        // The flags are stored under the reference code, yet they must appear when 5000101 is
        // loaded. Flags 3, 5 and 6 are left out and are expected to read 0, which gives {1, 15, 0,
        // 1, 0, 0}.
        c->execute(schema::carga::kInserirNPromocao,
                   linha(schema::carga::kInserirNPromocao, {{"produto", std::int64_t{1000101}},
                                                            {"flag1", std::int64_t{1}},
                                                            {"flag2", std::int64_t{15}},
                                                            {"flag4", std::int64_t{1}},
                                                            {"flag_abc", t("A")}}));
        // Stored under the reference code as well; loading variant 5000101 has to find 25.4
        // through its Codigo_Referencia.
        c->execute(schema::carga::kInserirPrecoMinimo,
                   linha(schema::carga::kInserirPrecoMinimo,
                         {{"produto", std::int64_t{1000101}}, {"valor", 25.4}}));

        // Headquarters: the variant's prices and its margin.
        auto s = sede.connect();
        // A headquarters price for the reference too, different from the variant's. If the look-up
        // went by the reference code instead of the typed one, vlVardin1 would show 28,90 in place
        // of 24,90.
        s->execute(schema::carga::kInserirProduto, produto(1000101, 1000101, {{"Vardin1", 28.9}}));
        s->execute(schema::carga::kInserirProduto, produto(5000101, 1000101,
                                                           {{"Vardin1", 24.9},
                                                            {"Vardin2", 25.9},
                                                            {"Vardin3", 26.9},
                                                            {"Vardin4", 27.9},
                                                            {"Vardin5", 28.9},
                                                            {"Vardin6", 30.9}}));
        // The store database holds margins of 21.5 and 9 for this family, so "Lucro Vardin: 12,50"
        // can come from this row alone.
        s->execute(schema::carga::kInserirCalculo,
                   linha(schema::carga::kInserirCalculo,
                         {{"Codigo", std::int64_t{5000101}}, {"Lucro", 12.5}}));
    }

    // Opens the worksheet on the store's database, then reads the store directory, which must be
    // filled before a test picks a store. The list erros is handed over here, and the tests read
    // it afterwards to see whether a load raised an error. A failed ASSERT in GoogleTest returns
    // from this helper and not from the test that called it.
    void abrir(TFormPrincipal& f) {
        testing::abrirPlanilha(f, erros, loja.connectionString(), loja.credentials().password);
        ASSERT_TRUE(diretorio.LerDiretorioLojas(pasta.path()));
    }

    // The clerk picks the store, types the code and presses Enter.
    void carregar(TFormPrincipal& f, const char* chave, const char* codigo) {
        // The store is chosen only if it is not already the current one, so a second load at the
        // same store causes no new choice. Tests that count statements or need a real change of
        // store depend on this.
        if (f.LojaAtual() != chave) {
            ASSERT_TRUE(f.usuarioEscolhe("eLojas", chave));
        }
        // Typing and keys go to the control that has the focus, since neither call names a field.
        // The focus must therefore be set first, and Enter comes last because it starts the load.
        ASSERT_TRUE(f.usuarioFoca("eCodigo"));
        ASSERT_TRUE(f.usuarioDigita(codigo));
        ASSERT_TRUE(f.usuarioTecla(forms::Tecla::de(forms::Tecla::Codigo::Enter)));
    }

    // Comparisons are made on the displayed text, so an expectation also fixes the decimal comma
    // and the number of decimals of that field: a stored 13.23 is "13,230" in eValorFabrica, while
    // 14.29 is "14,29" in eFilial.
    std::string texto(const TFormPrincipal& f, std::string_view nome) { return f.c(nome).texto; }

    // GoogleTest builds a new fixture object for each test and each parameter value, so SetUp
    // creates the schema and the family again every time.
    db::testing::TestDatabase loja{"loja"};
    db::testing::TestDatabase sede{"vardin"};
    db::testing::TempFolder pasta;
    db::FirebirdConnection real;
    // The worksheet works through this wrapper, while the tests insert their rows through
    // loja.connect() and sede.connect(). Statement counts and injected failures therefore concern
    // the worksheet's own statements, not the test data.
    db::testing::FaultyConnection conexao{real};
    forms::testing::DialogosGravados dialogos;
    stores::DiretorioLojas diretorio;
    // Built from the members above it, so it must stay declared after them: C++ constructs members
    // in the order of declaration and destroys them in reverse.
    Ambiente ambiente{conexao, dialogos, diretorio, pasta.path()};
    std::vector<std::string> erros;
};

// Typing a variant brings together values from several rows: prices, cost and expenses from
// 5000101 itself, name, taxes, stock and stored calculation from reference 1000101, and the Vardin
// prices from headquarters.
TEST_P(CargaTest, APromotionalCodeShowsItsPricesWithTheReferenceProduct) {
    TFormPrincipal f{ambiente};
    abrir(f);
    // With the box on, a recalculation follows the load and replaces stored values: eICMS_Saida
    // reads 10,00 here, but 19,00 in the next test, where the box is left alone.
    f.marcar("chCalculado", false);  // the values as loaded
    carregar(f, "SOVEL", "5000101");
    ASSERT_TRUE(erros.empty()) << erros.front();

    EXPECT_EQ(f.nomeDoFoco(), "eData");
    // Set after a complete load. The tests for an unknown code and for database errors expect it
    // to be false, so an interrupted load must not leave it on.
    EXPECT_TRUE(f.EscritaTabelasArmada);
    EXPECT_FALSE(f.ocupado());
    // The load went to headquarters for the Vardin prices; by its end the connection must be back
    // on the store.
    EXPECT_EQ(conexao.connectionString(), loja.connectionString());

    // The code's own prices, current and to be calculated.
    const std::vector<std::pair<const char*, const char*>> precos = {
        {"vlAtual1", "26,90"},
        {"vlAtual4", "29,90"},
        {"VlAtual6", "32,90"},
        {"VlCalculado1", "26,90"},
        {"VlCalculado4", "29,90"},
        {"VlBalcao6", "32,90"},
        {"vlVardin1", "24,90"},
        {"VlVardin6", "30,90"},
        {"vlrFora1", "28,51"},
        {"vlrFora4", "31,69"},
        {"eCusto", "19,00"},
        {"eDespesas", "13,00"},
        // 100 − 19 × 100 / 26,90 = 29,368…
        {"eLucro", "29,37"},
        {"eCAT", "50,00"},
    };
    for (const auto& [campo, esperado] : precos) {
        EXPECT_EQ(texto(f, campo), esperado) << campo;
    }
    EXPECT_EQ(texto(f, "LabelLucroVardin"), "Lucro Vardin: 12,50");
    EXPECT_TRUE(f.c("vlrFora1").travado);  // editable at MIROLAG only

    // The reference row's name, taxes and header.
    EXPECT_EQ(texto(f, "lblCodigo"), "1000101 ");
    EXPECT_EQ(texto(f, "lblProduto"), "PASTILHA FREIO DIANTEIRA TORVEL");
    EXPECT_EQ(texto(f, "lblItens"),
              "ESTOQUE: 1234  -  EMBALAGEM: 10  -  COR: SEM COR  -  FILO: M  -  TIPO: PECA  -  "
              "ORIGEM: 0  -  CST ICMS: 00  -  CST PIS/COFINS: 01  ");
    // The same stock of 1234 is shown twice in different forms: without a separator in lblItens
    // and with a thousands point here. Both are the reference row's stock, since the variant has
    // 7.
    EXPECT_EQ(texto(f, "Label15"), "1.234");
    EXPECT_EQ(texto(f, "ePIS_Saida"), "1,65");
    EXPECT_EQ(texto(f, "eCofins_Saida"), "7,60");
    // Quant1 of the reference row; the variant's own Quant1 of 2 appears in eQde501 instead.
    EXPECT_EQ(texto(f, "eQuantMaxima"), "40");
    EXPECT_EQ(f.Produto.ProdFilo, "M");
    EXPECT_EQ(f.Produto.ProdNome, "PASTILHA FREIO DIANTEIRA");
    EXPECT_EQ(f.Produto.ProdClasse, "FREIOS");
    EXPECT_EQ(f.Produto.ProdCstPis, "01");
    EXPECT_EQ(f.Produto.ProdCodigo, 5000101);
    EXPECT_EQ(f.Produto.ProdCodigoReferencia, 1000101);
    // The name begins with PASTILHA, which matches none of the category words, so the product
    // falls under the remaining category.
    EXPECT_TRUE(f.Produto.ProdOutros);
    EXPECT_EQ(f.Produto.ProdPrecoMinimo, 25.4);
    EXPECT_EQ(f.Produto.ProdPrecoMinimo2, 0);
    EXPECT_EQ(f.Produto.CatCarregado, 50);
    // The branch value of the stored calculation wins over Custo_Filial, which is 18 in the
    // reference row and 17 in the variant. The product's own value is used when the stored one is
    // 0, as a later test shows.
    EXPECT_EQ(f.Produto.CustoFilialCarregado, 14.29);

    // The newest line of the code's history.
    EXPECT_EQ(texto(f, "Label57"), "Último Cálculo: MARIA.SILVA em 10/03/2025 14:30:00");

    // The reference product's stored calculation.
    const std::vector<std::pair<const char*, const char*>> gravado = {
        {"eNF", "12,50"},
        {"ePedido", "12,25"},
        {"eIPI_Entrada", "5,00"},
        {"ePIS_Entrada", "1,65"},
        {"eFrete", "3,00"},
        {"eICMS_Entrada", "7,00"},
        {"eValorFabrica", "13,230"},
        {"eFilial", "14,29"},
        {"eICMS_Saida", "10,00"},
        {"vIPI_Entrada", "0,6125"},
        {"vICMS_Entrada", "0,8750"},
        {"vICMS_Saida", "2,1150"},
        {"vFGTS", "0,1645"},
        {"vPIS_Saida", "0,2913"},
        {"vCofins_Saida", "1,3414"},
        // 26,90 × 13 / 100
        {"vDespesas", "3,4970"},
    };
    // The fields above vDespesas repeat the stored row of 1000101. vDespesas is worked out from
    // the typed code's price and expenses: the reference row's figures would give 29.90 × 17 / 100
    // = 5,0830 instead of 3,4970.
    for (const auto& [campo, esperado] : gravado) {
        EXPECT_EQ(texto(f, campo), esperado) << campo;
    }
    EXPECT_TRUE(f.c("Label30").visivel);
    // Novo_Calculo is S and Calculo_Lote is an empty text, so the label carries the first mark
    // without the one for a batch calculation.
    EXPECT_EQ(texto(f, "Label30"), "NOVO CÁLCULO");
    EXPECT_FALSE(f.c("eSTPago").marcado);
    EXPECT_TRUE(f.c("eSTPago").habilitado);
    EXPECT_FALSE(f.c("eIcmsPago").marcado);  // null reads "N"
    EXPECT_TRUE(f.c("eIcmsPago").habilitado);

    // Flags of the family.
    EXPECT_EQ(texto(f, "ePromoNumerica"), "15");
    EXPECT_EQ(texto(f, "ePromoComissao"), "1");
    EXPECT_EQ(f.Produto.PromoNumericaGravada, 15);
    EXPECT_EQ(f.Produto.PromoComissaoGravada, 1);
    EXPECT_EQ(f.Produto.FlagsProduto.valores, (std::array<std::int64_t, 6>{1, 15, 0, 1, 0, 0}));
    EXPECT_EQ(f.Produto.FlagsProduto.abc, "A");
    EXPECT_EQ(texto(f, "eAutomatico"), "SIM");  // null reads "SIM"

    // The promotion area: the variants and their rows in Tabela.
    EXPECT_EQ(f.Produto.cod50, "5000101");
    EXPECT_EQ(f.Produto.cod60, "6000101");
    EXPECT_EQ(f.Produto.cod70, "7000101");
    // The family has no variant in these two tables, and an absent variant is an empty text rather
    // than "0".
    EXPECT_EQ(f.Produto.cod80, "");
    EXPECT_EQ(f.Produto.cod90, "");
    EXPECT_EQ(texto(f, "Label84"), "5000101");
    EXPECT_TRUE(f.c("cb50000").marcado);
    EXPECT_TRUE(f.c("cb50000").habilitado);
    EXPECT_EQ(texto(f, "eVlr50"), "26,90");
    EXPECT_EQ(texto(f, "eQde501"), "2");
    EXPECT_EQ(texto(f, "eQde503"), "12");
    // The price and quantity fields follow the Tabela row: they are open for 5000101, whose row
    // names table 50000, and closed for 6000101, which has none.
    EXPECT_TRUE(f.c("eVlr50").habilitado);
    EXPECT_TRUE(f.c("eQde503").habilitado);
    EXPECT_EQ(texto(f, "Label90"), "6000101");
    EXPECT_FALSE(f.c("cb60000").marcado);
    EXPECT_EQ(texto(f, "eVlr602"), "25,80");
    EXPECT_FALSE(f.c("eVlr60").habilitado);
    EXPECT_FALSE(f.c("eQde60").habilitado);
    EXPECT_EQ(texto(f, "Label106"), "7000101");
    EXPECT_FALSE(f.c("cb70000").marcado);  // a "NULO" row is in no table
    EXPECT_EQ(texto(f, "eQde704"), "10");
    EXPECT_EQ(texto(f, "Label118"), "");
    EXPECT_FALSE(f.c("cb80000").marcado);
    EXPECT_FALSE(f.c("Panel1").visivel);

    // Loaded, not yet edited: buttons by the permission.
    EXPECT_FALSE(f.CalculoEditado);
    EXPECT_TRUE(f.c("Button7").habilitado);
    EXPECT_TRUE(f.c("btFlags").habilitado);
    // Nothing has been calculated yet in this test. In the next one, with the calculation
    // permission on and the recalculation run, the same button is enabled.
    EXPECT_FALSE(f.c("btGravar").habilitado);
}

// Same product as before, but with the recalculation left on, to fix both the order of the steps
// and the state at the end.
TEST_P(CargaTest, TheStepsRunInOrderAndTheCalculationEndsTheLoad) {
    TFormPrincipal f{ambiente};
    abrir(f);
    f.Permissoes.PermissaoCalculo = true;
    carregar(f, "SOVEL", "5000101");
    ASSERT_TRUE(erros.empty()) << erros.front();

    std::vector<std::string> status;
    // Status messages are picked out of the recorded dialogs in the order they came, which makes
    // them a trace of the load's steps.
    for (const auto& r : dialogos.doTipo("status")) {
        status.push_back(r.texto);
    }
    const std::vector<std::string> esperado = {
        "Verificando último cálculo do produto",
        "Colhendo informações da Vardin",
        "Obtendo informações do produto",
        "Verificando último cálculo do produto",
        // The footer of the chosen store, with its family read.
        "Rodapé.... Colhendo informações de Vendas",
        "Rodapé.... Colhendo informações de Vendas nos últimos 366 dias",
        "Rodapé.... Mostrando valores",
        "Rodapé... Última Chegada e estoque",
        "Rodapé... Informações do código 1000101",
        "Rodapé... Informações do código 5000101",
        "Rodapé... Informações do código 6000101",
        "Rodapé... Informações do código 7000101",
        // The load's own family read.
        "Rodapé... Informações do código 1000101",
        "Rodapé... Informações do código 5000101",
        "Rodapé... Informações do código 6000101",
        "Rodapé... Informações do código 7000101",
    };
    // The whole list is compared, so an extra, missing or swapped message fails. The family's four
    // codes appear twice because the footer and the load each read the family; dropping either
    // read means changing the list.
    EXPECT_EQ(status, esperado);
    // SOVEL's hint for a part of line M.
    ASSERT_EQ(dialogos.doTipo("info").size(), 1u);
    EXPECT_EQ(dialogos.doTipo("info")[0].texto,
              "ORIGEM DO PRODUTO\r\rDentro UF - 0,00%\rN/NE - 20,07%\rS/SE - 25,71%\rImp.Direta - "
              "0,00%\rImp.Nacional - 28,71%");

    // The recalculation ran: SOVEL's CAT and ICMS on half the price.
    EXPECT_EQ(texto(f, "eCAT"), "50,00");
    // The stored calculation had 10 here; 19,00 shows that the recalculation ran after the stored
    // values were restored and replaced them. In the other order the 10 would be back.
    EXPECT_EQ(texto(f, "eICMS_Saida"), "19,00");
    EXPECT_EQ(texto(f, "vICMS_Saida"), "2,5555");  // 50 % × 26,90 × 19 %
    EXPECT_TRUE(f.c("btGravar").habilitado);
    EXPECT_TRUE(f.c("Button5").habilitado);

    // The memories of typed rates start clear.
    EXPECT_EQ(f.SubstDigitado, 0);
    EXPECT_EQ(f.IcmsEntradaDigitado, 0);
}

TEST_P(CargaTest, AProductWithoutStoredCalculationOrHistoryOrHeadquartersRecord) {
    {
        auto c = loja.connect();
        // The code is its own reference, and the row goes into the store database alone. It has no
        // calculation, history, Tabela row, flags or headquarters record, so each optional look-up
        // of the load finds nothing.
        c->execute(schema::carga::kInserirProduto,
                   produto(1000116, 1000116, {{"Vardin1", 42.9}, {"Filo", t("B")}}));
    }
    TFormPrincipal f{ambiente};
    abrir(f);
    f.marcar("chCalculado", false);
    // An old date is put in first, so that finding today's date after the load proves the field
    // was set and not just left as it was.
    f.definirTexto("eDataEntrada", "01/01/2020");
    carregar(f, "KELMARO", "1000116");
    ASSERT_TRUE(erros.empty()) << erros.front();

    // With no history row the user and the date are both empty, which leaves two spaces before
    // "em". The text is still written; it is empty only after the worksheet is cleared, as with an
    // unknown code.
    EXPECT_EQ(texto(f, "Label57"), "Último Cálculo:  em ");
    EXPECT_EQ(texto(f, "LabelLucroVardin"), "Produtos não calculado na Vardin");
    EXPECT_EQ(texto(f, "vlVardin1"), "0,00");
    // Without a stored calculation most entry fields fall to zero, like eNF below, but the entry
    // ICMS takes 6,00.
    EXPECT_EQ(texto(f, "eICMS_Entrada"), "6,00");
    EXPECT_EQ(texto(f, "eDataEntrada"), base::formatarData(base::hoje()));
    EXPECT_FALSE(f.c("Label30").visivel);
    EXPECT_EQ(texto(f, "eNF"), "0,00");
    // The mark can be edited only when a stored calculation exists: it is enabled in the first
    // test, where 1000101 has one with ST_Pago at N.
    EXPECT_FALSE(f.c("eSTPago").habilitado);
    // No flags, no minimum, no variants.
    EXPECT_EQ(texto(f, "ePromoNumerica"), "0");
    EXPECT_EQ(f.Produto.ProdPrecoMinimo, 0);
    EXPECT_EQ(f.Produto.cod50, "");
    EXPECT_EQ(texto(f, "Label84"), "");
    EXPECT_FALSE(f.c("cb50000").marcado);
    // Finding no record at headquarters must not skip the step that brings the connection back to
    // the store.
    EXPECT_EQ(conexao.connectionString(), loja.connectionString());
}

TEST_P(CargaTest, TheMarksOfTheStoredCalculationAndTheBranchValue) {
    {
        auto c = loja.connect();
        c->execute(schema::carga::kInserirProduto,
                   produto(1000123, 1000123, {{"Vardin1", 299.9}, {"Custo_Filial", 155.5}}));
        // Vlr_Filial is stored as 0, not left null. Zero counts as no branch value, so eFilial
        // takes the 155.5 of Custo_Filial.
        c->execute(schema::carga::kInserirCalculo,
                   linha(schema::carga::kInserirCalculo, {{"Codigo", std::int64_t{1000123}},
                                                          {"Vlr_Filial", 0.0},
                                                          {"Novo_Calculo", t("S")},
                                                          {"Calculo_Lote", t("S")},
                                                          {"ST_Pago", t("S")},
                                                          {"ICMS_Pago", t("S")}}));
        c->execute(schema::carga::kInserirProduto, produto(1000124, 1000124, {{"Vardin1", 10.0}}));
        c->execute(schema::carga::kInserirCalculo,
                   linha(schema::carga::kInserirCalculo,
                         {{"Codigo", std::int64_t{1000124}}, {"Calculo_Lote", t("S")}}));
    }
    TFormPrincipal f{ambiente};
    abrir(f);
    f.marcar("chCalculado", false);
    carregar(f, "KELMARO", "1000123");
    EXPECT_EQ(texto(f, "Label30"), "NOVO CÁLCULO - CÁLCULO EM LOTE");
    EXPECT_TRUE(f.c("Label30").visivel);
    EXPECT_TRUE(f.c("eSTPago").marcado);
    EXPECT_TRUE(f.c("eIcmsPago").marcado);
    // No branch value stored: the product's own.
    EXPECT_EQ(texto(f, "eFilial"), "155,50");

    // Loaded on the same form right after a product with all the marks set, so whatever is not
    // reset would show: "NOVO CÁLCULO" would stay in the label and eSTPago would stay checked.
    carregar(f, "KELMARO", "1000124");
    EXPECT_EQ(texto(f, "Label30"), "CÁLCULO EM LOTE");
    EXPECT_FALSE(f.c("eSTPago").marcado);
    ASSERT_TRUE(erros.empty()) << erros.front();
}

TEST_P(CargaTest, CategoryWordsAreTheFirstCharactersOfTheNameInExactCase) {
    struct Caso {
        std::int64_t codigo;
        const char* nome;
        const char* fabricante;
        std::int64_t classeId;
        // BikeUsada, GraxaOleo, Eletrica, Kit, Tinta, Pneu, Camara, Outros
        std::array<bool, 8> flags;
    };
    // The match is on leading characters, not whole words: PNEUMATICO counts as PNEU, while
    // "Pneu", a leading space or the accented ÓLEO does not match. Flags can combine, as BICICLETA
    // ARO 26 by ELETRICA SUL is both electric and kit. ELETRICA alone is not enough: ACESSORIO
    // BICICLETA ELETRICA does not begin with BICICLETA and lands in Outros.
    const std::vector<Caso> casos = {
        {2000001, "PNEU 90/90-18", "VIPAL", 1006, {0, 0, 0, 0, 0, 1, 0, 0}},
        {2000002, "PNEUMATICO 3.00-10", "VIPAL", 1006, {0, 0, 0, 0, 0, 1, 0, 0}},
        {2000003, "Pneu 90/90-18", "VIPAL", 1006, {0, 0, 0, 0, 0, 0, 0, 1}},
        {2000004, " PNEU 90/90-18", "VIPAL", 1006, {0, 0, 0, 0, 0, 0, 0, 1}},
        {2000005, "CAMARA DE AR 2.75-18", "VIPAL", 1007, {0, 0, 0, 0, 0, 0, 1, 0}},
        {2000006, "GRAXA ROLAMENTO", "MOTORLUB", 1008, {0, 1, 0, 0, 0, 0, 0, 0}},
        {2000007, "OLEO MOTOR 4T", "MOTORLUB", 1008, {0, 1, 0, 0, 0, 0, 0, 0}},
        {2000008, "ÓLEO MOTOR 4T", "MOTORLUB", 1008, {0, 0, 0, 0, 0, 0, 0, 1}},
        {2000009, "TINTA SPRAY", "CROMATEC", 1009, {0, 0, 0, 0, 1, 0, 0, 0}},
        {2000010, "BICICLETA ARO 29", "VELOZ", 1017, {0, 0, 0, 1, 0, 0, 0, 0}},
        // "ELETRICA" anywhere in the header, the make included.
        {2000011, "BICICLETA ARO 26", "ELETRICA SUL", 1017, {0, 0, 1, 1, 0, 0, 0, 0}},
        {2000012, "ACESSORIO BICICLETA ELETRICA", "VELOZ", 1005, {0, 0, 0, 0, 0, 0, 0, 1}},
        {2000013, "QUADRO ARO 26", "KIT MONTADO", 1017, {0, 0, 0, 1, 0, 0, 0, 0}},
        {2000014, "BICICLETA USADA ARO 26", "DIVERSOS", 1016, {1, 0, 0, 1, 0, 0, 0, 0}},
        {2000015, "bicicleta aro 16", "VELOZ", 1017, {0, 0, 0, 0, 0, 0, 0, 1}},
    };
    {
        auto c = loja.connect();
        for (const Caso& caso : casos) {
            c->execute(schema::carga::kInserirProduto, produto(caso.codigo, caso.codigo,
                                                               {{"Nome", t(caso.nome)},
                                                                {"Fabricante", t(caso.fabricante)},
                                                                {"Classe_id", caso.classeId},
                                                                {"Vardin1", 10.0}}));
        }
    }
    TFormPrincipal f{ambiente};
    abrir(f);
    // One form serves all the cases, so a flag that survives from the previous product fails the
    // next case: 2000014 sets the used-bicycle and kit flags, and 2000015 must end with neither.
    for (const Caso& caso : casos) {
        carregar(f, "KELMARO", std::to_string(caso.codigo).c_str());
        // The flags are compared by position, so this order must stay the same as the one listed
        // in Caso.
        const std::array<bool, 8> lidos = {
            f.Produto.ProdBikeUsada,    f.Produto.ProdGraxaOleo, f.Produto.ProdBicicletaEletrica,
            f.Produto.ProdBicicletaKit, f.Produto.ProdTinta,     f.Produto.ProdPneu,
            f.Produto.ProdCamara,       f.Produto.ProdOutros};
        EXPECT_EQ(lidos, caso.flags) << caso.nome << " / " << caso.fabricante;
        // Positions 5 and 6 are Pneu and Camara; the combined flag must be true when either of
        // them is.
        EXPECT_EQ(f.Produto.ProdPneuCamara, caso.flags[5] || caso.flags[6]) << caso.nome;
        EXPECT_EQ(texto(f, "eBikeUsada"), caso.flags[0] ? "- BICICLETA USADA -" : "") << caso.nome;
    }
    ASSERT_TRUE(erros.empty()) << erros.front();
}

TEST_P(CargaTest, CatIsTheProductsOwnOnlyAtSovel) {
    struct Caso {
        const char* loja;
        std::int64_t codigo;
        // An empty optional stands for a null column, which is a different case from a stored 0,
        // although both lead to 100,00 at SOVEL.
        std::optional<double> cat;
        const char* eCAT;
        double carregado;
    };
    // Two results are followed per case. eCAT is what the form shows, and carregado is the value
    // kept in CatCarregado: at KELMARO the product's 50 is kept while 100,00 is shown. For 0.5 at
    // SOVEL the whole part is 0, so the form shows the stored calculation's CAT, 80 for 3000005,
    // while 0.5 is kept.
    const std::vector<Caso> casos = {
        {"SOVEL", 3000001, 50.0, "50,00", 50},
        {"SOVEL", 3000002, std::nullopt, "100,00", 100},
        {"SOVEL", 3000003, 0.0, "100,00", 100},
        {"KELMARO", 3000001, 50.0, "100,00", 50},
        {"TALUSSO", 3000001, 50.0, "100,00", 50},
        // Below 1 as a whole number (its digits before the comma): the CAT of
        // the stored calculation, 0 without one.
        {"SOVEL", 3000004, 0.5, "0,00", 0.5},
        {"SOVEL", 3000005, 0.5, "80,00", 0.5},
    };
    {
        auto c = loja.connect();
        // Only 3000005 gets a stored calculation. 3000004 has the same 0.5 without one, which
        // separates the fallback to 80 from the fallback to 0.
        c->execute(schema::carga::kInserirCalculo,
                   linha(schema::carga::kInserirCalculo,
                         {{"Codigo", std::int64_t{3000005}}, {"CAT", std::int64_t{80}}}));
        for (std::int64_t codigo : {3000001, 3000002, 3000003, 3000004, 3000005}) {
            // Each product row takes its CAT from the first case with its code. Cases that share a
            // code, like the three of 3000001, must therefore carry the same cat. The result of
            // find_if is dereferenced directly, so a code in this list needs at least one case.
            const auto& caso = *std::find_if(casos.begin(), casos.end(),
                                             [&](const Caso& x) { return x.codigo == codigo; });
            c->execute(schema::carga::kInserirProduto,
                       produto(codigo, codigo,
                               {{"Vardin1", 100.0},
                                {"Custo_Saida", 80.0},
                                {"Cat", caso.cat ? db::Value{*caso.cat} : db::Value{db::Null{}}}}));
        }
    }
    TFormPrincipal f{ambiente};
    abrir(f);
    f.marcar("chCalculado", false);  // the load's own CAT, before any recalculation
    for (const Caso& caso : casos) {
        carregar(f, caso.loja, std::to_string(caso.codigo).c_str());
        EXPECT_EQ(texto(f, "eCAT"), caso.eCAT) << caso.loja << " " << caso.codigo;
        EXPECT_EQ(f.Produto.CatCarregado, caso.carregado) << caso.loja << " " << caso.codigo;
        // The margin must not move with the CAT or the store: price 100 and cost 80 give 100 − 80
        // × 100 / 100 = 20 in each case.
        EXPECT_EQ(texto(f, "eLucro"), "20,00");
    }
    ASSERT_TRUE(erros.empty()) << erros.front();
}

// The margin divides by the price, so 100 − 80 × 100 / 0 has no value. The expected result is 0,00
// with no error raised, and the recalculation is left on so that it meets the zero price as well.
TEST_P(CargaTest, APriceOfZeroLoadsAMarginOfZero) {
    {
        auto c = loja.connect();
        c->execute(schema::carga::kInserirProduto,
                   produto(3000010, 3000010, {{"Vardin1", 0.0}, {"Custo_Saida", 80.0}}));
    }
    TFormPrincipal f{ambiente};
    abrir(f);
    carregar(f, "KELMARO", "3000010");
    EXPECT_EQ(texto(f, "VlCalculado1"), "0,00");
    EXPECT_EQ(texto(f, "eLucro"), "0,00");  // the recalculation stops before the margin
    ASSERT_TRUE(erros.empty()) << erros.front();
}

TEST_P(CargaTest, AnUnknownCodeBeepsAndLeavesTheWorksheetCleared) {
    TFormPrincipal f{ambiente};
    abrir(f);
    // A real product is loaded first so that there are prices, a history line and variant codes to
    // clear. On a new form the checks for empty fields would prove nothing.
    carregar(f, "SOVEL", "5000101");
    // Drops the messages of the first load; the list below must hold those of the failed one
    // alone.
    dialogos.registros.clear();
    carregar(f, "SOVEL", "1999999");

    std::vector<std::string> tipos;
    for (const auto& r : dialogos.registros) {
        // Status messages still come from the steps that run before the code is found missing, so
        // they are left out of the comparison.
        if (r.tipo != "status") {
            tipos.push_back(r.tipo + ":" + r.texto);
        }
    }
    EXPECT_EQ(tipos, (std::vector<std::string>{"beep:default", "error:Código não encontrado"}));
    EXPECT_EQ(f.nomeDoFoco(), "eCodigo");
    // The cleared state of this field is 0,01, unlike its neighbours, which go back to 0,00.
    EXPECT_EQ(texto(f, "VlCalculado1"), "0,01");
    EXPECT_EQ(texto(f, "vlAtual1"), "0,00");
    EXPECT_EQ(texto(f, "eNF"), "0,00");
    EXPECT_EQ(texto(f, "eLucro"), "0,00");
    EXPECT_EQ(f.c("eLucro").cor, forms::Cor::Preto);  // blue after the first product
    EXPECT_EQ(texto(f, "Label57"), "");
    EXPECT_EQ(texto(f, "Label84"), "");
    EXPECT_FALSE(f.EscritaTabelasArmada);
    // An unknown code is an ordinary outcome told through a dialog. It must not reach erros, where
    // database errors are collected.
    EXPECT_TRUE(erros.empty());
}

TEST_P(CargaTest, ADatabaseErrorAtAnyStepIsReportedAndTheConnectionIsBackOnTheStore) {
    // A load of 5000101 runs fifteen statements: history, headquarters
    // prices, product, stored calculation, the footer (sales, arrival,
    // recent purchases, family and one Tabela look-up for each of the three
    // variants), then the family and its three look-ups again.
    {
        TFormPrincipal f{ambiente};
        abrir(f);
        ASSERT_TRUE(f.usuarioEscolhe("eLojas", "SOVEL"));
        // The count is taken after the store is chosen, so statements run by that choice are left
        // out. The carregar that follows finds SOVEL already current and does not choose it again.
        const int antes = conexao.statementsRun();
        carregar(f, "SOVEL", "5000101");
        // Four statements come before the footer, seven belong to it and four to the last family
        // read: 4 + 7 + 4 = 15. This is an ASSERT because the loop below uses the same number; a
        // load that gains or loses a statement needs both changed, or some steps would no longer
        // be made to fail.
        ASSERT_EQ(conexao.statementsRun() - antes, 15);
    }
    // Each round takes a new form, so the state left by one failure cannot hide or cause the next.
    for (int n = 1; n <= 15; ++n) {
        erros.clear();
        TFormPrincipal f{ambiente};
        abrir(f);
        ASSERT_TRUE(f.usuarioEscolhe("eLojas", "SOVEL"));
        // Armed after the form is open and the store chosen, so that n counts from the load's
        // first statement: 1 is the history, 2 the headquarters prices.
        conexao.failStatement(n);
        carregar(f, "SOVEL", "5000101");
        ASSERT_EQ(erros.size(), 1u) << "statement " << n;
        EXPECT_EQ(erros[0], "falha injetada");
        // The case n = 2 matters most here: that statement fails while the connection is on the
        // headquarters database, and the way out through the error must still bring it back to the
        // store.
        EXPECT_EQ(conexao.connectionString(), loja.connectionString()) << "statement " << n;
        EXPECT_TRUE(conexao.connected()) << "statement " << n;
        EXPECT_FALSE(f.EscritaTabelasArmada) << "statement " << n;
        EXPECT_FALSE(f.ocupado()) << "statement " << n;
        conexao.clear();

        // The next load works on the store's database.
        erros.clear();
        // The retry uses the same form that failed, so it also shows that the error left the form
        // able to load again.
        carregar(f, "SOVEL", "5000101");
        EXPECT_TRUE(erros.empty()) << "after statement " << n;
        EXPECT_EQ(texto(f, "vlAtual1"), "26,90") << "after statement " << n;
    }

    // The headquarters database cannot be reached.
    erros.clear();
    TFormPrincipal f{ambiente};
    abrir(f);
    ASSERT_TRUE(f.usuarioEscolhe("eLojas", "SOVEL"));
    // The next connection after this point is the switch to headquarters, which follows the
    // history query. That is why Label57 is already filled when the load fails. The later return
    // to the store must succeed, as the two checks on the connection show.
    conexao.failNextConnect();
    carregar(f, "SOVEL", "5000101");
    ASSERT_EQ(erros.size(), 1u);
    EXPECT_EQ(conexao.connectionString(), loja.connectionString());
    EXPECT_TRUE(conexao.connected());
    // What was filled before the failure stays.
    EXPECT_EQ(texto(f, "Label57"), "Último Cálculo: MARIA.SILVA em 10/03/2025 14:30:00");
}

TEST_P(CargaTest, AtVardinTheConnectionStaysOnTheHeadquartersDatabase) {
    TFormPrincipal f{ambiente};
    abrir(f);
    // Right after opening VARDIN is the store, on the launcher's database.
    ASSERT_EQ(f.LojaAtual(), "VARDIN");
    carregar(f, "VARDIN", "5000101");
    ASSERT_TRUE(erros.empty()) << erros.front();
    // No history is inserted at headquarters, so the MARIA.SILVA line expected below can only have
    // been read before the connection moved here.
    EXPECT_EQ(conexao.connectionString(), sede.connectionString());
    // So the product is the headquarters' own.
    EXPECT_EQ(texto(f, "vlAtual1"), "24,90");
    // Both price fields show the same 24.9 because product and comparison now come from one row.
    // At SOVEL, further down, they part again into 26,90 and 24,90.
    EXPECT_EQ(texto(f, "vlVardin1"), "24,90");
    // The history line was read before the switch, on the launcher's
    // database.
    EXPECT_EQ(texto(f, "Label57"), "Último Cálculo: MARIA.SILVA em 10/03/2025 14:30:00");

    // From another store and back.
    ASSERT_TRUE(f.usuarioEscolhe("eLojas", "SOVEL"));
    carregar(f, "SOVEL", "5000101");
    // Leaving VARDIN has to move the connection; if it stayed on headquarters, vlAtual1 would show
    // 24,90 for the store as well.
    EXPECT_EQ(conexao.connectionString(), loja.connectionString());
    EXPECT_EQ(texto(f, "vlAtual1"), "26,90");
    EXPECT_EQ(texto(f, "vlVardin1"), "24,90");
}

TEST_P(CargaTest, SeveralVariantsInOneTableGiveTheHighestCodeEverywhere) {
    {
        auto c = loja.connect();
        // A second variant of the same reference in the 50 000 table. 5000201 is higher than
        // 5000101, so its code and its 26.5 must fill the area, and the Tabela row of 5000101 must
        // not check the box.
        c->execute(schema::carga::kInserirProduto, produto(5000201, 1000101, {{"Vardin1", 26.5}}));
    }
    TFormPrincipal f{ambiente};
    abrir(f);
    carregar(f, "SOVEL", "1000101");
    ASSERT_TRUE(erros.empty()) << erros.front();
    EXPECT_EQ(f.Produto.cod50, "5000201");
    EXPECT_EQ(texto(f, "Label84"), "5000201");
    EXPECT_EQ(texto(f, "eVlr50"), "26,50");
    EXPECT_FALSE(f.c("cb50000").marcado);  // 5000201 has no Tabela row
    // The choice of the highest code is made table by table: a second code in the 50 000 table
    // leaves the 60 000 one as it was.
    EXPECT_EQ(f.Produto.cod60, "6000101");
}

// Two conditions act apart here. Calc_Auto at NAO locks the boxes, while the price field of a
// variant opens by its Tabela row, so cb80000 is checked but disabled and eVlr80 stays enabled.
TEST_P(CargaTest, WithoutAutomaticCalculationTheAreaStaysLockedButShowsTheRows) {
    {
        auto c = loja.connect();
        c->execute(schema::carga::kInserirProduto,
                   produto(1000201, 1000201, {{"Vardin1", 10.0}, {"Calc_Auto", t("NAO")}}));
        c->execute(schema::carga::kInserirProduto,
                   produto(8000201, 1000201, {{"Vardin1", 9.5}, {"Calc_Auto", t("NAO")}}));
        c->execute(schema::carga::kInserirTabela,
                   linha(schema::carga::kInserirTabela,
                         {{"Codigo", std::int64_t{8000201}}, {"Promocao", t("80000")}}));
        c->execute(schema::carga::kInserirProduto,
                   produto(1000202, 1000202, {{"Vardin1", 10.0}, {"Calc_Auto", t("S")}}));
    }
    TFormPrincipal f{ambiente};
    abrir(f);
    carregar(f, "SOVEL", "1000201");
    EXPECT_EQ(texto(f, "eAutomatico"), "NAO");
    EXPECT_TRUE(f.c("cb80000").marcado);
    EXPECT_FALSE(f.c("cb80000").habilitado);
    EXPECT_TRUE(f.c("eVlr80").habilitado);
    EXPECT_FALSE(f.c("cb50000").habilitado);

    carregar(f, "SOVEL", "1000202");
    // The stored "S" is not one of the texts seen in this field, SIM and NAO, so nothing is
    // selected. That differs from a null, which reads as SIM.
    EXPECT_EQ(f.c("eAutomatico").selecionado, -1);
    ASSERT_TRUE(erros.empty()) << erros.front();
}

TEST_P(CargaTest, ImportedProductsShowTheirDollarQuotes) {
    {
        auto c = loja.connect();
        // Origem_Produto at 1 is what sets this product apart from the default row, where it is 0.
        // The two entry quotes are stored in the product row, the four others with their dates in
        // the calculation row below.
        c->execute(schema::carga::kInserirProduto, produto(4000101, 4000101,
                                                           {{"Vardin1", 189.9},
                                                            {"Origem_Produto", std::int64_t{1}},
                                                            {"Dolar_Entrada", 5.2},
                                                            {"Dolar_Entrada_Calculado", 5.35}}));
        c->execute(
            schema::carga::kInserirCalculo,
            linha(schema::carga::kInserirCalculo, {{"Codigo", std::int64_t{4000101}},
                                                   {"dola_negociado", 5.12},
                                                   {"dola_calculado", 5.3},
                                                   {"dola_pago", 5.18},
                                                   {"dola_recalculado", 5.25},
                                                   {"dola_dt_negociado", dh(2025, 2, 1, 0, 0)},
                                                   {"dola_dt_calculado", dh(2025, 2, 11, 0, 0)},
                                                   {"dola_dt_pago", dh(2025, 2, 21, 0, 0)},
                                                   {"dola_dt_recalculado", dh(2025, 3, 3, 0, 0)}}));
    }
    TFormPrincipal f{ambiente};
    abrir(f);
    f.marcar("chCalculado", false);
    carregar(f, "KELMARO", "4000101");
    ASSERT_TRUE(erros.empty()) << erros.front();
    EXPECT_TRUE(f.c("eDolar").visivel);
    EXPECT_TRUE(f.c("eDolarEntrada").habilitado);
    EXPECT_EQ(texto(f, "eDolarEntrada"), "5,20");
    EXPECT_EQ(texto(f, "eDolarEntradaCalculado"), "5,35");
    EXPECT_EQ(texto(f, "eDolarNegociado"), "5,12");
    EXPECT_EQ(texto(f, "eDolarRecalculado"), "5,25");
    EXPECT_EQ(texto(f, "eDtDolarNegociado"), "01/02/2025");
    EXPECT_EQ(texto(f, "eDtDolarRecalculado"), "03/03/2025");
    // Importing also unlocks these five fields for typing, whatever the store; KELMARO is used
    // here.
    for (const char* campo : {"eIPI_Saida", "ePIS_Saida", "eCofins_Saida", "eDespesas", "eCusto"}) {
        EXPECT_FALSE(f.c(campo).travado) << campo;
    }

    // A quote changed: entering its date field dates it today. A quote
    // entered and left as it was keeps its date. The memories start at 0
    // with each product: a date field entered before its quote was, for a
    // quote other than 0, is dated today too.
    const std::string hoje = base::formatarData(base::hoje());
    // The loaded quote is 5,18. Entering the field remembers that value, so the 5,4 typed next
    // counts as a change.
    ASSERT_TRUE(f.usuarioFoca("eDolarPago"));
    ASSERT_TRUE(f.usuarioDigita("5,4"));
    // Passing through this field without typing remembers 5,12, equal to what it shows. Its date
    // field therefore finds no change later and keeps 01/02/2025.
    ASSERT_TRUE(f.usuarioFoca("eDolarNegociado"));
    ASSERT_TRUE(f.usuarioFoca("eDtDolarPago"));
    EXPECT_EQ(texto(f, "eDtDolarPago"), hoje);
    ASSERT_TRUE(f.usuarioFoca("eDtDolarNegociado"));
    EXPECT_EQ(texto(f, "eDtDolarNegociado"), "01/02/2025");
    // eDolarRecalculado was never entered, so its memory is still 0. Compared with the loaded 5,25
    // that looks like a change, and 03/03/2025 is replaced by today.
    ASSERT_TRUE(f.usuarioFoca("eDtDolarRecalculado"));
    EXPECT_EQ(texto(f, "eDtDolarRecalculado"), hoje);

    // The next product is not imported: the quotes go away.
    carregar(f, "KELMARO", "1000101");
    EXPECT_FALSE(f.c("eDolar").visivel);
    EXPECT_FALSE(f.c("eDolarEntrada").habilitado);
    // The date fields are reset to today rather than emptied, so the date of the imported product
    // does not carry over.
    EXPECT_EQ(texto(f, "eDtDolarNegociado"), hoje);
}

TEST_P(CargaTest, TheCodeFieldTakesDigitsAndTheHeaderGivesTheReferenceBack) {
    TFormPrincipal f{ambiente};
    abrir(f);
    ASSERT_TRUE(f.usuarioEscolhe("eLojas", "SOVEL"));
    ASSERT_TRUE(f.usuarioFoca("eCodigo"));
    // Letters, points and hyphens are dropped as they are typed: 50, 0, 01 and 01 remain and join
    // to 5000101.
    ASSERT_TRUE(f.usuarioDigita("50a0.01-01"));
    EXPECT_EQ(texto(f, "eCodigo"), "5000101");
    // Esc empties the field: the 1 typed next stands alone instead of ending up after 5000101.
    ASSERT_TRUE(f.usuarioTecla(forms::Tecla::de(forms::Tecla::Codigo::Esc)));
    ASSERT_TRUE(f.usuarioTecla(forms::Tecla::letra("1")));
    EXPECT_EQ(texto(f, "eCodigo"), "1");
    // Takes the 1 away again; otherwise the code typed next would become 15000101.
    ASSERT_TRUE(f.usuarioTecla(forms::Tecla::de(forms::Tecla::Codigo::Backspace)));
    ASSERT_TRUE(f.usuarioDigita("5000101"));
    ASSERT_TRUE(f.usuarioTecla(forms::Tecla::de(forms::Tecla::Codigo::Enter)));
    EXPECT_EQ(f.nomeDoFoco(), "eData");
    EXPECT_EQ(texto(f, "eData"), base::formatarData(base::hoje()));
    EXPECT_EQ(texto(f, "lblCodigo"), "1000101 ");

    // The click returns the code shown in the header, the reference 1000101, and not the variant
    // 5000101 that was loaded. It also moves the focus into the code field, which is what triggers
    // the reset checked below.
    ASSERT_TRUE(f.usuarioClica("lblProduto"));
    EXPECT_EQ(f.nomeDoFoco(), "eCodigo");
    EXPECT_EQ(texto(f, "eCodigo"), "1000101");
    // Entering the code reset the worksheet for the next product.
    EXPECT_EQ(texto(f, "vlAtual1"), "0,00");
    EXPECT_FALSE(f.c("btGravar").habilitado);
    EXPECT_FALSE(f.c("Button7").habilitado);

    // Text that is not a whole number loads nothing.
    f.definirTexto("eCodigo", "12,5");
    // Leaving the field by focus tries to load, just as Enter does. The text was set directly
    // because typing would have dropped the comma. The refusal is quiet: the focus goes back to
    // the code and no error dialog appears.
    ASSERT_TRUE(f.usuarioFoca("eData"));
    EXPECT_EQ(f.nomeDoFoco(), "eCodigo");
    EXPECT_TRUE(dialogos.doTipo("error").empty());
    ASSERT_TRUE(erros.empty()) << erros.front();
}

TEST_P(CargaTest, OriginHintsOfTheThreeStores) {
    {
        auto c = loja.connect();
        c->execute(schema::carga::kInserirProduto,
                   produto(1000109, 1000109, {{"Nome", t("CAMARA DE AR 2.75-18")}}));
        c->execute(schema::carga::kInserirProduto,
                   produto(1000110, 1000110, {{"Nome", t("GRAXA ROLAMENTO")}, {"Filo", t("B")}}));
        auto s = sede.connect();
        // VARDIN loads its product from headquarters, so 1000109 must exist there too. 1000110 is
        // loaded at MIROLAG alone and needs just the store's row.
        s->execute(schema::carga::kInserirProduto,
                   produto(1000109, 1000109, {{"Nome", t("CAMARA DE AR 2.75-18")}}));
    }
    struct Caso {
        const char* loja;
        const char* codigo;
        // An empty list is a real expectation: at KELMARO no hint may appear.
        std::vector<std::string> finais;  // how each hint ends, in order
    };
    const std::vector<Caso> casos = {
        {"VARDIN", "1000109", {"Imp.Nacional - 28,67%", "Imp.Nacional - 28,88%"}},
        {"SOVEL", "1000109", {"Imp.Nacional - 26,88%"}},
        {"MIROLAG", "1000109", {"Imp.Nacional - 28,88%"}},
        {"MIROLAG", "1000110", {"Imp.Nacional -  3,00%", "S/SE - 35,41%"}},
        {"KELMARO", "1000109", {}},
    };
    for (const Caso& caso : casos) {
        TFormPrincipal f{ambiente};
        abrir(f);
        // Right after opening, VARDIN is already the current store and carregar would not choose
        // it. Going to SOVEL first makes the choice of VARDIN an actual change of store.
        if (std::string_view(caso.loja) == "VARDIN") {
            ASSERT_TRUE(f.usuarioEscolhe("eLojas", "SOVEL"));
        }
        // Cleared after the detour, so hints recorded while opening the form or choosing SOVEL are
        // not counted.
        dialogos.registros.clear();
        carregar(f, caso.loja, caso.codigo);
        std::vector<std::string> finais;
        for (const auto& r : dialogos.doTipo("info")) {
            // rfind with position 0 can match only at the start of the text, so this checks the
            // heading as a prefix. It also guarantees that the search for the last line break
            // below finds one.
            ASSERT_EQ(r.texto.rfind("ORIGEM DO PRODUTO\r\r", 0), 0u) << r.texto;
            // Lines in a hint are separated by a bare carriage return. What follows the last one
            // is the final line, such as "Imp.Nacional - 26,88%", which is enough to tell the
            // stores' tables apart.
            finais.push_back(r.texto.substr(r.texto.rfind('\r') + 1));
        }
        EXPECT_EQ(finais, caso.finais) << caso.loja << " " << caso.codigo;
    }
    ASSERT_TRUE(erros.empty()) << erros.front();
}

// Bool() yields false and true, so each test runs twice. The suffix names the schema in the test's
// name, as in Esquemas/CargaTest.APriceOfZeroLoadsAMarginOfZero/Estrangeiro, which shows at once
// which schema a failure belongs to.
INSTANTIATE_TEST_SUITE_P(Esquemas, CargaTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) {
                             return i.param ? "Estrangeiro" : "Nosso";
                         });

}  // namespace
}  // namespace zmv::worksheet
