// The five exports of libcalculo_precos.so.
#include "plugin/exports.h"

#include <QApplication>

#include <cstdio>
#include <string>

#include "base/win1252.h"
#include "plugin/hospedeiro_qt.h"
#include "plugin/modulo.h"
#include "ui/dialogos_qt.h"

// extern "C" keeps the names unmangled, so that they can be looked up as plain text. The
// visibility attribute exports them even when the library is built with hidden symbols.
#define ZMV_EXPORTA extern "C" __attribute__((visibility("default")))

namespace {

using namespace zmv;

// A null text from the launcher becomes an empty string and is never handed to the conversion.
std::string doLauncher(const char* texto) {
    return texto == nullptr ? std::string() : base::deWin1252(texto);
}

// One host serves all calls: mostrar finds a window only when criarJanela ran on the same object.
plugin::HospedeiroQt& hospedeiro() {
    static plugin::HospedeiroQt h;
    return h;
}

}  // namespace

ZMV_EXPORTA const char16_t* Description() noexcept {
    return u"Cálculo de Preços";
}

ZMV_EXPORTA const char16_t* Category() noexcept {
    return u"Cálculos";
}

ZMV_EXPORTA std::int32_t SelectIcon() noexcept {
    return 1;
}

ZMV_EXPORTA std::int32_t CategoryIcon() noexcept {
    return 1;
}

ZMV_EXPORTA void CallProc(const char* titulo, std::uintptr_t janelaPai, std::int32_t idModulo,
                          std::int32_t reservado4, const char* banco, const char* usuario,
                          const char* senha, const char* reservado8) noexcept {
    try {
        // The cast also fails for a plain QCoreApplication or QGuiApplication, under which no
        // widget can be made. No dialog is possible then, so the notice goes to stderr.
        if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
            std::fputs("calculo_precos: CallProc precisa de uma aplicação Qt Widgets em execução\n",
                       stderr);
            return;
        }
        ui::instalarTraducoes();
        plugin::ArgumentosCallProc args;
        args.titulo = doLauncher(titulo);
        args.janelaPai = janelaPai;
        args.idModulo = idModulo;
        args.ignorado4 = reservado4;
        args.banco = doLauncher(banco);
        args.usuario = doLauncher(usuario);
        args.senha = doLauncher(senha);
        args.ignorado8 = doLauncher(reservado8);
        worksheet::TFormPrincipal* planilha = plugin::modulo().CallProc(args, hospedeiro());
        // A pointer alone does not mean success: Modulo::CallProc also returns a worksheet whose
        // opening stopped midway, and null when the failure came before the form was built.
        if (planilha != nullptr && planilha->exibido()) {
            hospedeiro().mostrar(*planilha);
        }
    } catch (...) {  // NOLINT(bugprone-empty-catch): nothing may reach the launcher
    }
}

// The launcher calls through these types: the exports must fit them.
namespace {
// A changed parameter in an export stops the build here instead of breaking a call at run time.
// The functions' noexcept is dropped in the conversion, so the pointer types need not carry it.
[[maybe_unused]] constexpr plugin::exportacoes::Description kDescription = &Description;
[[maybe_unused]] constexpr plugin::exportacoes::Category kCategory = &Category;
[[maybe_unused]] constexpr plugin::exportacoes::SelectIcon kSelectIcon = &SelectIcon;
[[maybe_unused]] constexpr plugin::exportacoes::CategoryIcon kCategoryIcon = &CategoryIcon;
[[maybe_unused]] constexpr plugin::exportacoes::CallProc kCallProc = &CallProc;
}  // namespace
