/*
 * Makes a Qt view for a worksheet, remembers it under the worksheet's address and shows it later.
 * criarJanela has to run before mostrar, which does nothing without a live view. The view's
 * callbacks hold a reference to the worksheet, so the worksheet must outlive them.
 */
#include "plugin/hospedeiro_qt.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QUrl>

#include "base/paths.h"
#include "ui/incorporar.h"
#include "ui/vista_planilha.h"

namespace zmv::plugin {

void HospedeiroQt::abrirNoAplicativo(const std::filesystem::path& arquivo) {
    const QString plataforma = QGuiApplication::platformName();
    // These Qt platforms put nothing on a screen, so no desktop application is started.
    if (plataforma == QLatin1String("offscreen") || plataforma == QLatin1String("minimal")) {
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(arquivo.string())));
}

std::filesystem::path HospedeiroQt::pastaConfig() {
    return base::pastaDoExecutavel();
}

void HospedeiroQt::criarJanela(worksheet::TFormPrincipal& planilha, std::uintptr_t pai) {
    auto* vista = new ui::VistaPlanilha(planilha);
    vista->definirAoFechar([&planilha] { modulo().Fechar(planilha); });
    if (ui::incorporar(vista, static_cast<WId>(pai)) == ui::Incorporacao::Sozinha) {
        // Nowhere to live in: a window of its own, maximised, gone when closed.
        vista->setAttribute(Qt::WA_DeleteOnClose);
        vista->setWindowState(Qt::WindowMaximized);
    }
    // The QPointer turns null when the view is deleted, so mostrar can tell a closed window from a
    // live one.
    janelas_[&planilha] = vista;
}

void HospedeiroQt::mostrar(worksheet::TFormPrincipal& planilha) {
    auto it = janelas_.find(&planilha);
    if (it == janelas_.end() || it->second.isNull()) {
        return;
    }
    auto* vista = static_cast<ui::VistaPlanilha*>(it->second.data());
    // Set only now, after the opening, so this callback cannot activate a worksheet that is still
    // being opened.
    vista->definirAoAtivar([&planilha] { Modulo::Ativar(planilha); });
    vista->setWindowTitle(QString::fromStdString(planilha.titulo()));
    vista->show();
}

}  // namespace zmv::plugin
