/*
 * Shows a batch form and its column map form as Qt widgets, which are created, placed and mirrored
 * when each constructor calls construir(). The batch list goes through an item model that reads
 * the form's items live but keeps its own snapshot of which rows and columns are on screen. Cell
 * edits, row moves, focus and menu picks are handed to the form. When the form reports a grid
 * change, the model takes a new snapshot, and the view sets the column widths and the current row
 * again. That callback uses the grid and its model, so it is set only after construir() has made
 * them.
 */
#include "ui/vista_lote.h"

#include <QAbstractTableModel>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <vector>

#include "batch/TFormConfig.h"
#include "batch/TFrmLote.h"

namespace zmv::ui {

using batch::ColunaGrade;
using batch::colunasDaGrade;

// The list's rows under the form's filter, one column per visible grid
// column. Edits go to the form, which decides whether they stand.
class ModeloLote final : public QAbstractTableModel {
  public:
    explicit ModeloLote(batch::TFrmLote& lote, QObject* pai)
        : QAbstractTableModel(pai), lote_(lote) {
        // Loading here gives the table its rows and columns as soon as setModel() attaches the
        // model.
        recarregar();
    }

    // Takes a new snapshot of what is on screen. colunas_ maps a view column to its index in
    // colunasDaGrade(): with only grid column 1 hidden it starts 0, 2, 3, so view column 1 is grid
    // column 2. The members may change only between the begin and end calls, because the table
    // asks for everything again once the reset ends.
    void recarregar() {
        beginResetModel();
        colunas_.clear();
        for (std::size_t i = 0; i < batch::kNumColunasGrade; ++i) {
            if (lote_.colunaVisivel(i)) {
                colunas_.push_back(i);
            }
        }
        // These two are read together because data() looks up visiveis_ by row, so each row below
        // linhas_ needs an entry there. After a change of the filter or of the list's length the
        // snapshot has to be taken again, or the stored positions point at other items.
        linhas_ = static_cast<int>(lote_.linhasDaGrade());
        visiveis_ = lote_.Visiveis();
        endResetModel();
    }
    std::size_t colunaDaGrade(int coluna) const {
        // There is no range check: callers pass a column from 0 to columnCount() - 1.
        return colunas_[static_cast<std::size_t>(coluna)];
    }

    // A valid parent is a cell, and the cells of a flat table have no children, hence 0.
    int rowCount(const QModelIndex& pai) const override { return pai.isValid() ? 0 : linhas_; }
    int columnCount(const QModelIndex& pai) const override {
        return pai.isValid() ? 0 : static_cast<int>(colunas_.size());
    }
    QVariant data(const QModelIndex& i, int papel) const override {
        if (!i.isValid()) {
            return {};
        }
        const ColunaGrade& g = colunasDaGrade()[colunaDaGrade(i.column())];
        // Both roles give the same text, so the editor opens with what the cell shows.
        if (papel == Qt::DisplayRole || papel == Qt::EditRole) {
            // The view's row gives a position in csDados through visiveis_, and the item is read
            // there at the moment of the call. If the filter leaves items 4 and 9, row 1 shows
            // csDados[9].
            const auto& item = lote_.csDados[visiveis_[static_cast<std::size_t>(i.row())]];
            return texto(batch::textoDaGrade(item, g.campo));
        }
        if (papel == Qt::TextAlignmentRole) {
            switch (g.alinhamento) {
                case ColunaGrade::Alinhamento::Centro:
                    return QVariant::fromValue(Qt::AlignCenter);
                case ColunaGrade::Alinhamento::Direita:
                    return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
                case ColunaGrade::Alinhamento::Esquerda:
                    break;
            }
            return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
        }
        return {};
    }
    QVariant headerData(int secao, Qt::Orientation o, int papel) const override {
        if (o == Qt::Horizontal && papel == Qt::DisplayRole && secao >= 0 &&
            secao < static_cast<int>(colunas_.size())) {
            return texto(colunasDaGrade()[colunaDaGrade(secao)].titulo);
        }
        return QAbstractTableModel::headerData(secao, o, papel);
    }
    Qt::ItemFlags flags(const QModelIndex& i) const override {
        Qt::ItemFlags f = QAbstractTableModel::flags(i);
        // The table's edit triggers open an editor only where this flag is set, so a read-only
        // column ignores double clicks and typing.
        if (i.isValid() && !colunasDaGrade()[colunaDaGrade(i.column())].somenteLeitura) {
            f |= Qt::ItemIsEditable;
        }
        return f;
    }
    bool setData(const QModelIndex& i, const QVariant& valor, int papel) override {
        if (!i.isValid() || papel != Qt::EditRole) {
            return false;
        }
        // The row passed on is the row under the filter, not the position in csDados, while the
        // column is turned into the grid's own index. The form's answer goes back unchanged, so
        // false tells the table that the edit did not stand.
        return lote_.EditarCelula(static_cast<std::size_t>(i.row()), colunaDaGrade(i.column()),
                                  utf8(valor.toString()));
    }

