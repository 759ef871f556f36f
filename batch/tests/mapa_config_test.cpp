// The column map as read from config_columns.ini, and its editor: filling,
// the rule cascades, "Limpar", the key rules, the Enter order and writing.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "base/ini.h"
#include "batch/TFormConfig.h"
#include "batch/mapa_colunas.h"
#include "db/tests/test_database.h"
#include "forms/tests/dialogos_gravados.h"

namespace zmv::batch {
namespace {

using forms::Tecla;

// Runs LerMapaColunas and the TFormConfig editor against a real INI file in a temporary folder.
// The fixtures build on one another: MapaTest owns the folder and writes the file, ConfigTest adds
// an open form with recorded dialogs, and the parameterised classes add tables of cases. A test
// that needs a starting file must call gravar before abrir, because abrir reads the map once and
// fills the form from it. From then on a test drives the form by control name and checks the
// controls, the recorded dialogs or the file itself.
class MapaTest : public ::testing::Test {
  protected:
    // Only builds the path. Nothing exists there until gravar or the editor writes it, and the
    // tests without a file depend on that.
    std::filesystem::path arquivo() const { return pasta.path() / "config_columns.ini"; }
    // Replaces the whole file. The stream is a temporary, so it is flushed and closed at the end
    // of the statement, before a reader opens the path.
    void gravar(const std::string& texto) const { std::ofstream(arquivo()) << texto; }
    db::testing::TempFolder pasta;
};

TEST_F(MapaTest, WithoutTheFileEverythingIsEmptyAndZero) {
    const MapaColunas m = LerMapaColunas(arquivo());
    // With no file at all both numbers are 0. Once the file exists, a missing or unreadable one
    // reads as 1 instead, as the next test shows.
    EXPECT_EQ(m.Cabecalho, 0);
    EXPECT_EQ(m.Aba, 0);
    EXPECT_EQ(m.Codigo, "");
    for (const TTabela& t : m.tabelas) {
        EXPECT_EQ(t.RegraPrecoCalculo, 0);
        EXPECT_FALSE(t.TemPrecos);
        EXPECT_FALSE(t.EntraTabela);
    }
}

TEST_F(MapaTest, MissingOrUnreadableIntegersReadAsTheirDefaults) {
    gravar(
        "[LINHA]\r\nCabecalho=1.5\r\n[COLUNA]\r\nCodigo=A\r\n[NORMAL]\r\nRegraPrecoCalculo=x\r\n"
        "[50000]\r\nRegraPrecoCalculo=2\r\n");
    const MapaColunas m = LerMapaColunas(arquivo());
    // 1.5 is not a whole number, so the title row falls back to 1. The worksheet gets the same 1
    // because its key is absent. A rule has a different default: the "x" under NORMAL reads as 0.
    EXPECT_EQ(m.Cabecalho, 1);
    EXPECT_EQ(m.Aba, 1);
    EXPECT_EQ(m.Codigo, "A");
    EXPECT_EQ(m.tabela(Tabela::Normal).RegraPrecoCalculo, 0);
    EXPECT_EQ(m.tabela(Tabela::T50000).RegraPrecoCalculo, 2);
    EXPECT_TRUE(m.algumaTabelaMantemPrecos());
}

// The import numbers the rows after the title row: one the worksheet
// cannot have reads as the default, so no row number runs past an int.
struct LinhaDoTitulo {
    const char* nome;
    // The text placed after "Cabecalho=", exactly as the file holds it.
    const char* noArquivo;
    // The number the reader must return for that text.
    int cabecalho;
};

// MapaTest already derives from ::testing::Test, so the parameter comes through
// WithParamInterface. TestWithParam would bring in a second Test base.
class MapaCabecalhoTest : public MapaTest, public ::testing::WithParamInterface<LinhaDoTitulo> {};

TEST_P(MapaCabecalhoTest, ATitleRowTheWorksheetCannotHaveReadsAsOne) {
    gravar(std::string("[LINHA]\r\nCabecalho=") + GetParam().noArquivo + "\r\n");
    EXPECT_EQ(LerMapaColunas(arquivo()).Cabecalho, GetParam().cabecalho);
}

INSTANTIATE_TEST_SUITE_P(Casos, MapaCabecalhoTest,
                         ::testing::Values(LinhaDoTitulo{"Zero", "0", 0},
                                           LinhaDoTitulo{"AUltima", "1048576", 1048576},
                                           LinhaDoTitulo{"DepoisDaUltima", "1048577", 1},
                                           LinhaDoTitulo{"OMaiorInt", "2147483647", 1},
                                           LinhaDoTitulo{"Negativa", "-3", 1}),
                         [](const auto& i) { return std::string(i.param.nome); });

TEST_F(MapaTest, PricesOfBlanksOnlyAreNoPricesAndTheNormalTableNeverEntersOrLeaves) {
    gravar(
        "[NORMAL]\r\nPreco1=C\r\nEntraSaiTabela=Z\r\nQuantidade=Y\r\n[50000]\r\nPreco1=  \r\n"
        "[70000]\r\nPreco3=K\r\n[90000]\r\nQuantidade=W\r\nEntraSaiTabela=V\r\n");
    // Two blanks in Preco1 leave 50000 without prices. 70000 has a price but no in/out column,
    // which sets EntraTabela. 90000 loses its Quantidade, having no price, yet keeps "V" in
    // EntraSaiTabela.
    const MapaColunas m = LerMapaColunas(arquivo());
    EXPECT_TRUE(m.tabela(Tabela::Normal).TemPrecos);
    EXPECT_FALSE(m.tabela(Tabela::Normal).EntraTabela);
    EXPECT_EQ(m.tabela(Tabela::Normal).EntraSaiTabela, "");
    EXPECT_EQ(m.tabela(Tabela::Normal).Quantidade, "");
    EXPECT_FALSE(m.tabela(Tabela::T50000).TemPrecos);
    EXPECT_TRUE(m.tabela(Tabela::T70000).TemPrecos);
    EXPECT_TRUE(m.tabela(Tabela::T70000).EntraTabela);
    EXPECT_EQ(m.tabela(Tabela::T90000).Quantidade, "");
    EXPECT_EQ(m.tabela(Tabela::T90000).EntraSaiTabela, "V");
    // The in/out column alone is enough to put 90000 (index 5) in use, while 50000 (index 1), with
    // only a blank price, is not.
    EXPECT_TRUE(m.tabelaEmUso(5));
    EXPECT_FALSE(m.tabelaEmUso(1));
}

class ConfigTest : public MapaTest {
  protected:
    // Call it after gravar: the map is read here and later changes to the file do not reach the
    // form. abrirModal comes back with the form still open, so the test can go on to act on it and
    // query modalAberto.
    void abrir() {
        config = std::make_unique<TFormConfig>(dialogos, arquivo());
        config->abrirModal();
        config->Preencher(LerMapaColunas(arquivo()));
    }
    // Takes the table's index, 0 for Normal, and returns the text its rule list shows.
    std::string regra(std::size_t t) const { return config->c(TFormConfig::nomeRegra(t)).texto; }
    bool habilitado(const std::string& nome) const { return config->c(nome).habilitado; }
    // Declared before config so that it is destroyed after the form that reports its errors to it.
    forms::testing::DialogosGravados dialogos;
    std::unique_ptr<TFormConfig> config;
};

TEST_F(ConfigTest, WithoutTheFileTheEditorShowsZerosAndCalculoWhereItCan) {
    abrir();
    EXPECT_EQ(config->c("eCabecalho").texto, "0");
    EXPECT_EQ(config->c("eAba").texto, "0");
    EXPECT_EQ(config->c("eCodigo").texto, "");
    EXPECT_EQ(regra(0), "Cálculo");
    EXPECT_EQ(regra(3), "Cálculo");
    EXPECT_EQ(regra(1), "Cálculo");
    EXPECT_EQ(regra(4), "Cálculo");
    // Tables 2 and 5, which are 60000 and 90000, have no rule selected. This is the -1 that OK
    // writes for them in the next test.
    EXPECT_EQ(config->c(TFormConfig::nomeRegra(2)).selecionado, -1);
    EXPECT_EQ(config->c(TFormConfig::nomeRegra(5)).selecionado, -1);
    EXPECT_TRUE(habilitado("ePreco1_NORMAL"));
    // Under "Cálculo" only the first price of a table can be edited. The Enter cases further down
    // rely on this.
    EXPECT_FALSE(habilitado("ePreco2_NORMAL"));
}

TEST_F(ConfigTest, OkWritesMinusOneForTheDisabledTablesAndKeepsTheirColumns) {
    gravar(
        "[60000]\r\nPreco1=P\r\nEntraSaiTabela=Q\r\nQuantidade=R\r\nRegraPrecoCalculo=1\r\n"
        "[90000]\r\nPreco2=S\r\nEntraSaiTabela=T\r\n");
    abrir();
    config->definirTexto("eCabecalho", "1");
    config->definirTexto("eAba", "1");
    config->clicar("btOk");
    EXPECT_FALSE(config->modalAberto());
    EXPECT_EQ(config->resultadoModal(), TFormConfig::kConfirmado);
    const base::IniFile ini(arquivo());
    // The file had 1 here. The disabled list has no selection, so its -1 replaces the old rule
    // while the columns below stay.
    EXPECT_EQ(ini.ler("60000", "RegraPrecoCalculo"), "-1");
    EXPECT_EQ(ini.ler("90000", "RegraPrecoCalculo"), "-1");
    EXPECT_EQ(ini.ler("60000", "Preco1"), "P");
    EXPECT_EQ(ini.ler("60000", "EntraSaiTabela"), "Q");
    EXPECT_EQ(ini.ler("60000", "Quantidade"), "R");
    EXPECT_EQ(ini.ler("90000", "Preco2"), "S");
    EXPECT_EQ(ini.ler("NORMAL", "RegraPrecoCalculo"), "0");
    // These two tables get no Quantidade key at all, not even an empty one. 60000 and 90000 lead
    // the sections that follow because the file already had them; the others are appended as they
    // are first written.
    EXPECT_FALSE(ini.temChave("NORMAL", "Quantidade"));
    EXPECT_FALSE(ini.temChave("90000", "Quantidade"));
    // The keys in the order the editor writes them.
    EXPECT_EQ(ini.secoes(),
              (std::vector<std::string>{"60000", "90000", "LINHA", "ABA", "COLUNA", "COMPRAS",
                                        "NORMAL", "50000", "70000", "80000"}));
    // 50000 was not in the starting file, so its keys show the editor's own writing order.
    EXPECT_EQ(ini.chaves("50000"),
              (std::vector<std::string>{"Preco1", "Preco2", "Preco3", "Preco4", "Preco5", "Preco6",
                                        "Quantidade", "EntraSaiTabela", "RegraPrecoCalculo"}));
}

TEST_F(ConfigTest, PrecoAnteriorForNormalEmptiesAndDisablesFourTables) {
    gravar(
        "[NORMAL]\r\nPreco1=C\r\nRegraPrecoCalculo=1\r\nPreco2=D\r\n[70000]\r\nPreco1=E\r\n"
        "RegraPrecoCalculo=1\r\n[60000]\r\nPreco1=F\r\n");
    abrir();
    // Proves that the column was loaded, so the empty entries checked afterwards come from the
    // choice of rule and not from the filling.
    EXPECT_EQ(config->c("ePreco2_NORMAL").texto, "D");
    config->usuarioEscolhe("cbRegra_NORMAL", "Preço Anterior");
    // The choice made for Normal is passed on to these three other tables, and each of the six
    // prices is emptied and disabled in all four.
    for (const char* t : {"NORMAL", "70000", "50000", "80000"}) {
        for (int p = 1; p <= 6; ++p) {
            const std::string nome = "ePreco" + std::to_string(p) + "_" + t;
            EXPECT_EQ(config->c(nome).texto, "") << nome;
            EXPECT_FALSE(habilitado(nome)) << nome;
        }
        EXPECT_EQ(config->c(std::string("cbRegra_") + t).texto, "Preço Anterior");
    }
    EXPECT_EQ(config->c("ePreco1_60000").texto, "F");  // its list is disabled
    // The cascade works in the other direction too: the last price of a table other than Normal
    // can be edited again.
    config->usuarioEscolhe("cbRegra_NORMAL", "Individual");
    EXPECT_TRUE(habilitado("ePreco6_80000"));
}

TEST_F(ConfigTest, LimparEmptiesATablesEntriesAndUnticksItsBox) {
    gravar("[50000]\r\nPreco1=D\r\nQuantidade=F\r\n");
    abrir();
    EXPECT_TRUE(config->c("chTabela_50000").marcado);  // prices, no in/out column
    config->clicar("btLimpar_50000");
    EXPECT_EQ(config->c("ePreco1_50000").texto, "");
    EXPECT_EQ(config->c("eQuantidade_50000").texto, "");
    EXPECT_FALSE(config->c("chTabela_50000").marcado);
}

TEST_F(ConfigTest, LettersAreUpperCaseAtMostFourAndNumbersOnlyDigitsAndAPoint) {
    abrir();
    config->focar("eEmpresa");
    // The letters are raised, the digit is kept and the fifth character is dropped: "ab1cz" gives
    // "AB1C".
    config->usuarioDigita("ab1cz");
    EXPECT_EQ(config->c("eEmpresa").texto, "AB1C");
    // Accented letters too, as the entry shows capitals only.
    config->focar("eOrigem");
    // Each of these letters takes two bytes in UTF-8. All three surviving shows that the limit of
    // four counts characters, not bytes.
    config->usuarioDigita("çãé");
    EXPECT_EQ(config->c("eOrigem").texto, "ÇÃÉ");
    config->focar("eAba");
    // The letter is dropped but the point stays, so typing can still leave a number that is not
    // whole. It is refused only on OK, as the next test shows.
    config->usuarioDigita("1a.2");
    EXPECT_EQ(config->c("eAba").texto, "1.2");
}

TEST_F(ConfigTest, AHeaderOrSheetThatIsNotAWholeNumberStopsTheWritingThere) {
    abrir();
    config->definirTexto("eCabecalho", "3");
    config->definirTexto("eAba", "1.2");
    config->clicar("btOk");
    EXPECT_TRUE(config->modalAberto());
    ASSERT_EQ(dialogos.doTipo("error").size(), 1U);
    EXPECT_EQ(dialogos.doTipo("error")[0].texto, "'1.2' não é um valor inteiro válido");
    const base::IniFile ini(arquivo());
    // The title row is written before the worksheet is checked, so the new 3 is already in the
    // file when the error comes and no later section is.
    EXPECT_EQ(ini.ler("LINHA", "Cabecalho"), "3");
    EXPECT_EQ(ini.secoes(), std::vector<std::string>{"LINHA"});
}

// A title row that is not a whole number stops the writing before any key:
// the file is as it was, and one that was not there is still not there (a
// file without keys would read as title row and worksheet 1).
struct ArquivoAntes {
    const char* nome;
    std::optional<std::string> texto;  // nothing: no file
};

class TituloRuimTest : public ConfigTest, public ::testing::WithParamInterface<ArquivoAntes> {};

TEST_P(TituloRuimTest, ATitleRowThatIsNotAWholeNumberLeavesTheFileAsItWas) {
    if (GetParam().texto) {
        gravar(*GetParam().texto);
    }
    abrir();
    config->definirTexto("eCabecalho", "");
    config->definirTexto("eAba", "1");
    config->clicar("btOk");
    EXPECT_TRUE(config->modalAberto());
    ASSERT_EQ(dialogos.doTipo("error").size(), 1U);
    EXPECT_EQ(dialogos.doTipo("error")[0].texto, "'' não é um valor inteiro válido");
    // Asserted before the reading below, so a file that appeared or vanished fails here with a
    // clear cause.
    ASSERT_EQ(std::filesystem::exists(arquivo()), GetParam().texto.has_value());
    if (GetParam().texto) {
        // Binary mode and raw iterators compare every byte, line ends and blanks included.
        std::ifstream in(arquivo(), std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), *GetParam().texto);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Casos, TituloRuimTest,
    ::testing::Values(ArquivoAntes{"SemArquivo", std::nullopt},
                      // Written by hand: no blank line between sections.
                      ArquivoAntes{"ComArquivo",
                                   "[LINHA]\r\nCabecalho=2\r\n[COLUNA]\r\nCodigo=a\r\n"}),
    [](const auto& i) { return std::string(i.param.nome); });

TEST_F(ConfigTest, EscAndCancelarLeaveTheFileUntouched) {
    abrir();
    config->usuarioTecla(Tecla::de(Tecla::Codigo::Esc));
    EXPECT_FALSE(config->modalAberto());
    EXPECT_EQ(config->resultadoModal(), 0);
    // There was no file to begin with, so its absence shows that opening, filling and closing the
    // form wrote nothing.
    EXPECT_FALSE(std::filesystem::exists(arquivo()));
}

struct CasoEnter {
    const char* nome;
    const char* regraNormal;  // rule chosen for Normal first
    // The control that has the focus when Enter is pressed.
    const char* de;
    // The control that must have the focus afterwards.
    const char* para;
};

class EnterTest : public ConfigTest, public ::testing::WithParamInterface<CasoEnter> {};

TEST_P(EnterTest, EnterMovesToTheNextEntryThatTakesIt) {
    const CasoEnter& c = GetParam();
    abrir();
    // The rule decides which price entries are enabled, so it is chosen first. Setting the focus
    // after it makes Enter start from c.de whatever the choice did to the focus.
    config->usuarioEscolhe("cbRegra_NORMAL", c.regraNormal);
    config->focar(c.de);
    config->usuarioTecla(Tecla::de(Tecla::Codigo::Enter));
    EXPECT_EQ(config->nomeDoFoco(), c.para);
}

// The tables follow in the order Normal, 70000, 50000, 80000, with 60000 skipped. Under "Cálculo"
// Enter on a first price goes straight to the next table's first price, passing its rule list.
// Under "Individual" it walks down the prices, and the sixth leads to the next rule list.
INSTANTIATE_TEST_SUITE_P(
    Ordem, EnterTest,
    ::testing::Values(
        CasoEnter{"Cabecalho", "Cálculo", "eCabecalho", "eAba"},
        CasoEnter{"ABCParaARegra", "Cálculo", "eABC", "cbRegra_NORMAL"},
        CasoEnter{"RegraParaPreco1", "Cálculo", "cbRegra_NORMAL", "ePreco1_NORMAL"},
        CasoEnter{"Preco1CalculoSaltaPara70", "Cálculo", "ePreco1_NORMAL", "ePreco1_70000"},
        CasoEnter{"Preco1IndividualDesce", "Individual", "ePreco1_NORMAL", "ePreco2_NORMAL"},
        CasoEnter{"Preco6ParaA70", "Individual", "ePreco6_NORMAL", "cbRegra_70000"},
        CasoEnter{"TabelaDo70ParaO50", "Cálculo", "eTabela_70000", "cbRegra_50000"},
        CasoEnter{"Preco1Do50SaltaO60", "Cálculo", "ePreco1_50000", "ePreco1_80000"},
        CasoEnter{"RegraAnteriorSaltaOsPrecos", "Preço Anterior", "cbRegra_70000",
                  "eQuantidade_70000"},
        CasoEnter{"Compras", "Cálculo", "eCompras3", "eObs"}),
    [](const ::testing::TestParamInfo<CasoEnter>& i) { return std::string(i.param.nome); });

}  // namespace
}  // namespace zmv::batch
