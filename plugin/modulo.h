#pragma once
// The loaded module: its state for the lifetime of the library and the
// opening of a worksheet (what the launcher's CallProc asks for). The
// platform around it (a Qt window inside the launcher, or worksheet-script)
// comes in through Hospedeiro.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "db/firebird.h"
#include "forms/dialogs.h"
#include "stores/diretorio.h"
#include "worksheet/TFormPrincipal.h"

namespace zmv::plugin {

// CallProc's eight arguments, texts already in UTF-8.
struct ArgumentosCallProc {
    std::string titulo;
    std::uintptr_t janelaPai = 0;
    std::int32_t idModulo = 0;
    std::int32_t ignorado4 = 0;
    std::string banco;
    std::string usuario;
    std::string senha;
    std::string ignorado8;
};

class Hospedeiro {
  public:
    virtual ~Hospedeiro() = default;
    virtual forms::Dialogos& dialogos() = 0;
    // Folder of dbconfig.ini and ZMVError.log: the launcher's folder.
    virtual std::filesystem::path pastaConfig() = 0;
    // Folder of the batch list: ListaCalculo in the user's home folder.
    virtual std::filesystem::path pastaLista();
    // Opens a saved workbook in the desktop's application for it; nothing
    // where there is no desktop.
    virtual void abrirNoAplicativo(const std::filesystem::path& /*arquivo*/) {}
    // The worksheet's window, a child of the launcher's window `pai`.
    virtual void criarJanela(worksheet::TFormPrincipal& planilha, std::uintptr_t pai) = 0;
    // Tells the launcher the module is open (its SetLibOpen); failures are
    // swallowed by the implementation.
    virtual void notificarAbertura(std::int32_t idModulo) = 0;
};

// Calls SetLibOpen(idModulo) of the running program when the program
// exports it; nothing happens when it does not or when the call fails.
void notificarSetLibOpen(std::int32_t idModulo) noexcept;

class Modulo {
  public:
    // Opens a new worksheet. A failure on the way is shown in an
    // information dialog and the remaining steps are skipped; the worksheet
    // stays as far as it got. Never throws.
    worksheet::TFormPrincipal* CallProc(const ArgumentosCallProc& args, Hospedeiro& hospedeiro);

    // The activation step, as an event: failures go to the error reporter.
    // While an operation of the worksheet runs it does nothing.
    static void Ativar(worksheet::TFormPrincipal& planilha);
    // Closing the worksheet, as an event: its working connection drops, and
    // so does every attachment it kept (the launcher's database, the stores'
    // and the support database it switched to).
    void Fechar(worksheet::TFormPrincipal& planilha);

    std::int32_t IdModulo = 0;
    stores::DiretorioLojas& diretorio() { return diretorio_; }

  private:
    struct Planilha {
        std::unique_ptr<db::FirebirdConnection> conexao;
        std::unique_ptr<worksheet::Ambiente> ambiente;
        std::unique_ptr<worksheet::TFormPrincipal> form;
    };

    stores::DiretorioLojas diretorio_;
    std::vector<Planilha> planilhas_;
};

// The module's one instance, created when the library is loaded.
Modulo& modulo();

}  // namespace zmv::plugin
