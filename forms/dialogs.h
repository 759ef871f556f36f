#pragma once
// The one way the forms talk to the person: message boxes, questions, file
// dialogs, sounds and the status banner. The desktop build implements it with
// Qt; worksheet-script implements it headless, answering from the script.
#include <optional>
#include <string>
#include <string_view>

namespace zmv::forms {

class Formulario;

enum class Som { Padrao, Asterisco, Erro };

class Dialogos {
  public:
    virtual ~Dialogos() = default;

    // A message box of the information kind with an OK button.
    virtual void informacao(std::string_view titulo, std::string_view texto) = 0;
    // A message box of the error kind with an OK button.
    virtual void erro(std::string_view titulo, std::string_view texto) = 0;
    // A message box without an icon, OK button.
    virtual void mensagem(std::string_view titulo, std::string_view texto) = 0;
    // A Yes/No question; true for Yes. `simPadrao` names the default button.
    virtual bool perguntar(std::string_view titulo, std::string_view texto, bool simPadrao) = 0;

    // Open and save file dialogs: the chosen path, or nothing when cancelled.
    // `filtro` is a description and patterns, e.g. "Planilhas (*.xlsx *.xls)".
    virtual std::optional<std::string> abrirArquivo(std::string_view titulo,
                                                    std::string_view filtro,
                                                    std::string_view pastaInicial) = 0;
    virtual std::optional<std::string> salvarArquivo(std::string_view titulo,
                                                     std::string_view filtro,
                                                     std::string_view pastaInicial) = 0;

    virtual void bipe(Som som) = 0;

    // The status banner shows the text; pending user-interface events run.
    virtual void status(std::string_view texto) = 0;

    // Pending user-interface events run (the window repaints), with no text
    // shown. Without a screen there are none.
    virtual void processarEventos() {}

    // Shows a modal form and returns when it has closed, with the result it
    // closed with (Formulario::fecharModal). The desktop puts the form's view
    // in a dialog window; without a screen the script's commands go to the
    // form until it closes.
    virtual int exibirModal(Formulario& form) = 0;
};

}  // namespace zmv::forms
