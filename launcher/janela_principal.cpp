/*
 * Builds the launcher's window from a session and a list of modules, then runs each module on its
 * own tab. The menus, the start page and abrir() all read the same modulos_, which stays unchanged
 * after construction, so a position in it serves as a module's identity. abrir() hands the module
 * a native page and the login, then judges success by what appeared on that page. A module reports
 * back through janelaAtual(), which finds the window by a file-wide pointer. mostrar() must run
 * before the geometry can be saved, because it sets the file to use.
 */
#include "launcher/janela_principal.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <array>
#include <map>
#include <string>

#include "base/win1252.h"

namespace zmv::launcher {
namespace {

// Set by the constructor and cleared by the destructor, so it is null whenever no window exists.
// It does not own the window.
JanelaPrincipal* g_janela = nullptr;

std::string paraModulo(const QString& texto) {
    return base::paraWin1252(texto.toStdString());
}

}  // namespace

JanelaPrincipal* janelaAtual() {
    return g_janela;
}

// An index outside 0 to 5 falls back to the first icon: both -1 and 6 give SP_FileIcon.
QIcon icone(int indice) {
    static constexpr std::array<QStyle::StandardPixmap, 6> kIcones = {
        QStyle::SP_FileIcon,    QStyle::SP_FileDialogDetailedView,
        QStyle::SP_DirIcon,     QStyle::SP_ComputerIcon,
        QStyle::SP_DriveHDIcon, QStyle::SP_FileDialogInfoView,
    };
    const auto i = indice >= 0 && indice < static_cast<int>(kIcones.size()) ? indice : 0;
    return QApplication::style()->standardIcon(kIcones[static_cast<std::size_t>(i)]);
}

JanelaPrincipal::JanelaPrincipal(Login sessao, std::vector<Modulo> modulos, QWidget* pai)
    : QMainWindow(pai),
      sessao_(std::move(sessao)),
      modulos_(std::move(modulos)),
      paginas_(new QTabWidget) {
    g_janela = this;
    setWindowTitle(QStringLiteral("ZMV"));
    setObjectName(QStringLiteral("JanelaPrincipal"));

    QMenu* sistema = menuBar()->addMenu(QStringLiteral("&Sistema"));
    sistema->addAction(QStringLiteral("Sai&r"), QKeySequence::Quit, this, &QWidget::close);

    // The start page lists the modules by category, as the menus do.
    auto* lista = new QTreeWidget;
    lista->setObjectName(QStringLiteral("listaModulos"));
    lista->setHeaderHidden(true);
    lista->setRootIsDecorated(true);
    // Both maps serve only for lookup. Menus and start page categories appear in the order their
    // first module comes in modulos_, and that module also supplies the category's icon.
    std::map<QString, QTreeWidgetItem*> categorias;
    std::map<QString, QMenu*> menus;
    for (std::size_t i = 0; i < modulos_.size(); ++i) {
        const Modulo& m = modulos_[i];
        if (menus.count(m.categoria) == 0) {
            // The menu bar shows a menu's icon instead of its name: the
            // name it is, the icon goes to the start page.
            QMenu* menu = menuBar()->addMenu(m.categoria);
            menus[m.categoria] = menu;
            auto* item = new QTreeWidgetItem(lista, QStringList{m.categoria});
            item->setIcon(0, icone(m.iconeCategoria));
            categorias[m.categoria] = item;
        }
        menus[m.categoria]->addAction(icone(m.icone), m.descricao, this,
                                      [this, i] { abrir(modulos_[i]); });
        auto* item = new QTreeWidgetItem(categorias[m.categoria], QStringList{m.descricao});
        item->setIcon(0, icone(m.icone));
        // Only module items carry an index. Category items have none, so activating one fails the
        // isValid() test below and opens nothing.
        item->setData(0, Qt::UserRole, static_cast<int>(i));
    }
    lista->expandAll();
    connect(lista, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item, int) {
        const QVariant i = item->data(0, Qt::UserRole);
        if (i.isValid()) {
            abrir(modulos_[static_cast<std::size_t>(i.toInt())]);
        }
    });

    auto* inicio = new QWidget;
    auto* l = new QVBoxLayout(inicio);
    auto* titulo = new QLabel(QStringLiteral("Módulos (duplo clique ou Enter para abrir):"));
    l->addWidget(titulo);
    l->addWidget(lista, 1);
    paginas_->addTab(inicio, QStringLiteral("Início"));
    // This gives the start tab a close button too, so it has to come before that button is taken
    // away below.
    paginas_->setTabsClosable(true);
    paginas_->setDocumentMode(true);
    connect(paginas_, &QTabWidget::tabCloseRequested, this, &JanelaPrincipal::fecharPagina);
    setCentralWidget(paginas_);
    // The start page stays.
    paginas_->tabBar()->setTabButton(0, QTabBar::RightSide, nullptr);

