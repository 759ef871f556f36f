#pragma once
// Dialogs for tests: every dialog is recorded; questions are answered from
// a queue (the default button when it is empty), file dialogs likewise.
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "forms/dialogs.h"
#include "forms/formulario.h"

namespace zmv::forms::testing {

class DialogosGravados final : public Dialogos {
  public:
    struct Registro {
        // "info", "error", "plain", "question", "open", "save", "beep", "status",
        // "eventos" (pending events let run, no text), "modal" (the form's
        // name as its title)
        std::string tipo;
        std::string titulo;
        std::string texto;
    };

    std::vector<Registro> registros;
    std::deque<bool> respostas;
    std::deque<std::optional<std::string>> arquivos;
    // What the person does in a modal form while it is shown; a form still
    // open afterwards is closed without a result.
    std::function<void(Formulario&)> aoExibirModal;
    // What the person does while the banner shows a text and lets pending
    // events run (keys and clicks that were queued meanwhile).
    std::function<void(std::string_view)> aoStatus;
    // Every question answered this way instead of by the queue, when set.
    std::optional<bool> respostaFixa;

    void informacao(std::string_view titulo, std::string_view texto) override {
        registrar("info", titulo, texto);
    }
    void erro(std::string_view titulo, std::string_view texto) override {
        registrar("error", titulo, texto);
    }
    void mensagem(std::string_view titulo, std::string_view texto) override {
        registrar("plain", titulo, texto);
    }
    bool perguntar(std::string_view titulo, std::string_view texto, bool simPadrao) override {
        registrar("question", titulo, texto);
        if (respostaFixa) {
            return *respostaFixa;
        }
        if (respostas.empty()) {
            return simPadrao;
        }
        const bool r = respostas.front();
        respostas.pop_front();
        return r;
    }
    std::optional<std::string> abrirArquivo(std::string_view titulo, std::string_view,
                                            std::string_view) override {
        registrar("open", titulo, "");
        return proximoArquivo();
    }
    std::optional<std::string> salvarArquivo(std::string_view titulo, std::string_view,
                                             std::string_view) override {
        registrar("save", titulo, "");
        return proximoArquivo();
    }
    void bipe(Som som) override {
        registrar("beep", "",
                  som == Som::Erro        ? "error"
                  : som == Som::Asterisco ? "asterisk"
                                          : "default");
    }
    void status(std::string_view texto) override {
        registrar("status", "", texto);
        if (aoStatus) {
            aoStatus(texto);
        }
    }
    void processarEventos() override { registrar("eventos", "", ""); }
    int exibirModal(Formulario& form) override {
        registrar("modal", form.nome(), "");
        form.abrirModal();
        if (aoExibirModal) {
            aoExibirModal(form);
        }
        form.fecharModal();
        return form.resultadoModal();
    }

    // The records of one kind, in order.
    std::vector<Registro> doTipo(const std::string& tipo) const {
        std::vector<Registro> r;
        for (const auto& x : registros) {
            if (x.tipo == tipo) {
                r.push_back(x);
            }
        }
        return r;
    }

  private:
    void registrar(std::string tipo, std::string_view titulo, std::string_view texto) {
        registros.push_back({std::move(tipo), std::string(titulo), std::string(texto)});
    }
    std::optional<std::string> proximoArquivo() {
        if (arquivos.empty()) {
            return std::nullopt;
        }
        auto a = arquivos.front();
        arquivos.pop_front();
        return a;
    }
};

}  // namespace zmv::forms::testing
