#include "plugin/modulo.h"

#include <dlfcn.h>

#include <exception>

#include "base/paths.h"
#include "plugin/errorlog.h"
#include "stores/diretorio.h"

namespace zmv::plugin {
namespace {

std::string mensagemDe(const std::exception_ptr& e) {
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        return ex.what();
    } catch (...) {
        return "Erro desconhecido";
    }
}

}  // namespace

void notificarSetLibOpen(std::int32_t idModulo) noexcept {
    try {
        void* programa = dlopen(nullptr, RTLD_NOW);
        if (programa == nullptr) {
            return;
        }
        using SetLibOpen = int (*)(std::int32_t);
        if (void* simbolo = dlsym(programa, "SetLibOpen"); simbolo != nullptr) {
            reinterpret_cast<SetLibOpen>(simbolo)(idModulo);
        }
        dlclose(programa);
    } catch (...) {  // NOLINT(bugprone-empty-catch): the notice is a courtesy
    }
}

std::filesystem::path Hospedeiro::pastaLista() {
    return base::pastaPessoal() / "ListaCalculo";
}

worksheet::TFormPrincipal* Modulo::CallProc(const ArgumentosCallProc& args,
                                            Hospedeiro& hospedeiro) {
    worksheet::TFormPrincipal* form = nullptr;
    try {
        // 1. The worksheet, its error reporter and its window.
        Planilha p;
        p.conexao = std::make_unique<db::FirebirdConnection>(
            stores::LerAjustesDeConexao(hospedeiro.pastaConfig()));
        p.ambiente = std::make_unique<worksheet::Ambiente>(worksheet::Ambiente{
            *p.conexao, hospedeiro.dialogos(), diretorio_, hospedeiro.pastaConfig(),
            hospedeiro.pastaLista(),
            [&hospedeiro](const std::filesystem::path& a) { hospedeiro.abrirNoAplicativo(a); }});
        p.form = std::make_unique<worksheet::TFormPrincipal>(*p.ambiente);
        form = p.form.get();
        worksheet::Ambiente& amb = *p.ambiente;
        form->definirTratadorDeErro([form, &amb](const std::exception_ptr& erro) {
            ReportarErro(stores::comAvisoDosPadroes(erro, amb.diretorio), amb.AIBZMV,
                         form->nomeDoFoco(), form->titulo(), amb.pastaConfig, amb.dialogos);
        });
        planilhas_.push_back(std::move(p));
        form->Criar();
        hospedeiro.criarJanela(*form, args.janelaPai);
        // 2, 3.
        IdModulo = args.idModulo;
        hospedeiro.notificarAbertura(IdModulo);
        // 4 to 15.
        form->Abrir(args.titulo, args.banco, args.usuario, args.senha);
    } catch (...) {
        try {
            hospedeiro.dialogos().informacao(args.titulo, mensagemDe(std::current_exception()));
        } catch (...) {  // NOLINT(bugprone-empty-catch): nothing may reach the launcher
        }
    }
    return form;
}

void Modulo::Ativar(worksheet::TFormPrincipal& planilha) {
    // A load, a save or a batch run lets pending events run while it shows
    // its progress; an activation among them would switch the connection
    // under it and read the permissions anew halfway through. The next
    // activation reads them.
    if (planilha.ocupado()) {
        return;
    }
    planilha.protegido([&planilha] { planilha.Ativar(); });
}

void Modulo::Fechar(worksheet::TFormPrincipal& planilha) {
    planilha.protegido([this, &planilha] {
        planilha.Fechar();
        for (Planilha& p : planilhas_) {
            if (p.form.get() == &planilha) {
                p.conexao->closeAll();
            }
        }
    });
}

Modulo& modulo() {
    static Modulo m;
    return m;
}

}  // namespace zmv::plugin
