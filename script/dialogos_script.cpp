/*
 * Builds one JSON object per call and passes it to emitir, the only place that writes to the
 * stream. Message boxes share caixa and the two file dialogs share arquivo. Questions and file
 * dialogs take from the front of separate queues, so neither uses up the other's answers. A modal
 * form is handed to the callback set by definirModal, and is closed once that returns.
 */
#include "script/dialogos_script.h"

#include "forms/formulario.h"
#include "script/json.h"

namespace zmv::script {

void DialogosScript::emitir(const std::string& linhaJson) {
    if (silencio_) {
        return;
    }
    saida_ << linhaJson << '\n' << std::flush;
}

// Message boxes with a single OK button ask nothing: they take no queued
// answer.
void DialogosScript::caixa(const char* tipo, std::string_view titulo, std::string_view texto) {
    emitir(ObjetoJson()
               .texto("dialog", tipo)
               .texto("caption", titulo)
               .texto("text", texto)
               .texto("answer", "ok")
               .str());
}

void DialogosScript::informacao(std::string_view titulo, std::string_view texto) {
    caixa("info", titulo, texto);
}

void DialogosScript::erro(std::string_view titulo, std::string_view texto) {
    caixa("error", titulo, texto);
}

void DialogosScript::mensagem(std::string_view titulo, std::string_view texto) {
    caixa("plain", titulo, texto);
}

bool DialogosScript::perguntar(std::string_view titulo, std::string_view texto, bool simPadrao) {
    ObjetoJson o;
    o.texto("dialog", "question").texto("caption", titulo).texto("text", texto);
    bool sim = simPadrao;
    // Silenced, it returns before touching the queue: queued answers stay there and simPadrao is
    // ignored.
    if (silencio_) {
        return false;
    }
    if (respostas_.empty()) {
        o.texto("answer", sim ? "yes" : "no").logico("defaulted", true);
    } else {
        const std::string r = respostas_.front();
        respostas_.pop_front();
        // Any other answer counts as No, so a queued "cancel" returns false and prints "no".
        sim = r == "yes" || r == "ok";
        o.texto("answer", sim ? "yes" : "no");
    }
    emitir(o.str());
    return sim;
}

std::optional<std::string> DialogosScript::arquivo(const char* tipo, std::string_view titulo) {
    ObjetoJson o;
    o.texto("dialog", tipo).texto("caption", titulo);
    std::optional<std::string> escolha;
    if (silencio_) {
        return escolha;
    }
    // An empty queue and a queued cancel both return no path and print "cancel"; only the empty
    // queue adds "defaulted".
    if (arquivos_.empty()) {
        o.texto("answer", "cancel").logico("defaulted", true);
    } else {
        escolha = arquivos_.front();
        arquivos_.pop_front();
        o.texto("answer", escolha ? *escolha : std::string("cancel"));
    }
    emitir(o.str());
    return escolha;
}

std::optional<std::string> DialogosScript::abrirArquivo(std::string_view titulo, std::string_view,
                                                        std::string_view) {
    return arquivo("open", titulo);
}

std::optional<std::string> DialogosScript::salvarArquivo(std::string_view titulo, std::string_view,
                                                         std::string_view) {
    return arquivo("save", titulo);
}

void DialogosScript::bipe(forms::Som som) {
    const char* nome = som == forms::Som::Asterisco ? "asterisk"
                       : som == forms::Som::Erro    ? "error"
                                                    : "default";
    emitir(ObjetoJson().texto("beep", nome).str());
}

int DialogosScript::exibirModal(forms::Formulario& form) {
    form.abrirModal();
    if (modal_) {
        modal_(form);
    }
    // The script ended with the form open: it closes as its window would.
    form.fecharModal();
    // Read after fecharModal, which runs even when a button has already closed the form: a result
    // set by fecharModal(7) must survive that second call.
    return form.resultadoModal();
}

void DialogosScript::status(std::string_view texto) {
    emitir(ObjetoJson().texto("status", texto).str());
}

}  // namespace zmv::script