  private:
    batch::TFrmLote& lote_;
    std::vector<std::size_t> colunas_;
    std::vector<std::size_t> visiveis_;
    int linhas_ = 0;
};

namespace {

void semMargens(QLayout* l, int espaco = 4) {
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(espaco);
}

}  // namespace

VistaLote::VistaLote(batch::TFrmLote& lote, QWidget* pai)
    : VistaFormulario(lote, pai), lote_(lote) {
    // Called here and not by the base constructor, because it relies on virtual methods and this
    // class's overrides are reached only once the base is built. lote_ is already bound by then,
    // which criarWidget() needs for the model.
    construir();
    lote_.definirAoMudarGrade([this] {
        // Read before the reset, which makes the table drop its current row; the row is set again
        // at the end.
        const auto cursor = static_cast<int>(lote_.cursor());
        modelo_->recarregar();
        for (int i = 0; i < modelo_->columnCount({}); ++i) {
            // The width belongs to the grid column, so the view column is translated first. A
            // width of zero or less leaves the column as the header sized it.
            const int largura = colunasDaGrade()[modelo_->colunaDaGrade(i)].largura;
            if (largura > 0) {
                grade_->setColumnWidth(i, largura);
            }
        }
        // An empty list has no row to select. Otherwise setting the index fires currentRowChanged,
        // which hands the same row back to the form through moverCursor().
        if (modelo_->rowCount({}) > 0) {
            grade_->setCurrentIndex(modelo_->index(cursor, 0));
        }
    });
    modelo_->recarregar();
}

VistaLote::~VistaLote() {
    // The callback holds this, so it must be gone before the view is. The form therefore has to
    // outlive the view.
    lote_.definirAoMudarGrade({});
}

QWidget* VistaLote::criarWidget(const forms::Controle& c) {
    if (c.tipo == forms::Tipo::Grade) {
        // The control's widget is the frame, and the table sits inside it. grade_ and modelo_ hold
        // a single grid, so a second control of this kind would overwrite them.
        auto* moldura = new QFrame;
        auto* layout = new QVBoxLayout(moldura);
        semMargens(layout);
        grade_ = new QTableView;
        // The table is the model's parent and deletes it, so modelo_ is valid only as long as
        // grade_ is.
        modelo_ = new ModeloLote(lote_, grade_);
        grade_->setModel(modelo_);
        grade_->setSelectionBehavior(QAbstractItemView::SelectRows);
        grade_->setSelectionMode(QAbstractItemView::SingleSelection);
        grade_->setEditTriggers(QAbstractItemView::DoubleClicked |
                                QAbstractItemView::EditKeyPressed |
                                QAbstractItemView::AnyKeyPressed);
        grade_->verticalHeader()->setDefaultSectionSize(20);
        // The filter goes on the table itself, because the frame passes its focus on through the
        // proxy and the table is what receives the focus events.
        grade_->installEventFilter(this);
        layout->addWidget(grade_);
        moldura->setFocusProxy(grade_);
        // This must follow setModel(), which gives the table a new selection model; a connection
        // made earlier would stay on the old one.
        QObject::connect(grade_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                         [this](const QModelIndex& atual) {
                             // An invalid index has row -1, which the cast would turn into a huge
                             // row number.
                             if (atual.isValid()) {
                                 lote_.moverCursor(static_cast<std::size_t>(atual.row()));
                             }
                         });
        return moldura;
    }
    if (c.tipo == forms::Tipo::Lista) {
        // The drop-down menus "Tirar Tabela" and "Filtrar": a button whose
        // menu's pick is the person's choice.
        auto* botao = new QPushButton;
        // Inside a QDialog, an autoDefault button could be pressed by Enter typed in another
        // field.
        botao->setAutoDefault(false);
        auto* menu = new QMenu(botao);
        const std::string nome = c.nome;
        // The menu is filled only here, so the items must be in the control before construir()
        // runs. The lambda copies the name and the item, since the pick comes long after this call
        // returns.
        for (const std::string& item : c.itens) {
            QAction* a = menu->addAction(texto(item));
            QObject::connect(a, &QAction::triggered, this,
                             [this, nome, item] { formulario().usuarioEscolhe(nome, item); });
        }
        // Clicked, the button drops its menu under its lower left corner;
        // "Tirar Tabela" also shows it as its context menu.
        botao->setMenu(menu);
        if (c.nome == "pmTirarTabela") {
            botao->setContextMenuPolicy(Qt::CustomContextMenu);
            QObject::connect(
                botao, &QWidget::customContextMenuRequested, menu,
                [botao, menu](const QPoint& ponto) { menu->popup(botao->mapToGlobal(ponto)); });
        }
        return botao;
    }
    return VistaFormulario::criarWidget(c);
}

void VistaLote::espelhou(const forms::Controle& c, QWidget* w) {
    if (c.tipo == forms::Tipo::Lista) {
        // The button's caption comes from the control's dica, not its texto. The cast holds
        // because criarWidget() makes a QPushButton for each control of this kind.
        static_cast<QPushButton*>(w)->setText(texto(c.dica));
    }
}

bool VistaLote::eventFilter(QObject* objeto, QEvent* evento) {
    // A click or Tab can put the focus on the table without the form knowing, so the form is told
    // here. The name check skips the call when the form already has its focus on the grid, as when
    // the focus moved on its request. Returning false lets the table handle the event as well.
    if (objeto == grade_ && evento->type() == QEvent::FocusIn &&
        formulario().nomeDoFoco() != "DBGrid1") {
        formulario().usuarioFoca("DBGrid1");
        return false;
    }
    return VistaFormulario::eventFilter(objeto, evento);
}

void VistaLote::montar() {
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(6, 6, 6, 6);
    raiz->setSpacing(6);

    auto* topo = new QHBoxLayout;
    semMargens(topo, 10);
    for (const char* nome : {"btImportar", "pmTirarTabela", "eNaoCalcular", "eLucroNegativo",
                             "eSalvarPrecos", "eMaiorValor", "eValorMinimo"}) {
        topo->addWidget(widget(nome));
    }
    topo->addStretch();
    raiz->addLayout(topo);

    // The insert panel sits in the middle, over the grid's top.
    auto* painel = static_cast<QGroupBox*>(widget("panInserir"));
    // The layout belongs to the panel, so the controls added to it become its children and hide
    // with it.
    auto* linhaPainel = new QHBoxLayout(painel);
    linhaPainel->setContentsMargins(10, 6, 10, 6);
    linhaPainel->addWidget(widget("lblCodigo"));
    widget("eCodigo")->setFixedWidth(90);
    linhaPainel->addWidget(widget("eCodigo"));
    linhaPainel->addWidget(widget("lblDica"));
    linhaPainel->addWidget(widget("btFecharPainel"));
    auto* centro = new QHBoxLayout;
    semMargens(centro);
    centro->addStretch();
    centro->addWidget(painel);
    centro->addStretch();
    raiz->addLayout(centro);

    // The stretch of 1 gives the grid all spare height, including what the insert panel frees when
    // it hides.
    raiz->addWidget(widget("DBGrid1"), 1);

    auto* progresso = new QHBoxLayout;
    semMargens(progresso);
    progresso->addWidget(widget("eProgresso"), 1);
    progresso->addWidget(widget("lblProgresso"));
    raiz->addLayout(progresso);

    auto* baixo = new QHBoxLayout;
    semMargens(baixo, 6);
    baixo->addWidget(widget("lblAumentar"));
    widget("ePerc")->setFixedWidth(48);
    baixo->addWidget(widget("ePerc"));
    baixo->addWidget(widget("lblPorCento"));
    baixo->addWidget(widget("btTodos"));
    baixo->addSpacing(12);
    baixo->addWidget(widget("lblQtd"));
    baixo->addStretch();
    for (const char* nome : {"btInserir", "btLimparLista", "btDeletar", "btSalvar", "btAbrir",
                             "pmFiltrar", "btSimular", "btExecutar", "btFechar"}) {
        baixo->addWidget(widget(nome));
    }
    raiz->addLayout(baixo);
}

// ---- the column map editor ---------------------------------------------------

VistaConfig::VistaConfig(batch::TFormConfig& config, QWidget* pai) : VistaFormulario(config, pai) {
    construir();
}

void VistaConfig::espelhou(const forms::Controle& c, QWidget* w) {
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        QPalette p = e->palette();
        const QColor fundo =
            c.habilitado ? QColor(Qt::white) : QColor(kCinzaTravado, kCinzaTravado, kCinzaTravado);
        // Qt picks the colour group by the widget's state, so a disabled entry is painted from
        // Disabled. Setting all three keeps the grey of a locked entry and the white of an open
        // one whatever the window's state.
        for (const auto grupo : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            p.setColor(grupo, QPalette::Base, fundo);
        }
        e->setPalette(p);
    }
}

