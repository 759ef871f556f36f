#pragma once
// Reads a script of user actions, one command a line, and plays them on the
// active form; prints what happens as JSON Lines. The forms are the very
// ones the plug-in runs; only the dialogs and the view are headless.
#include <functional>
#include <istream>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "forms/formulario.h"
#include "script/dialogos_script.h"

namespace zmv::script {

// What a script drives: opening the worksheet as the launcher does, its
// activation, and the form that has the user's attention.
class Sessao {
  public:
    virtual ~Sessao() = default;
    virtual void abrir(const std::string& banco, const std::string& usuario,
                       const std::string& senha, const std::string& titulo) = 0;
    virtual void ativar() = 0;
    virtual forms::Formulario* formularioPrincipal() = 0;  // nullptr before "open"
};

// An unknown command or control: the script stops with exit code 2.
class ErroDeScript : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

std::vector<std::string> separarArgumentos(const std::string& linha);

class Interpretador {
  public:
    Interpretador(Sessao& sessao, DialogosScript& dialogos);

    // Runs the whole script; the process exit code (0, or 2 on a script error).
    int executar(std::istream& script);

    // A modal form: its commands are read from the same script until
    // `aberto` turns false (or the script ends).
    void modal(forms::Formulario& form, const std::function<bool()>& aberto);

  private:
    bool proximoComando();
    void comando(const std::vector<std::string>& args);
    forms::Formulario& ativo();
    const forms::Controle& controle(const std::string& nome);
    void recusa(const char* acao, const std::string& controle);
    void exigirArgumentos(const std::vector<std::string>& args, std::size_t minimo,
                          std::size_t maximo);

    Sessao& sessao_;
    DialogosScript& dialogos_;
    std::istream* script_ = nullptr;
    bool primeiraLinha_ = true;
    std::vector<forms::Formulario*> modais_;
    // A script error met inside a modal form: the form's own handlers must
    // not take it for a failure of theirs, so it is kept here, no further
    // command is read and the script stops once the forms have closed.
    std::optional<std::string> erro_;
};

}  // namespace zmv::script
