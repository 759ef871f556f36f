#include "script/interpretador.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <regex>

#include <sstream>

#include "script/json.h"

namespace zmv::script {
namespace {

TEST(Argumentos, BlanksSeparateAndQuotesGroup) {
    const std::vector<std::pair<std::string, std::vector<std::string>>> casos = {
        {"type 100", {"type", "100"}},
        {"  click   \"Gravar (F5)\"  ", {"click", "Gravar (F5)"}},
        {"open /tmp/a.fdb DEMO \"\" \"Cálculo de Preços\"",
         {"open", "/tmp/a.fdb", "DEMO", "", "Cálculo de Preços"}},
        {"type \"diz \\\"oi\\\"\"", {"type", "diz \"oi\""}},
        {"key Enter\r", {"key", "Enter"}},
    };
    for (const auto& [linha, esperado] : casos) {
        EXPECT_EQ(separarArgumentos(linha), esperado) << linha;
    }
    EXPECT_THROW(separarArgumentos("type \"sem fim"), ErroDeScript);
}

// A modal form whose closing is seen from outside.
class FormModal final : public forms::Formulario {
  public:
    FormModal() : forms::Formulario("TModal") {
        forms::Controle b;
        b.nome = "btFechar";
        b.tipo = forms::Tipo::Botao;
        adicionar(b);
        eventos("btFechar").clique = [this] { fecharModal(7); };
        forms::Controle menu;
        menu.nome = "pmTabela";
        menu.tipo = forms::Tipo::Lista;
        menu.dica = "Tirar";
        menu.itens = {"TODAS", "50.000"};
        adicionar(menu);
        eventos("pmTabela").mudou = [this] { escolhas.push_back(c("pmTabela").texto); };
        // Entries known only by the caption of the label beside them, and a
        // label followed by a value.
        const auto rotulo = [this](std::string nome, std::string texto, std::string rotulado) {
            forms::Controle l;
            l.nome = std::move(nome);
            l.tipo = forms::Tipo::Rotulo;
            l.texto = std::move(texto);
            l.rotulado = std::move(rotulado);
            adicionar(l);
        };
        const auto campo = [this](std::string nome, int tab) {
            forms::Controle e;
            e.nome = std::move(nome);
            e.tipo = forms::Tipo::Numero;
            e.texto = "0";
            e.ordemTab = tab;
            adicionar(e);
        };
        rotulo("lblAumentar", "Aumentar", "ePerc");
        campo("ePerc", 1);
        rotulo("lblCodigo", "Código ", "eCodigo");
        campo("eCodigo", 2);
        rotulo("lblQtd", "Qtd.: 2", "");
        // A column title with the caption of a radio button declared after it.
        rotulo("lblColVardin", "Vardin", "");
        forms::Controle opcao;
        opcao.nome = "cVardin";
        opcao.tipo = forms::Tipo::Opcao;
        opcao.texto = "Vardin";
        adicionar(opcao);
    }
    int fechamentos = 0;
    std::vector<std::string> escolhas;

  protected:
    void aoFechar() override { ++fechamentos; }
};

class SessaoDeTeste final : public Sessao {
  public:
    explicit SessaoDeTeste(forms::Dialogos& d) : dialogos(d), form("TTeste") {
        auto add = [&](std::string nome, forms::Tipo tipo, int tab) -> forms::Controle& {
            forms::Controle c;
            c.nome = std::move(nome);
            c.tipo = tipo;
            c.ordemTab = tab;
            c.casas = 2;
            return form.adicionar(c);
        };
        add("eCodigo", forms::Tipo::Numero, 0);
        add("eOff", forms::Tipo::Numero, 1).habilitado = false;
        add("btGravar", forms::Tipo::Botao, 2).texto = "Gravar (F5)";
        add("cbOpcao", forms::Tipo::Caixa, 3).texto = "Opção";
        auto& lista = add("eLojas", forms::Tipo::Lista, 4);
        lista.itens = {"VARDIN", "SOVEL"};
        add("btLote", forms::Tipo::Botao, 5);
        // Like the worksheet's handlers, this one reports what fails in it.
        form.eventos("btLote").clique = [this] {
            try {
                const int r = dialogos.exibirModal(modal);
                dialogos.informacao("T", "resultado " + std::to_string(r) + " fechamentos " +
                                             std::to_string(modal.fechamentos));
            } catch (const std::exception& e) {
                dialogos.erro("T", e.what());
            }
        };
        form.eventos("btGravar").clique = [this] {
            if (dialogos.perguntar("Confirmação", "Gravar?", false)) {
                dialogos.informacao("T", "gravado " + form.c("eCodigo").texto);
            }
        };
    }
    void abrir(const std::string& banco, const std::string&, const std::string&,
               const std::string& titulo) override {
        aberto = banco;
        form.definirTitulo(titulo);
    }
    void ativar() override { ++ativacoes; }
    forms::Formulario* formularioPrincipal() override { return aberto.empty() ? nullptr : &form; }