void VistaConfig::montar() {
    using batch::TFormConfig;
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(8, 8, 8, 8);
    auto* titulo = widget("lblTitulo");
    static_cast<QLabel*>(titulo)->setAlignment(Qt::AlignCenter);
    QFont negrito = titulo->font();
    negrito.setBold(true);
    titulo->setFont(negrito);
    raiz->addWidget(titulo);

    auto* corpo = new QHBoxLayout;
    raiz->addLayout(corpo);

    auto* esquerda = new QGridLayout;
    int linha = 0;
    for (const char* nome : {"eCabecalho", "eAba", "eCodigo", "eEmpresa", "eOrigem", "eFlag1",
                             "eFlag2", "eFlag3", "eFlag4", "eFlag5", "eFlag6", "eABC"}) {
        // The caption's name is the field's with its leading "e" replaced by "lbl": "eCabecalho"
        // gives "lblCabecalho". A field added to this list needs a caption control named that way,
        // or widget() throws.
        const std::string n(nome);
        esquerda->addWidget(widget("lbl" + n.substr(1)), linha, 0);
        widget(n)->setFixedWidth(50);
        esquerda->addWidget(widget(n), linha, 1);
        ++linha;
    }
    esquerda->setRowStretch(linha, 1);
    corpo->addLayout(esquerda);

    auto* precos = new QGridLayout;
    // Rows of this grid: 0 the table's caption, 1 the rule, 2 to 7 the prices 1 to 6 (row 1 + p),
    // 8 the quantity, 9 the table entry with its mark, 10 the clear button. The captions in column
    // 0 and the loop below must keep to the same numbers.
    precos->addWidget(widget("lblRegra"), 1, 0);
    for (int p = 1; p <= 6; ++p) {
        precos->addWidget(widget("lblPreco" + std::to_string(p)), 1 + p, 0);
    }
    precos->addWidget(widget("lblQuantidade"), 8, 0);
    precos->addWidget(widget("lblTabelaSN"), 9, 0);
    int coluna = 1;
    // t identifies the table and builds the control names, while coluna only counts places on
    // screen, so the two may differ.
    for (const std::size_t t : TFormConfig::ordemNaTela()) {
        const std::string s = "_" + std::string(batch::secaoDaTabela(t));
        precos->addWidget(widget("lblTabela" + s), 0, coluna, Qt::AlignCenter);
        precos->addWidget(widget(TFormConfig::nomeRegra(t)), 1, coluna);
        for (int p = 1; p <= 6; ++p) {
            widget(TFormConfig::nomePreco(t, p))->setFixedWidth(60);
            precos->addWidget(widget(TFormConfig::nomePreco(t, p)), 1 + p, coluna);
        }
        // Not each table has this control, and widget() throws for an unknown name; without one,
        // row 8 stays blank in that column.
        if (TFormConfig::temQuantidade(t)) {
            widget(TFormConfig::nomeQuantidade(t))->setFixedWidth(60);
            precos->addWidget(widget(TFormConfig::nomeQuantidade(t)), 8, coluna);
        }
        // Table 0 gets neither the entry nor the mark, so its cell in row 9 stays empty.
        if (t != 0) {
            auto* celula = new QHBoxLayout;
            semMargens(celula, 2);
            widget(TFormConfig::nomeTabela(t))->setFixedWidth(44);
            celula->addWidget(widget(TFormConfig::nomeTabela(t)));
            celula->addWidget(widget(TFormConfig::nomeMarca(t)));
            precos->addLayout(celula, 9, coluna);
        }
        precos->addWidget(widget(TFormConfig::nomeLimpar(t)), 10, coluna);
        ++coluna;
    }
    corpo->addLayout(precos, 1);

    auto* compras = static_cast<QGroupBox*>(widget("gbCompras"));
    auto* gradeCompras = new QGridLayout(compras);
    // The counter starts again for the group's own grid, and the captions follow the same naming:
    // "eObs" gives "lblObs".
    linha = 0;
    for (const char* nome : {"eCompras1", "eCompras2", "eCompras3", "eObs"}) {
        const std::string n(nome);
        gradeCompras->addWidget(widget("lbl" + n.substr(1)), linha, 0);
        widget(n)->setFixedWidth(50);
        gradeCompras->addWidget(widget(n), linha, 1);
        ++linha;
    }
    auto* rodape = new QHBoxLayout;
    rodape->addWidget(compras);
    rodape->addStretch();
    rodape->addWidget(widget("btOk"), 0, Qt::AlignBottom);
    rodape->addWidget(widget("btCancelar"), 0, Qt::AlignBottom);
    raiz->addLayout(rodape);
}

}  // namespace zmv::ui
