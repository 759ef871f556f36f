#pragma once
// The launcher's window: a menu per category with its modules, a start page
// listing them, and one page per opened module. A module opens with
// CallProc, handed the native id of the page it embeds itself in.
#include <QMainWindow>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "launcher/login.h"
#include "launcher/modulos.h"

class QTabWidget;
class QLabel;

namespace zmv::launcher {

class JanelaPrincipal final : public QMainWindow {
  public:
    JanelaPrincipal(Login sessao, std::vector<Modulo> modulos, QWidget* pai = nullptr);
    ~JanelaPrincipal() override;

    const std::vector<Modulo>& modulos() const { return modulos_; }
    // Opens a module on a page of its own. The page, or nullptr when the
    // module did not come up on it (it has said why).
    QWidget* abrir(const Modulo& m);
    QTabWidget* paginas() const { return paginas_; }

    // Shows the window as large as the worksheet wants: maximised, over the
    // whole available screen, on the first start (also where no window
    // manager maximises), at the geometry it last closed with afterwards.
    // That geometry is kept in `lembranca` (the launcher's settings file)
    // whenever the window closes.
    void mostrar(std::filesystem::path lembranca);
    void lembrarGeometria() const;

    // SetLibOpen: a module tells it is open.
    void moduloAberto(std::int32_t idModulo);
    const std::vector<std::int32_t>& abertos() const { return abertos_; }

  protected:
    void closeEvent(QCloseEvent* evento) override;

  private:
    void fecharPagina(int indice);

    std::filesystem::path lembranca_;
    Login sessao_;
    std::vector<Modulo> modulos_;
    QTabWidget* paginas_;
    std::int32_t proximoId_ = 1;
    std::vector<std::int32_t> abertos_;
};

// The window SetLibOpen reaches (the one running launcher window).
JanelaPrincipal* janelaAtual();

// The icon a module or category names by index.
QIcon icone(int indice);

}  // namespace zmv::launcher
