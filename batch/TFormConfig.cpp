/*
 * Builds the form where the user gives the spreadsheet column letters for each field and price
 * table, and keeps them in an INI file. Declarar creates the controls and hooks up their events,
 * Preencher fills them from a column map, and Gravar writes them back when Ok is pressed. Controls
 * are looked up by name, and the names are put together from the table number by the nome...
 * functions, so creation, events, filling and saving must all go through these. The rule chosen
 * for a table decides which of its price fields are enabled.
 */
#include "batch/TFormConfig.h"

#include <algorithm>

#include "base/ini.h"
#include "base/numbers.h"
#include "base/texto.h"

namespace zmv::batch {
namespace {

using forms::Controle;
using forms::Tecla;
using forms::Tipo;

// Table numbers, which index kLegendaTabela and the map's tabelas; they are not positions on the
// screen.
constexpr std::size_t kNormal = 0;
constexpr std::size_t k60 = 2;
constexpr std::size_t k90 = 5;
constexpr int kMaxLetras = 4;

// The row number is what the form passes around and stores as the rule, so the order of these
// entries must not change: 0 is "Cálculo", 2 is "Preço Anterior".
const std::vector<std::string>& kRegras() {
    static const std::vector<std::string> r = {"Cálculo", "Individual", "Preço Anterior"};
    return r;
}

// "60.000" and "90.000" are shown but cannot be edited.
bool editavel(std::size_t tabela) {
    return tabela != k60 && tabela != k90;
}

// The suffix is the table's INI section name, so control names stay unique per table and change
// along with the sections.
std::string sufixo(std::size_t tabela) {
    return "_" + std::string(secaoDaTabela(tabela));
}

// Counts characters rather than bytes by skipping UTF-8 continuation bytes (10xxxxxx): "ÇA" is
// three bytes but counts as 2.
std::size_t caracteres(const std::string& s) {
    return static_cast<std::size_t>(std::count_if(s.begin(), s.end(), [](char ch) {
        return (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
    }));
}

Controle controle(std::string nome, Tipo tipo, std::string texto = {}, std::string pai = {}) {
    Controle c;
    c.nome = std::move(nome);
    c.tipo = tipo;
    c.texto = std::move(texto);
    c.pai = std::move(pai);
    return c;
}

// Indexed by table number, so it must stay in that order even though the screen shows the tables
// in another.
const char* kLegendaTabela[] = {"Normal", "50.000", "60.000", "70.000", "80.000", "90.000"};

}  // namespace

std::string TFormConfig::nomeRegra(std::size_t t) {
    return "cbRegra" + sufixo(t);
}
// p runs from 1 to 6, as in the captions and INI keys, while the Preco array of a table starts at
// 0.
std::string TFormConfig::nomePreco(std::size_t t, int p) {
    return "ePreco" + std::to_string(p) + sufixo(t);
}
std::string TFormConfig::nomeQuantidade(std::size_t t) {
    return "eQuantidade" + sufixo(t);
}
std::string TFormConfig::nomeTabela(std::size_t t) {
    return "eTabela" + sufixo(t);
}
std::string TFormConfig::nomeMarca(std::size_t t) {
    return "chTabela" + sufixo(t);
}
std::string TFormConfig::nomeLimpar(std::size_t t) {
    return "btLimpar" + sufixo(t);
}
// Declarar creates no quantity field for the tables refused here, so callers must ask this before
// using nomeQuantidade.
bool TFormConfig::temQuantidade(std::size_t t) {
    return t != kNormal && t != k90;
}
// Table numbers from left to right: 0, 3, 1, 2, 4, 5 reads Normal, 70.000, 50.000, 60.000, 80.000,
// 90.000.
const std::vector<std::size_t>& TFormConfig::ordemNaTela() {
    static const std::vector<std::size_t> o = {0, 3, 1, 2, 4, 5};
    return o;
}

TFormConfig::TFormConfig(forms::Dialogos& dialogos, std::filesystem::path arquivo)
    : Formulario("TFormConfig"), dialogos_(dialogos), arquivo_(std::move(arquivo)) {
    Declarar();
}

void TFormConfig::Declarar() {
    // One counter numbers the fields as they are created, so moving a block of this function also
    // moves its fields in the tab order.
    int tab = 0;
    const auto letras = [&](const std::string& nome, const std::string& legenda,
                            const std::string& pai) {
        // The label's name swaps the leading "e" for "lbl": eCodigo gets lblCodigo. This relies on
        // field names having a one-letter prefix.
        adicionar(controle("lbl" + nome.substr(1), Tipo::Rotulo, legenda, pai)).rotulado = nome;
        Controle& c = adicionar(controle(nome, Tipo::Texto, {}, pai));
        c.ordemTab = tab++;
        eventos(nome).tecla = [this](Tecla& t) { TeclaColuna(t); };
    };
    adicionar(controle("lblTitulo", Tipo::Rotulo, "[  Informar as letras das colunas  ]"));

    // Left column.
    const auto numero = [&](const std::string& nome, const std::string& legenda) {
        adicionar(controle("lbl" + nome.substr(1), Tipo::Rotulo, legenda)).rotulado = nome;
        Controle& c = adicionar(controle(nome, Tipo::Texto, "0"));
        c.ordemTab = tab++;
        eventos(nome).tecla = [this](Tecla& t) { TeclaNumero(t); };
    };
    numero("eCabecalho", "Linha Cabeçalho");
    numero("eAba", "Número da Aba");
    letras("eCodigo", "Código", {});
    letras("eEmpresa", "Empresa", {});
    letras("eOrigem", "Origem", {});
    for (int i = 1; i <= 6; ++i) {
        letras("eFlag" + std::to_string(i), "Flag " + std::to_string(i), {});
    }
    letras("eABC", "ABC", {});

    // Price grid, in screen order. A row's caption stands for the row's
    // entry in the first table on the screen that has it.
    const std::size_t primeiraPromocional = ordemNaTela()[1];
    adicionar(controle("lblRegra", Tipo::Rotulo, "Regra de Preços")).rotulado = nomeRegra(kNormal);
    for (int p = 1; p <= 6; ++p) {
        adicionar(
            controle("lblPreco" + std::to_string(p), Tipo::Rotulo, "Preço " + std::to_string(p)))
            .rotulado = nomePreco(kNormal, p);
    }
    // Table 0 has neither a quantity nor a table letter, so this caption and the next refer to
    // table 3, the second on screen.
    adicionar(controle("lblQuantidade", Tipo::Rotulo, "Quantidade")).rotulado =
        nomeQuantidade(primeiraPromocional);
    adicionar(controle("lblTabelaSN", Tipo::Rotulo, "Tabela S/N")).rotulado =
        nomeTabela(primeiraPromocional);
    for (const std::size_t t : ordemNaTela()) {
        const bool pode = editavel(t);
        // A table's caption stands for its rule list, the top of its column.
        adicionar(controle("lblTabela" + sufixo(t), Tipo::Rotulo, kLegendaTabela[t])).rotulado =
            nomeRegra(t);
        Controle regra = controle(nomeRegra(t), Tipo::Lista);
        regra.itens = kRegras();
        regra.habilitado = pode;
        regra.ordemTab = tab++;
        adicionar(std::move(regra));
        // t is captured by value, because the handler runs long after the loop variable is gone.
        eventos(nomeRegra(t)).mudou = [this, t] { MudarRegra(t); };
        for (int p = 1; p <= 6; ++p) {
            Controle& c = adicionar(controle(nomePreco(t, p), Tipo::Texto));
            c.habilitado = pode;
            c.ordemTab = tab++;
            eventos(c.nome).tecla = [this](Tecla& k) { TeclaColuna(k); };
        }
        if (temQuantidade(t)) {
            Controle& c = adicionar(controle(nomeQuantidade(t), Tipo::Texto));
            c.habilitado = pode;
            c.ordemTab = tab++;
            eventos(c.nome).tecla = [this](Tecla& k) { TeclaColuna(k); };
        }
        // The normal table has no "Tabela S/N" field and no mark, which is why the other functions
        // also test for kNormal before touching them.
        if (t != kNormal) {
            Controle& c = adicionar(controle(nomeTabela(t), Tipo::Texto));
            c.habilitado = pode;
            c.ordemTab = tab++;
            eventos(c.nome).tecla = [this](Tecla& k) { TeclaColuna(k); };
            Controle& marca = adicionar(controle(nomeMarca(t), Tipo::Caixa));
            marca.habilitado = pode;
        }
        Controle& limpar = adicionar(controle(nomeLimpar(t), Tipo::Botao, "Limpar"));
        limpar.habilitado = pode;
        eventos(nomeLimpar(t)).clique = [this, t] { Limpar(t); };
    }

    adicionar(controle("gbCompras", Tipo::Grupo, " Flags Compras "));
    letras("eCompras1", "Ref. Qtd. Chd.", "gbCompras");
    letras("eCompras2", "Ref. Vlr. Chd.", "gbCompras");
    letras("eCompras3", "S/N", "gbCompras");
    letras("eObs", "Obs.:", "gbCompras");

    Controle& ok = adicionar(controle("btOk", Tipo::Botao, "Ok"));
    ok.ordemTab = tab++;
    Controle& cancelar = adicionar(controle("btCancelar", Tipo::Botao, "Cancelar"));
    cancelar.ordemTab = tab++;
    // The form closes as confirmed only when everything was written; after a bad number it stays
    // open for the user to correct it.
    eventos("btOk").clique = [this] {
        if (Gravar()) {
            fecharModal(kConfirmado);
        }
    };
    eventos("btCancelar").clique = [this] { fecharModal(0); };
    definirPreviaDeTecla([this](Tecla& t) { TeclaDoFormulario(t); });

    // The path of the Enter key, kept apart from the tab order: it holds no buttons and leaves out
    // tables 2 and 5, which cannot be edited. The other tables follow their screen order.
    ordemEnter_ = {"eCabecalho", "eAba",   "eCodigo", "eEmpresa", "eOrigem", "eFlag1",
                   "eFlag2",     "eFlag3", "eFlag4",  "eFlag5",   "eFlag6",  "eABC"};
    for (const std::size_t t : {kNormal, std::size_t{3}, std::size_t{1}, std::size_t{4}}) {
        ordemEnter_.push_back(nomeRegra(t));
        for (int p = 1; p <= 6; ++p) {
            ordemEnter_.push_back(nomePreco(t, p));
        }
        if (temQuantidade(t)) {
            ordemEnter_.push_back(nomeQuantidade(t));
        }
        if (t != kNormal) {
            ordemEnter_.push_back(nomeTabela(t));
        }
    }
    for (const char* n : {"eCompras1", "eCompras2", "eCompras3", "eObs"}) {
        ordemEnter_.emplace_back(n);
    }
    // Comes last, as the field must already exist to take the focus.
    focarSemEventos("eCabecalho");
}

// Column letters: upper case, at most four characters.
void TFormConfig::TeclaColuna(Tecla& tecla) {
    if (tecla.codigo != Tecla::Codigo::Caractere) {
        return;
    }
    const Controle* campo = foco();
    // A full field still takes a key while its text is selected, since the limit is meant for text
    // that would grow. With "ABCD" in place and nothing selected, a fifth letter is swallowed.
    if (campo != nullptr && !campo->textoSelecionado &&
        caracteres(campo->texto) >= static_cast<std::size_t>(kMaxLetras)) {
        tecla.consumida = true;
        return;
    }
    // Changes the key itself before it reaches the field, so accented letters are raised too: "ç"
    // becomes "Ç".
    tecla.caractere = base::maiusculas(tecla.caractere);
}

// The title row and the worksheet: digits and the point only.
void TFormConfig::TeclaNumero(Tecla& tecla) {
    if (tecla.codigo != Tecla::Codigo::Caractere) {
        return;
    }
    const std::string& ch = tecla.caractere;
    // The size test comes first because a key may carry several UTF-8 bytes, and also keeps ch[0]
    // from being read on an empty text.
    const bool aceita = ch.size() == 1 && ((ch[0] >= '0' && ch[0] <= '9') || ch[0] == '.');
    if (!aceita) {
        tecla.consumida = true;
    }
}

void TFormConfig::TeclaDoFormulario(Tecla& tecla) {
    if (tecla.codigo == Tecla::Codigo::Esc) {
        tecla.consumida = true;
        // Closes with 0, the same result as the Cancelar button, and writes nothing.
        fecharModal(0);
    } else if (tecla.codigo == Tecla::Codigo::Enter) {
        const Controle* f = foco();
        // On a button Enter is not consumed and does not move the focus.
        if (f != nullptr && f->tipo != Tipo::Botao) {
            tecla.consumida = true;
            Enter();
        }
    }
}

void TFormConfig::Enter() {
    const std::string atual = nomeDoFoco();
    const auto pode = [this](const std::string& nome) {
        const Controle& c = this->c(nome);
        return c.habilitado && visivelDeFato(c);
    };
    // "Preço 1" of a table whose "Preço 2" is off goes on to "Preço 1" of
    // the next table on screen that takes it.
    const auto& ordem = ordemNaTela();
    for (std::size_t i = 0; i < ordem.size(); ++i) {
        // Example: in table 3 under "Cálculo" only price 1 is on, so Enter there skips the table's
        // own quantity and letter and goes to price 1 of table 1. If no later table takes it, the
        // search falls through to the plain order below.
        if (atual == nomePreco(ordem[i], 1) && !c(nomePreco(ordem[i], 2)).habilitado) {
            for (std::size_t j = i + 1; j < ordem.size(); ++j) {
                if (pode(nomePreco(ordem[j], 1))) {
                    focar(nomePreco(ordem[j], 1));
                    return;
                }
            }
        }
    }
    const auto it = std::find(ordemEnter_.begin(), ordemEnter_.end(), atual);
    // A focused control outside the path, such as one in a table that cannot be edited, keeps the
    // focus.
    if (it == ordemEnter_.end()) {
        return;
    }
    // Skips disabled and hidden fields and does not wrap around: from eObs, the last entry, the
    // focus stays put.
    for (auto prox = it + 1; prox != ordemEnter_.end(); ++prox) {
        if (pode(*prox)) {
            focar(*prox);
            return;
        }
    }
}

void TFormConfig::MudarRegra(std::size_t t) {
    const int regra = c(nomeRegra(t)).selecionado;
    // A negative value means no rule is chosen; the price fields then keep both their text and
    // their state.
    if (regra >= 0) {
        for (int p = 1; p <= 6; ++p) {
            // "Individual" opens all six prices, "Cálculo" only the first, and any other rule
            // none. Fields that close are also emptied, so no letter stays behind in a field the
            // user cannot reach.
            const bool habilita = regra == kRegraIndividual || (regra == kRegraCalculo && p == 1);
            if (!habilita) {
                definirTexto(nomePreco(t, p), {});
            }
            habilitar(nomePreco(t, p), habilita);
        }
    }
    // Only the normal table passes its rule on, so a change made in another table goes no further
    // and the handlers cannot call each other in circles. Tables whose list is disabled keep their
    // own rule.
    if (t == kNormal) {
        for (std::size_t outra = 1; outra < kNumTabelas; ++outra) {
            if (c(nomeRegra(outra)).habilitado) {
                selecionarItem(nomeRegra(outra), regra, true);
            }
        }
    }
}

// The chosen rule stays as it is, and so do the enabled fields that follow from it. For the normal
// table only the six prices are emptied.
void TFormConfig::Limpar(std::size_t t) {
    for (int p = 1; p <= 6; ++p) {
        definirTexto(nomePreco(t, p), {});
    }
    if (t != kNormal) {
        if (temQuantidade(t)) {
            definirTexto(nomeQuantidade(t), {});
        }
        definirTexto(nomeTabela(t), {});
        marcar(nomeMarca(t), false);
    }
}

void TFormConfig::Preencher(const MapaColunas& m) {
    definirTexto("eCabecalho", std::to_string(m.Cabecalho));
    definirTexto("eAba", std::to_string(m.Aba));
    definirTexto("eCodigo", m.Codigo);
    definirTexto("eEmpresa", m.Empresa);
    definirTexto("eOrigem", m.Origem);
    for (std::size_t i = 0; i < m.Flag.size(); ++i) {
        definirTexto("eFlag" + std::to_string(i + 1), m.Flag[i]);
    }
    definirTexto("eABC", m.ABC);
    for (std::size_t i = 0; i < m.COMPRAS.size(); ++i) {
        definirTexto("eCompras" + std::to_string(i + 1), m.COMPRAS[i]);
    }
    definirTexto("eObs", m.OBS);
    // Table 0 must come first: MudarRegra copies its rule to the other tables, and their own rules
    // and letters, set in later passes, have to win.
    for (std::size_t t = 0; t < kNumTabelas; ++t) {
        const TTabela& tab = m.tabelas[t];
        for (int p = 1; p <= 6; ++p) {
            definirTexto(nomePreco(t, p), tab.Preco[static_cast<std::size_t>(p - 1)]);
        }
        if (t != kNormal) {
            if (temQuantidade(t)) {
                definirTexto(nomeQuantidade(t), tab.Quantidade);
            }
            definirTexto(nomeTabela(t), tab.EntraSaiTabela);
            // The mark is worked out, not stored: it is on when the table has prices but no letter
            // for entering or leaving it.
            marcar(nomeMarca(t), tab.TemPrecos && tab.EntraSaiTabela.empty(), false);
        }
        if (c(nomeRegra(t)).habilitado) {
            const int regra = tab.RegraPrecoCalculo;
            // Set after the prices, because MudarRegra empties those the rule does not use. A
            // value outside the three rows, such as 3, becomes -1.
            selecionarItem(nomeRegra(t), regra >= 0 && regra <= 2 ? regra : -1, true);
        }
    }
}

bool TFormConfig::Gravar() {
    base::IniFile ini(arquivo_);
    bool escreveu = false;
    const auto inteiro = [&](std::string_view secao, std::string_view chave,
                             const std::string& campo) {
        const std::string& t = texto(campo);
        const auto v = base::inteiroDoTexto(t);
        // Blanks and a plus sign are refused here whatever the parser makes of them.
        if (!v || t.find_first_of(" +") != std::string::npos) {
            // The keys before this one stay written; with none written the
            // file is left as it is (or not there).
            if (escreveu) {
                ini.salvar(arquivo_);
            }
            dialogos_.erro("Erro", "'" + t + "' não é um valor inteiro válido");
            return false;
        }
        // Writes the parsed number, not the typed text, so the file gets its plain decimal form.
        ini.escrever(secao, chave, std::to_string(*v));
        escreveu = true;
        return true;
    };
    // The two numbers are checked before any column is written, and the first failure ends the
    // call. A bad eAba after a good eCabecalho therefore saves just the Cabecalho key.
    if (!inteiro("LINHA", "Cabecalho", "eCabecalho") || !inteiro("ABA", "Aba", "eAba")) {
        return false;
    }
    ini.escrever("COLUNA", "Codigo", texto("eCodigo"));
    ini.escrever("COLUNA", "Empresa", texto("eEmpresa"));
    ini.escrever("COLUNA", "Origem", texto("eOrigem"));
    for (int i = 1; i <= 6; ++i) {
        ini.escrever("COLUNA", "Flag" + std::to_string(i), texto("eFlag" + std::to_string(i)));
    }
    ini.escrever("COLUNA", "ABC", texto("eABC"));
    for (int i = 1; i <= 3; ++i) {
        ini.escrever("COMPRAS", "COMPRAS" + std::to_string(i),
                     texto("eCompras" + std::to_string(i)));
    }
    ini.escrever("COMPRAS", "OBS", texto("eObs"));
    for (std::size_t t = 0; t < kNumTabelas; ++t) {
        const std::string_view secao = secaoDaTabela(t);
        for (int p = 1; p <= 6; ++p) {
            ini.escrever(secao, "Preco" + std::to_string(p), texto(nomePreco(t, p)));
        }
        // The same conditions as in Declarar, since asking for the text of a field that was never
        // created must be avoided.
        if (temQuantidade(t)) {
            ini.escrever(secao, "Quantidade", texto(nomeQuantidade(t)));
        }
        if (t != kNormal) {
            ini.escrever(secao, "EntraSaiTabela", texto(nomeTabela(t)));
        }
        // Stores the row in kRegras: "Individual" is written as 1.
        ini.escrever(secao, "RegraPrecoCalculo", std::to_string(c(nomeRegra(t)).selecionado));
    }
    // The keys above are gathered in ini and reach the file here in one go.
    ini.salvar(arquivo_);
    return true;
}

}  // namespace zmv::batch
