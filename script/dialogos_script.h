#pragma once
// Dialogs without a screen: every dialog, status text and sound is printed as
// one JSON line; questions and file dialogs take the answers the script
// queued, in order, or their default when none is queued.
#include <deque>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "forms/dialogs.h"

namespace zmv::script {

class DialogosScript final : public forms::Dialogos {
  public:
    explicit DialogosScript(std::ostream& saida) : saida_(saida) {}

    // "yes", "no", "ok" or "cancel".
    void enfileirarResposta(std::string resposta) { respostas_.push_back(std::move(resposta)); }
    // A path, or nothing for "cancel".
    void enfileirarArquivo(std::optional<std::string> caminho) {
        arquivos_.push_back(std::move(caminho));
    }
    void emitir(const std::string& linhaJson);
    // Silenced, nothing is printed and every question is answered No, as
    // a dialog closed by its window's close box.
    void silenciar(bool sim) { silencio_ = sim; }
    // Who plays the script's commands on a modal form until it closes.
    void definirModal(std::function<void(forms::Formulario&)> f) { modal_ = std::move(f); }

    void informacao(std::string_view titulo, std::string_view texto) override;
    void erro(std::string_view titulo, std::string_view texto) override;
    void mensagem(std::string_view titulo, std::string_view texto) override;
    bool perguntar(std::string_view titulo, std::string_view texto, bool simPadrao) override;
    std::optional<std::string> abrirArquivo(std::string_view titulo, std::string_view filtro,
                                            std::string_view pastaInicial) override;
    std::optional<std::string> salvarArquivo(std::string_view titulo, std::string_view filtro,
                                             std::string_view pastaInicial) override;
    void bipe(forms::Som som) override;
    void status(std::string_view texto) override;
    int exibirModal(forms::Formulario& form) override;

  private:
    void caixa(const char* tipo, std::string_view titulo, std::string_view texto);
    std::optional<std::string> arquivo(const char* tipo, std::string_view titulo);

    std::ostream& saida_;
    std::deque<std::string> respostas_;
    std::deque<std::optional<std::string>> arquivos_;
    std::function<void(forms::Formulario&)> modal_;
    bool silencio_ = false;
};

}  // namespace zmv::script
