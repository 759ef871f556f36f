// worksheet-script [--config-dir DIR] [--list-dir DIR] [SCRIPT]
//
// The worksheet without a screen, driven by a script of user actions (from
// SCRIPT or standard input); what happens comes out as JSON Lines. It runs
// the very forms the plug-in runs; only the dialogs and the view are
// headless.
#include <fstream>
#include <iostream>
#include <string>

#include "base/paths.h"
#include "plugin/modulo.h"
#include "script/dialogos_script.h"
#include "script/interpretador.h"

namespace {

using namespace zmv;

// The host the plug-in code calls back into when it needs dialogs, folders or a window. It keeps
// only a reference to the dialogs, so they must be created before it and outlive it.
class HospedeiroScript final : public plugin::Hospedeiro {
  public:
    HospedeiroScript(script::DialogosScript& d, std::filesystem::path pasta,
                     std::filesystem::path lista)
        : dialogos_(d), pasta_(std::move(pasta)), lista_(std::move(lista)) {}
    forms::Dialogos& dialogos() override { return dialogos_; }
    std::filesystem::path pastaConfig() override { return pasta_; }
    std::filesystem::path pastaLista() override {
        // An empty path means --list-dir was not given, and the base class then chooses the
        // folder. The qualified name is needed: a plain pastaLista() would dispatch back to this
        // override and recurse without end.
        return lista_.empty() ? plugin::Hospedeiro::pastaLista() : lista_;
    }
    void criarJanela(worksheet::TFormPrincipal&, std::uintptr_t) override {}
    void notificarAbertura(std::int32_t id) override { plugin::notificarSetLibOpen(id); }

  private:
    script::DialogosScript& dialogos_;
    std::filesystem::path pasta_;
    std::filesystem::path lista_;
};

class SessaoScript final : public script::Sessao {
  public:
    explicit SessaoScript(HospedeiroScript& h) : hospedeiro_(h) {}

    void abrir(const std::string& banco, const std::string& usuario, const std::string& senha,
               const std::string& titulo) override {
        plugin::ArgumentosCallProc args;
        args.titulo = titulo;
        args.idModulo = 1;
        args.banco = banco;
        args.usuario = usuario;
        args.senha = senha;
        // A second abrir replaces the pointer, so ativar and formularioPrincipal then speak of the
        // latest worksheet. Nothing is deleted here.
        planilha_ = plugin::modulo().CallProc(args, hospedeiro_);
    }
    void ativar() override {
        // A worksheet that did not get as far as being shown is never
        // activated.
        if (planilha_ != nullptr && planilha_->exibido()) {
            plugin::Modulo::Ativar(*planilha_);
        }
    }
    forms::Formulario* formularioPrincipal() override { return planilha_; }

  private:
    HospedeiroScript& hospedeiro_;
    // Null until abrir has run. ativar checks for that, and whoever calls formularioPrincipal must
    // too.
    worksheet::TFormPrincipal* planilha_ = nullptr;
};

int uso() {
    std::cerr << "uso: worksheet-script [--config-dir PASTA] [--list-dir PASTA] [SCRIPT]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path pastaConfig;
    std::filesystem::path pastaLista;
    std::string arquivo;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option given last, without a value, fails the i + 1 test. It then fails the next
        // branch too, because it starts with '-', and so ends in the usage text: "--config-dir"
        // alone exits with 2.
        if ((a == "--config-dir" || a == "--list-dir") && i + 1 < argc) {
            (a == "--config-dir" ? pastaConfig : pastaLista) = argv[++i];
        } else if ((a.empty() || a[0] != '-' || a == "-") && arquivo.empty()) {
            // Only one script name fits: in "a.txt b.txt" the second finds arquivo filled and ends
            // in uso(). A lone "-" is accepted as a name and means standard input.
            arquivo = a;
        } else {
            return uso();
        }
    }
    try {
        if (pastaConfig.empty()) {
            pastaConfig = base::pastaDoExecutavel();
        }
        // Each object here is built on references to earlier ones, so the order of declaration
        // matters: destruction runs backwards and the interpreter goes before what it uses.
        script::DialogosScript dialogos(std::cout);
        HospedeiroScript hospedeiro(dialogos, pastaConfig, pastaLista);
        SessaoScript sessao(hospedeiro);
        script::Interpretador interpretador(sessao, dialogos);
        if (arquivo.empty() || arquivo == "-") {
            return interpretador.executar(std::cin);
        }
        std::ifstream in(arquivo);
        // Exit codes: 2 for a bad command line or an unreadable script, 1 for an exception,
        // otherwise whatever the interpreter returns.
        if (!in) {
            std::cerr << "worksheet-script: não foi possível abrir " << arquivo << "\n";
            return 2;
        }
        return interpretador.executar(in);
    } catch (const std::exception& e) {
        std::cerr << "worksheet-script: " << e.what() << "\n";
        return 1;
    }
}