    forms::Dialogos& dialogos;
    forms::Formulario form;
    FormModal modal;
    std::string aberto;
    int ativacoes = 0;
};

struct Rodada {
    int codigo;
    std::string saida;
};

Rodada rodar(const std::string& texto) {
    std::ostringstream saida;
    DialogosScript dialogos(saida);
    SessaoDeTeste sessao(dialogos);
    Interpretador interp(sessao, dialogos);
    std::istringstream in(texto);
    const int codigo = interp.executar(in);
    return {codigo, saida.str()};
}

// The output with each "focused" line cut to the focused control's name,
// for the tests that look only at where the focus is.
std::string soOFoco(const std::string& saida) {
    static const std::regex kFoco(R"(\{"focused":("[^"]*"),"control":[^\n]*\})");
    return std::regex_replace(saida, kFoco, R"({"focused":$1})");
}

TEST(Interpretador, PlaysActionsAndPrintsEventsInOrder) {
    const Rodada r = rodar(
        "# comentário\n"
        "open /x.fdb DEMO senha \"Cálculo\"\n"
        "focus eCodigo\n"
        "type 1000123\n"
        "focus eOff\n"
        "answer yes\n"
        "click \"Gravar (F5)\"\n"
        "click btGravar\n"
        "click cbOpcao\n"
        "show cbOpcao eLojas\n");
    EXPECT_EQ(r.codigo, 0);
    EXPECT_EQ(r.saida,
              "{\"refused\":\"focus\",\"control\":\"eOff\"}\n"
              "{\"dialog\":\"question\",\"caption\":\"Confirmação\",\"text\":\"Gravar?\","
              "\"answer\":\"yes\"}\n"
              "{\"dialog\":\"info\",\"caption\":\"T\",\"text\":\"gravado 1000123\","
              "\"answer\":\"ok\"}\n"
              "{\"dialog\":\"question\",\"caption\":\"Confirmação\",\"text\":\"Gravar?\","
              "\"answer\":\"no\",\"defaulted\":true}\n"
              "{\"control\":\"cbOpcao\",\"text\":\"Opção\",\"enabled\":true,\"locked\":false,"
              "\"visible\":true,\"color\":\"black\",\"checked\":true}\n"
              "{\"control\":\"eLojas\",\"text\":\"\",\"enabled\":true,\"locked\":false,"
              "\"visible\":true,\"color\":\"black\",\"items\":[\"VARDIN\",\"SOVEL\"]}\n");
}

TEST(Interpretador, ScriptErrorsStopWithExitCodeTwo) {
    for (const char* texto :
         {"open /x.fdb A B\nfrobnicate\nshow eCodigo\n", "open /x.fdb A B\nshow eNaoExiste\n",
          "show eCodigo\n", "open /x.fdb A B\nkey F12\n"}) {
        const Rodada r = rodar(texto);
        EXPECT_EQ(r.codigo, 2) << texto;
        EXPECT_EQ(r.saida.rfind("{\"script_error\":", 0), 0u) << r.saida;
        EXPECT_EQ(r.saida.find("\"control\""), std::string::npos) << "nothing after the error";
    }
}

TEST(Interpretador, DumpFramesEveryControlOnce) {
    const Rodada r = rodar("open /x.fdb A B\ndump\n");
    EXPECT_EQ(r.codigo, 0);
    EXPECT_EQ(r.saida.rfind("{\"dump\":\"begin\",\"form\":\"TTeste\"}\n", 0), 0u);
    EXPECT_NE(r.saida.find("\n{\"dump\":\"end\"}\n"), std::string::npos);
    std::size_t controles = 0;
    for (std::size_t p = r.saida.find("{\"control\""); p != std::string::npos;
         p = r.saida.find("{\"control\"", p + 1)) {
        ++controles;
    }
    EXPECT_EQ(controles, 6u);
}

TEST(Interpretador, ModalFormTakesTheCommandsUntilItCloses) {
    const auto aviso = [](const char* texto) {
        return std::string("{\"dialog\":\"info\",\"caption\":\"T\",\"text\":\"") + texto +
               "\",\"answer\":\"ok\"}\n";
    };
    const std::string abre = "{\"form\":\"TModal\",\"shown\":true}\n";
    const std::string fecha = "{\"form\":\"TModal\",\"shown\":false}\n";
    // Closed by its button: the commands after it go to the worksheet again.
    Rodada r = rodar("open /x.fdb A B\nclick btLote\nfocused\nclick btFechar\nfocused\n");
    EXPECT_EQ(r.codigo, 0);
    EXPECT_EQ(soOFoco(r.saida), abre + "{\"focused\":\"\"}\n" + fecha +
                                    aviso("resultado 7 fechamentos 1") +
                                    "{\"focused\":\"btLote\"}\n");
    // The script ends with the form open: it closes as its window would.
    r = rodar("open /x.fdb A B\nclick btLote\n");
    EXPECT_EQ(r.codigo, 0);
    EXPECT_EQ(r.saida, abre + fecha + aviso("resultado 0 fechamentos 1"));
}

// A script error inside a modal form stops the script there, with exit code
// 2, however the form's handlers deal with failures of their own: the form
// closes as its window would, nothing after it is printed and no later
// command runs.
TEST(Interpretador, AScriptErrorInsideAModalFormStopsTheScript) {
    for (const char* erro : {"bogus", "click nada", "key F12"}) {
        const Rodada r = rodar(std::string("open /x.fdb A B\nclick btLote\n") + erro +
                               "\nfocused\nclick btGravar\n");
        EXPECT_EQ(r.codigo, 2) << erro;
        EXPECT_EQ(r.saida.find("{\"form\":\"TModal\",\"shown\":true}\n{\"script_error\":"), 0u)
            << r.saida;
        EXPECT_EQ(std::count(r.saida.begin(), r.saida.end(), '\n'), 2) << r.saida;
    }
}

// "focused" prints the control with the focus as "show" prints it, after
// its name as "focused"; only the empty name when no control has it.
TEST(Interpretador, FocusedNamesTheFocusedControl) {
    Rodada r = rodar("open /x.fdb A B\nfocus btGravar\nfocused\nshow btGravar\n");
    EXPECT_EQ(r.codigo, 0);
    const std::string mostrado = r.saida.substr(r.saida.find('\n') + 1);
    EXPECT_EQ(r.saida, "{\"focused\":\"btGravar\"," + mostrado.substr(1) + mostrado);
    r = rodar("open /x.fdb A B\nclick btLote\nfocused\n");
    EXPECT_EQ(r.saida.substr(0, r.saida.find("{\"form\":\"TModal\",\"shown\":false}")),
              "{\"form\":\"TModal\",\"shown\":true}\n{\"focused\":\"\"}\n");
}

// A store the list does not hold, or a form without the store list (a modal
// form is on top), refuses the store and names the list; the form stays
// open and takes the next commands.
struct LojaRecusada {
    const char* nome;
    std::string script;
    std::string saida;
};

void PrintTo(const LojaRecusada& c, std::ostream* os) {
    *os << c.nome;
}

class LojaRecusadaTest : public ::testing::TestWithParam<LojaRecusada> {};

TEST_P(LojaRecusadaTest, NamesTheStoreList) {
    const Rodada r = rodar("open /x.fdb A B\n" + GetParam().script);
    EXPECT_EQ(r.codigo, 0);
    EXPECT_EQ(r.saida, GetParam().saida);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, LojaRecusadaTest,
    ::testing::Values(
        LojaRecusada{"ChaveForaDaLista", "store PORTO\nshow eLojas\n",
                     "{\"refused\":\"store\",\"control\":\"eLojas\"}\n"
                     "{\"control\":\"eLojas\",\"text\":\"\",\"enabled\":true,\"locked\":false,"
                     "\"visible\":true,\"color\":\"black\",\"items\":[\"VARDIN\",\"SOVEL\"]}\n"},
        LojaRecusada{"FormularioSemALista", "click btLote\nstore VARDIN\nclick btFechar\n",
                     "{\"form\":\"TModal\",\"shown\":true}\n"
                     "{\"refused\":\"store\",\"control\":\"eLojas\"}\n"
                     "{\"form\":\"TModal\",\"shown\":false}\n"
                     "{\"dialog\":\"info\",\"caption\":\"T\",\"text\":\"resultado 7 "
                     "fechamentos 1\",\"answer\":\"ok\"}\n"}),
    [](const auto& i) { return std::string(i.param.nome); });

// Where a control has no name of its own, the caption of the label beside
// it names it, blanks at either end aside; a label followed by a value is
// named by its caption's start. A button, check box or radio button goes
// before a label of the same caption.
struct PorLegenda {
    const char* nome;
    std::string script;
    std::string saida;
};

void PrintTo(const PorLegenda& c, std::ostream* os) {
    *os << c.nome;
}

class PorLegendaTest : public ::testing::TestWithParam<PorLegenda> {};

TEST_P(PorLegendaTest, NamesTheLabelledControl) {
    const Rodada r = rodar("open /x.fdb A B\nclick btLote\n" + GetParam().script);
    EXPECT_EQ(r.codigo, 0) << r.saida;
    EXPECT_EQ(soOFoco(r.saida), "{\"form\":\"TModal\",\"shown\":true}\n" + GetParam().saida +
                                    "{\"form\":\"TModal\",\"shown\":false}\n"
                                    "{\"dialog\":\"info\",\"caption\":\"T\",\"text\":\"resultado 0 "
                                    "fechamentos 1\",\"answer\":\"ok\"}\n");
}

const std::string kPerc10 =
    "{\"control\":\"ePerc\",\"text\":\"10\",\"enabled\":true,\"locked\":false,"
    "\"visible\":true,\"color\":\"black\"}\n";
const std::string kFocoNoPerc = "{\"focused\":\"ePerc\"}\n";
const std::string kFocoNoCodigo = "{\"focused\":\"eCodigo\"}\n";

INSTANTIATE_TEST_SUITE_P(
    Casos, PorLegendaTest,
    ::testing::Values(
        PorLegenda{"LegendaDoCampo", "focus \"Aumentar\"\nfocused\ntype 10\nshow Aumentar\n",
                   kFocoNoPerc + kPerc10},
        PorLegenda{"LegendaComBrancoNoFim", "focus \"Código \"\nfocused\n", kFocoNoCodigo},
        PorLegenda{"LegendaSemOBrancoDoFim", "focus Código\nfocused\n", kFocoNoCodigo},
        PorLegenda{"RotuloSeguidoDeValor", "show \"Qtd.: \"\n",
                   "{\"control\":\"lblQtd\",\"text\":\"Qtd.: 2\",\"enabled\":true,"
                   "\"locked\":false,\"visible\":true,\"color\":\"black\"}\n"},
        PorLegenda{"BotaoAntesDoRotulo", "click Vardin\nshow Vardin\n",
                   "{\"control\":\"cVardin\",\"text\":\"Vardin\",\"enabled\":true,"
                   "\"locked\":false,\"visible\":true,\"color\":\"black\",\"checked\":true}\n"},
        PorLegenda{"NomeAntesDaLegenda", "focus ePerc\ntype 10\nshow ePerc\n", kPerc10}),
    [](const auto& i) { return std::string(i.param.nome); });

// A label's caption names it by its start only where a blank follows that
// start: "Qtd" is not "Qtd.: 2", nor "Vard" the radio button "Vardin".
TEST(Interpretador, ALabelsStartNamesItOnlyUpToABlank) {
    for (const char* nome : {"Qtd", "Qtd.: 2 3", "Vard"}) {
        const Rodada r =
            rodar(std::string("open /x.fdb A B\nclick btLote\nshow \"") + nome + "\"\n");
        EXPECT_EQ(r.codigo, 2) << nome;
        EXPECT_NE(r.saida.find("{\"script_error\":\"controle desconhecido: " + std::string(nome) +
                               "\"}\n"),
                  std::string::npos)
            << r.saida;
    }
}

// A menu under a button is named by the button's caption; its own name
// works as well.
TEST(Interpretador, AMenuIsNamedByItsButtonsCaption) {
    std::ostringstream saida;
    DialogosScript dialogos(saida);
    SessaoDeTeste sessao(dialogos);
    Interpretador interp(sessao, dialogos);
    std::istringstream in(
        "open /x.fdb A B\nclick btLote\nchoose Tirar 50.000\nchoose pmTabela TODAS\n"
        "click btFechar\n");
    EXPECT_EQ(interp.executar(in), 0) << saida.str();
    EXPECT_EQ(sessao.modal.escolhas, (std::vector<std::string>{"50.000", "TODAS"}));
}

// A script saved in Windows-1252 reads as such: what it names and types
// arrives as UTF-8, and every line printed is valid UTF-8.
TEST(Interpretador, AScriptInWindows1252ReadsAsSuch) {
    const Rodada r = rodar(
        "open /x.fdb DEMO senha \"C\xE1lculo\"\n"
        "focus eCodigo\n"
        "type 12\n"
        "answer yes\n"
        "click btGravar\n"
        "show \"Op\xE7\xE3o\"\n"
        "show e\xC7odigo\n");
    EXPECT_EQ(r.codigo, 2);
    EXPECT_EQ(r.saida,
              "{\"dialog\":\"question\",\"caption\":\"Confirmação\",\"text\":\"Gravar?\","
              "\"answer\":\"yes\"}\n"
              "{\"dialog\":\"info\",\"caption\":\"T\",\"text\":\"gravado 12\","
              "\"answer\":\"ok\"}\n"
              "{\"control\":\"cbOpcao\",\"text\":\"Opção\",\"enabled\":true,\"locked\":false,"
              "\"visible\":true,\"color\":\"black\",\"checked\":false}\n"
              "{\"script_error\":\"controle desconhecido: eÇodigo\"}\n");
}

// A script saved with a UTF-8 byte order mark (as Windows editors save it)
// reads as the same script: the mark is not part of its first line.
TEST(Interpretador, AByteOrderMarkIsNotPartOfTheFirstLine) {
    for (const char* primeira : {"# comentário\n", "open /x.fdb A B\n"}) {
        const Rodada r = rodar(std::string("\xEF\xBB\xBF") + primeira +
                               "open /x.fdb A B\nfocus btGravar\nfocused\n");
        EXPECT_EQ(r.codigo, 0) << primeira;
        EXPECT_EQ(soOFoco(r.saida), "{\"focused\":\"btGravar\"}\n") << primeira;
    }
}

// Whatever bytes a text holds, its JSON string is valid UTF-8 with the
// control characters escaped.
struct TextoJson {
    const char* nome;
    std::string texto;
    std::string json;
};

class JsonTextoTest : public ::testing::TestWithParam<TextoJson> {};

TEST_P(JsonTextoTest, SempreUtf8Valido) {
    EXPECT_EQ(jsonTexto(GetParam().texto), GetParam().json);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, JsonTextoTest,
    ::testing::Values(TextoJson{"Acentos", "Preço", "\"Preço\""},
                      TextoJson{"Aspas", "diz \"oi\"\\", "\"diz \\\"oi\\\"\\\\\""},
                      TextoJson{"Controles", "a\rb\x01", "\"a\\rb\\u0001\""},
                      TextoJson{"ByteDeWindows1252", "Pre\xE7o", "\"Pre\xEF\xBF\xBDo\""},
                      TextoJson{"CaractereCortado", "C\xC3", "\"C\xEF\xBF\xBD\""},
                      TextoJson{"Substituto", "\xED\xA0\x80",
                                "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""}),
    [](const auto& i) { return std::string(i.param.nome); });

}  // namespace
}  // namespace zmv::script