    statusBar()->addPermanentWidget(
        new QLabel(QStringLiteral("Usuário: %1   Banco: %2").arg(sessao_.usuario, sessao_.banco)));
    if (modulos_.empty()) {
        statusBar()->showMessage(QStringLiteral("Nenhum módulo na pasta plugins"));
    }
}

JanelaPrincipal::~JanelaPrincipal() {
    // If a newer window has already taken the pointer over, destroying this one must not clear it.
    if (g_janela == this) {
        g_janela = nullptr;
    }
}

QWidget* JanelaPrincipal::abrir(const Modulo& m) {
    auto* pagina = new QWidget;
    pagina->setObjectName(QStringLiteral("pagina"));
    const int indice = paginas_->addTab(pagina, icone(m.icone), m.descricao);
    paginas_->setCurrentIndex(indice);
    // winId() creates the native window if the page has none yet, so there is a real id to embed
    // into.
    const auto pai = static_cast<std::uintptr_t>(pagina->winId());
    // The id is used up even when the module fails to open, so no two openings by this window
    // share one.
    const std::int32_t id = proximoId_++;

    // These named strings keep the c_str() pointers valid for the whole call.
    const std::string titulo = paraModulo(m.descricao);
    const std::string banco = paraModulo(sessao_.banco);
    const std::string usuario = paraModulo(sessao_.usuario);
    std::string senha = paraModulo(sessao_.senha);
    m.callProc(titulo.c_str(), pai, id, 0, banco.c_str(), usuario.c_str(), senha.c_str(), "");
    // Only this converted copy is overwritten; sessao_ keeps the password for the next module
    // opened.
    senha.assign(senha.size(), '\0');

    // A module that did not come up leaves nothing on its page.
    bool veio = false;
    // isHidden() reads the child's own state, so a child that was shown counts even while the
    // launcher's window is not visible.
    for (QWidget* filho : pagina->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        veio = veio || !filho->isHidden();
    }
    if (!veio) {
        // The index is looked up again because tabs may have moved while the module ran.
        paginas_->removeTab(paginas_->indexOf(pagina));
        pagina->deleteLater();
        statusBar()->showMessage(QStringLiteral("%1 não abriu").arg(m.descricao), 8000);
        return nullptr;
    }
    return pagina;
}

namespace {
const QString kGeometria = QStringLiteral("janela/geometria");
}

void JanelaPrincipal::mostrar(std::filesystem::path lembranca) {
    lembranca_ = std::move(lembranca);
    const QSettings ini(QString::fromStdString(lembranca_.string()), QSettings::IniFormat);
    // Fails on an empty value, as on the first start, and the code then goes on to fill the
    // screen.
    if (restoreGeometry(ini.value(kGeometria).toByteArray())) {
        show();
        return;
    }
    if (const QScreen* tela = screen()) {
        setGeometry(tela->availableGeometry());
    }
    showMaximized();
}

void JanelaPrincipal::lembrarGeometria() const {
    // Empty until mostrar() has run, so a window opened with plain show() writes no settings.
    if (lembranca_.empty()) {
        return;
    }
    QSettings ini(QString::fromStdString(lembranca_.string()), QSettings::IniFormat);
    ini.setValue(kGeometria, saveGeometry());
    ini.sync();
}

void JanelaPrincipal::closeEvent(QCloseEvent* evento) {
    lembrarGeometria();
    QMainWindow::closeEvent(evento);
}

void JanelaPrincipal::moduloAberto(std::int32_t idModulo) {
    // Ids stay in the order they were reported; closing a page does not take its id out.
    abertos_.push_back(idModulo);
    statusBar()->showMessage(QStringLiteral("Módulo %1 aberto").arg(idModulo), 5000);
}

void JanelaPrincipal::fecharPagina(int indice) {
    // Covers the start page at 0 as well as an index of -1.
    if (indice <= 0) {
        return;
    }
    QWidget* pagina = paginas_->widget(indice);
    // removeTab() does not delete the page, hence the pointer fetched beforehand and the delete
    // afterwards.
    paginas_->removeTab(indice);
    delete pagina;  // the module's window in it closes with it
}

}  // namespace zmv::launcher
