#include "script/interpretador.h"

#include <map>

#include "base/numbers.h"
#include "base/texto.h"
#include "base/win1252.h"
#include "forms/grade.h"
#include "script/json.h"

namespace zmv::script {
namespace {

using Codigo = forms::Tecla::Codigo;

const std::map<std::string, Codigo, std::less<>>& teclas() {
    static const std::map<std::string, Codigo, std::less<>> t = {
        {"Enter", Codigo::Enter},
        {"Esc", Codigo::Esc},
        {"Tab", Codigo::Tab},
        {"ShiftTab", Codigo::ShiftTab},
        {"Backspace", Codigo::Backspace},
        {"F5", Codigo::F5},
        {"F6", Codigo::F6},
        {"Up", Codigo::Cima},
        {"Down", Codigo::Baixo},
    };
    return t;
}

}  // namespace

std::vector<std::string> separarArgumentos(const std::string& linha) {
    std::vector<std::string> args;
    std::size_t i = 0;
    while (i < linha.size()) {
        while (i < linha.size() && (linha[i] == ' ' || linha[i] == '\t' || linha[i] == '\r')) {
            ++i;
        }
        if (i >= linha.size()) {
            break;
        }
        std::string arg;
        if (linha[i] == '"') {
            ++i;
            bool fechou = false;
            while (i < linha.size()) {
                const char ch = linha[i++];
                if (ch == '\\' && i < linha.size() && (linha[i] == '"' || linha[i] == '\\')) {
                    arg.push_back(linha[i++]);
                } else if (ch == '"') {
                    fechou = true;
                    break;
                } else {
                    arg.push_back(ch);
                }
            }
            if (!fechou) {
                throw ErroDeScript("aspas sem fechamento: " + linha);
            }
        } else {
            while (i < linha.size() && linha[i] != ' ' && linha[i] != '\t' && linha[i] != '\r') {
                arg.push_back(linha[i++]);
            }
        }
        args.push_back(std::move(arg));
    }
    return args;
}

Interpretador::Interpretador(Sessao& sessao, DialogosScript& dialogos)
    : sessao_(sessao), dialogos_(dialogos) {
    dialogos_.definirModal(
        [this](forms::Formulario& form) { modal(form, [&form] { return form.modalAberto(); }); });
}

int Interpretador::executar(std::istream& script) {
    script_ = &script;
    primeiraLinha_ = true;
    try {
        while (proximoComando()) {
        }
    } catch (const ErroDeScript& e) {
        erro_ = e.what();
    }
    if (erro_) {
        dialogos_.silenciar(false);
        dialogos_.emitir(ObjetoJson().texto("script_error", *erro_).str());
        return 2;
    }
    return 0;
}

bool Interpretador::proximoComando() {
    std::string linha;
    if (erro_ || !std::getline(*script_, linha)) {
        return false;
    }
    // A script saved by a Windows editor may begin with a UTF-8 byte order
    // mark, or be in its code page: it is read as such.
    constexpr std::string_view kMarcaDeOrdem = "\xEF\xBB\xBF";
    if (primeiraLinha_ && linha.starts_with(kMarcaDeOrdem)) {
        linha.erase(0, kMarcaDeOrdem.size());
    }
    primeiraLinha_ = false;
    if (!base::utf8Valido(linha)) {
        linha = base::deWin1252(linha);
    }
    const std::size_t inicio = linha.find_first_not_of(" \t\r");
    if (inicio == std::string::npos || linha[inicio] == '#') {
        return true;
    }
    const auto args = separarArgumentos(linha);
    if (!args.empty()) {
        comando(args);
    }
    return true;
}

void Interpretador::modal(forms::Formulario& form, const std::function<bool()>& aberto) {
    dialogos_.emitir(ObjetoJson().texto("form", form.nome()).logico("shown", true).str());
    modais_.push_back(&form);
    try {
        while (aberto() && proximoComando()) {
        }
    } catch (const ErroDeScript& e) {
        // The form closes as its window would; what its handlers do then
        // is not shown, and asks nothing of the script.
        erro_ = e.what();
        dialogos_.silenciar(true);
    } catch (...) {
        modais_.pop_back();
        throw;
    }
    modais_.pop_back();
    dialogos_.emitir(ObjetoJson().texto("form", form.nome()).logico("shown", false).str());
}

forms::Formulario& Interpretador::ativo() {
    if (!modais_.empty()) {
        return *modais_.back();
    }
    forms::Formulario* f = sessao_.formularioPrincipal();
    if (f == nullptr) {
        throw ErroDeScript("nenhum formulário aberto: use open primeiro");
    }
    return *f;
}

// A control by its name or, where it has none, by its caption: a button's,
// a check box's or a radio button's own, or that of the label beside a
// field; a button, check box or radio button goes before a label of the
// same caption (a column title "Vardin" and the store button "Vardin").
// Failing the exact caption, blanks at either end of it do not count, and a
// label followed by a value ("Qtd.: 12") is named by its start, up to the
// blank before the value.
const forms::Controle& Interpretador::controle(const std::string& nome) {
    forms::Formulario& f = ativo();
    if (f.existe(nome)) {
        return f.c(nome);
    }
    const auto aciona = [](const forms::Controle& c) {
        return c.tipo == forms::Tipo::Botao || c.tipo == forms::Tipo::Caixa ||
               c.tipo == forms::Tipo::Opcao;
    };
    const auto rotulo = [](const forms::Controle& c) { return c.tipo == forms::Tipo::Rotulo; };
    const auto nomeado = [&f](const forms::Controle& c) -> const forms::Controle& {
        return c.tipo == forms::Tipo::Rotulo && !c.rotulado.empty() ? f.c(c.rotulado) : c;
    };
    // The first control of a kind whose caption, as `comparavel` makes it,
    // is `legenda`.
    const auto procurar = [&f](const auto& doTipo, const auto& comparavel,
                               const std::string& legenda) -> const forms::Controle* {
        for (const auto& c : f.controles()) {
            if (doTipo(*c) && comparavel(c->texto) == legenda) {
                return c.get();
            }
        }
        return nullptr;
    };
    const auto exato = [](const std::string& t) -> const std::string& { return t; };
    const auto aparado = [](const std::string& t) { return base::semBrancosNasPontas(t); };
    for (const auto* c : {procurar(aciona, exato, nome), procurar(rotulo, exato, nome)}) {
        if (c != nullptr) {
            return nomeado(*c);
        }
    }
    // A menu that drops from a button ("Tirar Tabela", "Filtrar") carries
    // the button's caption as its hint.
    for (const auto& c : f.controles()) {
        if (c->tipo == forms::Tipo::Lista && !c->dica.empty() && c->dica == nome) {
            return *c;
        }
    }
    const std::string semBrancos = aparado(nome);
    if (!semBrancos.empty()) {
        for (const auto* c :
             {procurar(aciona, aparado, semBrancos), procurar(rotulo, aparado, semBrancos)}) {
            if (c != nullptr) {
                return nomeado(*c);
            }
        }
        for (const auto& c : f.controles()) {
            if (rotulo(*c) && c->rotulado.empty() && c->texto.starts_with(semBrancos) &&
                c->texto.size() > semBrancos.size() && c->texto[semBrancos.size()] == ' ') {
                return *c;
            }
        }
    }
    throw ErroDeScript("controle desconhecido: " + nome);
}

void Interpretador::recusa(const char* acao, const std::string& controle) {
    dialogos_.emitir(ObjetoJson().texto("refused", acao).texto("control", controle).str());
}

void Interpretador::exigirArgumentos(const std::vector<std::string>& args, std::size_t minimo,
                                     std::size_t maximo) {
    const std::size_t n = args.size() - 1;
    if (n < minimo || n > maximo) {
        throw ErroDeScript("número de argumentos errado em " + args[0]);
    }
}

void Interpretador::comando(const std::vector<std::string>& args) {
    const std::string& cmd = args[0];
    if (cmd == "open") {
        exigirArgumentos(args, 3, 4);
        sessao_.abrir(args[1], args[2], args[3], args.size() > 4 ? args[4] : std::string());
        sessao_.ativar();
    } else if (cmd == "activate") {
        exigirArgumentos(args, 0, 0);
        sessao_.ativar();
    } else if (cmd == "store") {
        // The store list is the worksheet's: a modal form on top has none.
        exigirArgumentos(args, 1, 1);
        forms::Formulario& f = ativo();
        if (!f.existe("eLojas") || !f.usuarioEscolhe("eLojas", args[1])) {
            recusa("store", "eLojas");
        }
    } else if (cmd == "focus") {
        exigirArgumentos(args, 1, 1);
        const auto& c = controle(args[1]);
        if (!ativo().usuarioFoca(c.nome)) {
            recusa("focus", c.nome);
        }
    } else if (cmd == "type") {
        exigirArgumentos(args, 1, 1);
        forms::Formulario& f = ativo();
        if (f.foco() == nullptr) {
            throw ErroDeScript("type sem controle com o foco");
        }
        f.usuarioDigita(args[1]);
    } else if (cmd == "key") {
        exigirArgumentos(args, 1, 1);
        auto it = teclas().find(args[1]);
        if (it == teclas().end()) {
            throw ErroDeScript("tecla desconhecida: " + args[1]);
        }
        ativo().usuarioTecla(forms::Tecla::de(it->second));
    } else if (cmd == "click") {
        exigirArgumentos(args, 1, 1);
        const auto& c = controle(args[1]);
        if (!ativo().usuarioClica(c.nome)) {
            recusa("click", c.nome);
        }
    } else if (cmd == "choose") {
        exigirArgumentos(args, 2, 2);
        const auto& c = controle(args[1]);
        if (!ativo().usuarioEscolhe(c.nome, args[2])) {
            recusa("choose", c.nome);
        }
    } else if (cmd == "answer") {
        exigirArgumentos(args, 1, 1);
        const std::string& r = args[1];
        if (r != "yes" && r != "no" && r != "ok" && r != "cancel") {
            throw ErroDeScript("resposta desconhecida: " + r);
        }
        dialogos_.enfileirarResposta(r);
    } else if (cmd == "file") {
        exigirArgumentos(args, 1, 1);
        dialogos_.enfileirarArquivo(args[1] == "cancel" ? std::nullopt
                                                        : std::optional<std::string>(args[1]));
    } else if (cmd == "show") {
        exigirArgumentos(args, 1, 10000);
        for (std::size_t i = 1; i < args.size(); ++i) {
            dialogos_.emitir(jsonControle(ativo(), controle(args[i])));
        }
    } else if (cmd == "focused") {
        exigirArgumentos(args, 0, 0);
        // The control as `show` prints it, after its name as "focused";
        // {"focused":""} when no control has the focus.
        forms::Formulario& f = ativo();
        const std::string foco = f.nomeDoFoco();
        ObjetoJson o;
        o.texto("focused", foco);
        dialogos_.emitir(foco.empty() ? o.str() : jsonControle(f, f.c(foco), std::move(o)));
    } else if (cmd == "dump") {
        exigirArgumentos(args, 0, 0);
        forms::Formulario& f = ativo();
        dialogos_.emitir(ObjetoJson().texto("dump", "begin").texto("form", f.nome()).str());
        for (const auto& c : f.controles()) {
            dialogos_.emitir(jsonControle(f, *c));
        }
        if (const auto* grade = dynamic_cast<const forms::Grade*>(&f)) {
            for (std::size_t i = 0; i < grade->linhasDaGrade(); ++i) {
                ObjetoJson linha;
                for (const auto& [campo, texto] : grade->linhaDaGrade(i)) {
                    linha.texto(campo, texto);
                }
                dialogos_.emitir(ObjetoJson().bruto("row", linha.str()).str());
            }
        }
        dialogos_.emitir(ObjetoJson().texto("dump", "end").str());
    } else if (cmd == "row") {
        // The grid's cursor goes to row N (1-based) of the grid.
        exigirArgumentos(args, 1, 1);
        auto* grade = dynamic_cast<forms::Grade*>(&ativo());
        const auto n = base::inteiroDoTexto(args[1]);
        if (grade == nullptr || !n || *n < 1 ||
            !grade->moverCursor(static_cast<std::size_t>(*n - 1))) {
            recusa("row", args[1]);
        }
    } else if (cmd == "cell") {
        // The clerk types TEXT into the cell of row N (1-based) and field
        // FIELD of the grid.
        exigirArgumentos(args, 3, 3);
        auto* grade = dynamic_cast<forms::Grade*>(&ativo());
        const auto n = base::inteiroDoTexto(args[1]);
        if (grade == nullptr || !n || *n < 1 ||
            !grade->editarCelula(static_cast<std::size_t>(*n - 1), args[2], args[3])) {
            recusa("cell", args[2]);
        }
    } else {
        throw ErroDeScript("comando desconhecido: " + cmd);
    }
}

}  // namespace zmv::script
