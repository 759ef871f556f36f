/*
 * Lays out the worksheet form as one window: a caption band on top and, below it, a scrolling page
 * with the header, cost sides, prices, promotion tables, options, quotations and footer.
 * construir() has the widgets made by criarWidget(), then montar() places them with the help of
 * Planta, which finds them by control name and builds one section per call, mostly from the
 * worksheet's descriptor tables. The footer sections also create charts and record them in
 * graficos_. Afterwards espelhou() passes changed controls on to those charts and to the price
 * frame, which are not controls and are not mirrored themselves.
 */
#include "ui/vista_planilha.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <array>
#include <string>
#include <string_view>

#include "regras/lojas.h"
#include "ui/grafico_rodape.h"
#include "ui/quadro_preco.h"
#include "worksheet/area_rodape.h"
#include "worksheet/areas.h"
#include "worksheet/descritores.h"

namespace zmv::ui {
namespace {

using forms::Controle;
using forms::Tipo;
using worksheet::AreaTabela;
using worksheet::kAreaPromocoes;
using worksheet::kColunasRodape;
using worksheet::kDolarEntrada;
using worksheet::kGradePrecos;
using worksheet::kGradeRodape;
using worksheet::kLadoCompra;
using worksheet::kLadoVenda;
using worksheet::LinhaCusto;
using worksheet::LinhaPreco;
using worksheet::LinhaRodape;

// Widths in pixels at Arial 8: a money field holds "99.999,99" with room
// to spare, a quantity "99999".
constexpr int kCampo = 68;
constexpr int kQuantidade = 44;
constexpr int kCodigo = 80;
constexpr int kData = 74;
constexpr int kCelula = 46;       // footer quantity cells
constexpr int kCelulaValor = 78;  // footer sales value, profit and date cells
constexpr int kLegenda = 70;      // caption column of the cost sides

const QColor kFaixa(0, 51, 102);     // caption band
const QColor kAviso(255, 244, 176);  // status banner
const QColor kBordaCelula(190, 190, 190);

constexpr int kEspaco = 3;

void semMargens(QLayout* l, int espaco = kEspaco) {
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(espaco);
}

// Makes a label that is no control of the form, so its text stays as given here. Plain text format
// keeps a "<" or "&lt;" in a caption from being read as markup. The label has no parent until a
// layout takes it.
QLabel* fixo(const QString& t, Qt::Alignment alinhamento = Qt::AlignLeft | Qt::AlignVCenter) {
    auto* l = new QLabel(t);
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(alinhamento);
    return l;
}

QLabel* titulo(const QString& t) {
    QLabel* l = fixo(t, Qt::AlignCenter);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// A line of free text takes the room it is given, not the room it wants.
void largo(QWidget* w) {
    // With Ignored the layout disregards the label's size hint, so its width comes from the
    // stretch factors and the room left.
    w->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    w->setMinimumWidth(1);
}

void negrito(QWidget* w) {
    QFont f = w->font();
    f.setBold(true);
    w->setFont(f);
}

// The order here is the order on screen, from top to bottom. Each name must be a control of the
// form, since the lookup throws for an unknown one.
constexpr std::array<std::string_view, 5> kOpcoes = {
    "chPrecoPadrao", "ePrecoMinimo", "chCalculado", "chFora", "eRodape",
};

constexpr std::array<std::string_view, 5> kBotoes = {
    "btCalcular", "btGravar", "btRepetir", "Button5", "Button7",
};

// Places the worksheet's widgets by name.
class Planta {
  public:
    // Holds references only, so it must not outlive the view or its list of charts; montar() keeps
    // it as a local. The list gets plain pointers, while the charts belong to the panels they are
    // placed in.
    Planta(VistaFormulario& v, std::vector<GraficoRodape*>& graficos)
        : v_(v), graficos_(graficos) {}

    QWidget* w(std::string_view nome) const { return v_.widget(nome); }
    // A field's caption is a control of its own, found by a name derived from the field's.
    QWidget* legenda(std::string_view nome) const {
        return v_.widget(worksheet::NomeDaLegenda(nome));
    }
    // Returns the same widget as w(), with its width fixed, so that the call can stand inside
    // addWidget().
    QWidget* campo(std::string_view nome, int largura) const {
        QWidget* x = w(nome);
        x->setFixedWidth(largura);
        return x;
    }
    // A field that keeps its place while hidden, so nothing around it moves.
    static void guardaLugar(QWidget* x) {
        // sizePolicy() returns a copy, so it has to be set back. Calling largo() on the same
        // widget afterwards would undo this, because it installs a fresh policy without the flag.
        QSizePolicy p = x->sizePolicy();
        p.setRetainSizeWhenHidden(true);
        x->setSizePolicy(p);
    }

    QWidget* cabecalho() const;
    QGroupBox* lado(const QString& nome, std::span<const LinhaCusto> linhas) const;
    QGroupBox* precos() const;
    QGroupBox* tabelas() const;
    QGroupBox* flags() const;
    QGroupBox* opcoes() const;
    QWidget* botoes() const;
    QWidget* cotacoes() const;
    QWidget* rodape() const;
    QWidget* rodapeGeral() const;

  private:
    QLabel* celula(std::string_view nome, int largura) const;
    QWidget* bloco(const worksheet::BlocoRodape& b) const;
    VistaFormulario& v_;
    std::vector<GraficoRodape*>& graficos_;
};

// Builds the header as four grid rows in a box without a parent, which the caller must place. Each
// line is its own horizontal layout, so the widths in one line do not move the fields of another.
QWidget* Planta::cabecalho() const {
    auto* caixa = new QWidget;
    auto* g = new QGridLayout(caixa);
    semMargens(g);
    g->setHorizontalSpacing(6);

    auto* linha1 = new QHBoxLayout;
    semMargens(linha1, 6);
    linha1->addWidget(campo("eLojas", 112));
    linha1->addSpacing(8);
    linha1->addWidget(legenda("eCodigo"));
    linha1->addWidget(campo("eCodigo", kCodigo));
    linha1->addSpacing(8);
    linha1->addWidget(legenda("eData"));
    linha1->addWidget(campo("eData", kData));
    linha1->addSpacing(8);
    linha1->addWidget(legenda("eDataEntrada"));
    linha1->addWidget(campo("eDataEntrada", kData));
    linha1->addSpacing(12);
    negrito(w("eBikeUsada"));
    linha1->addWidget(w("eBikeUsada"));
    linha1->addStretch(1);
    negrito(w("Label30"));
    // Hidden, this label still takes its width, so the line does not shift when it comes and goes.
    guardaLugar(w("Label30"));
    linha1->addWidget(w("Label30"));
    g->addLayout(linha1, 0, 0);

    auto* linha2 = new QHBoxLayout;
    semMargens(linha2, 0);
    for (std::string_view nome : {"lblCodigo", "lblProduto"}) {
        QWidget* x = w(nome);
        // Only weight and size are set on the copied font, so the family still follows the parent
        // once the label is placed.
        QFont f = x->font();
        f.setBold(true);
        f.setPointSize(10);
        x->setFont(f);
    }
    linha2->addWidget(w("lblCodigo"));
    linha2->addWidget(w("lblProduto"), 1);
    g->addLayout(linha2, 1, 0);
    g->addWidget(w("lblItens"), 2, 0);

    auto* linha4 = new QHBoxLayout;
    semMargens(linha4, 16);
    linha4->addWidget(w("Label57"), 3);
    linha4->addWidget(w("Label61"), 2);
    // Progress of a batch run and of quantity writes.
    linha4->addWidget(w("Label8"), 2);
    static_cast<QLabel*>(w("Label8"))->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The bar takes its height from the text beside it, so showing it does not make the line much
    // taller.
    w("eProgressBar")->setFixedSize(160, w("Label8")->fontMetrics().height() + 2);
    linha4->addWidget(w("eProgressBar"));
    // "Parar" of a batch run: clicked while the run works, it never takes
    // the focus from the fields the run moves through.
    w("btPararLote")->setFocusPolicy(Qt::NoFocus);
    linha4->addWidget(w("btPararLote"));
    g->addLayout(linha4, 3, 0);
    // The product lines keep their height while empty, and a long text
    // does not make the worksheet wider.
    for (std::string_view nome : {"lblCodigo", "lblProduto", "lblItens", "Label57"}) {
        // Measured after the fonts were set above, as lblCodigo and lblProduto are larger than the
        // others and would otherwise get too little height.
        w(nome)->setMinimumHeight(w(nome)->fontMetrics().height() + 2);
    }
    for (std::string_view nome : {"lblProduto", "lblItens", "Label57", "Label61", "Label8"}) {
        largo(w(nome));
    }
    return caixa;
}

// Makes a titled box with one row per descriptor: caption, field and, where the descriptor names
// one, a second value. Row numbers equal positions in linhas, and montar() relies on this, and on
// the layout being a QGridLayout, to add widgets later. Column 3 and the rows from linhas.size()
// on are left free for it.
QGroupBox* Planta::lado(const QString& nome, std::span<const LinhaCusto> linhas) const {
    auto* caixa = new QGroupBox(nome);
    auto* g = new QGridLayout(caixa);
    g->setContentsMargins(6, 4, 6, 4);
    g->setHorizontalSpacing(4);
    g->setVerticalSpacing(2);
    int r = 0;
    for (const LinhaCusto& l : linhas) {
        g->addWidget(legenda(l.campo), r, 0);
        g->addWidget(campo(l.campo, kCampo), r, 1);
        // An empty name means the row has no second value; looking it up would throw.
        if (!l.valor.empty()) {
            g->addWidget(campo(l.valor, kCampo), r, 2);
        }
        ++r;
    }
    g->setColumnMinimumWidth(0, kLegenda);
    // r is now one past the last row. The stretch there takes the spare height and keeps the rows
    // together at the top.
    g->setRowStretch(r, 1);
    return caixa;
}

// Columns are 0 for the caption, 1 to 3 for the calculated, current and "vardin" prices, and 4 for
// the "fora" price. A row without a "fora" price uses column 4 for the margin's caption and column
// 5 for the margin itself.
QGroupBox* Planta::precos() const {
    auto* caixa = new QGroupBox(QStringLiteral("Preços"));
    auto* g = new QGridLayout(caixa);
    g->setContentsMargins(6, 4, 6, 4);
    g->setHorizontalSpacing(4);
    g->setVerticalSpacing(2);
    int coluna = 1;
    for (std::string_view nome : {"lblColCalculado", "lblColAtual", "lblColVardin", "lblColFora"}) {
        auto* rotulo = static_cast<QLabel*>(w(nome));
        rotulo->setAlignment(Qt::AlignCenter);
        negrito(rotulo);
        g->addWidget(rotulo, 0, coluna++);
    }
    int r = 1;
    for (const LinhaPreco& l : kGradePrecos) {
        g->addWidget(w(l.legenda), r, 0);
        g->addWidget(campo(l.calculado, kCampo), r, 1);
        g->addWidget(campo(l.atual, kCampo), r, 2);
        g->addWidget(campo(l.vardin, kCampo), r, 3);
        if (!l.fora.empty()) {
            g->addWidget(campo(l.fora, kCampo), r, 4);
        } else {
            auto* rotulo = static_cast<QLabel*>(legenda(l.margem));
            rotulo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            g->addWidget(rotulo, r, 4);
            g->addWidget(campo(l.margem, 52), r, 5);
        }
        ++r;
    }
    // Matches the width of the margin fields, so the column stays as wide when they are hidden.
    g->setColumnMinimumWidth(5, 52);
    return caixa;
}

// Columns are 0 for the check box, 1 for the code, 2 and 3 for values, 4 to 7 for quantities, with
// the headings spanning the same ranges. A table may therefore have at most two values and four
// quantities: a third value would land in column 4, on the first quantity.
QGroupBox* Planta::tabelas() const {
    auto* caixa = new QGroupBox(QStringLiteral("Tabelas de promoção"));
    auto* g = new QGridLayout(caixa);
    g->setContentsMargins(6, 4, 6, 4);
    g->setHorizontalSpacing(4);
    g->setVerticalSpacing(2);
    g->addWidget(fixo(QStringLiteral("Código")), 0, 1);
    g->addWidget(fixo(QStringLiteral("Valores"), Qt::AlignCenter), 0, 2, 1, 2);
    g->addWidget(fixo(QStringLiteral("Quantidades"), Qt::AlignCenter), 0, 4, 1, 4);
    int r = 1;
    for (const AreaTabela& t : kAreaPromocoes) {
        g->addWidget(w(t.caixa), r, 0);
        QWidget* codigo = w(t.rotuloCodigo);
        codigo->setMinimumWidth(56);
        codigo->setCursor(Qt::PointingHandCursor);
        g->addWidget(codigo, r, 1);
        for (std::size_t i = 0; i < t.valores.size(); ++i) {
            // An empty name leaves its cell blank and the others keep their columns: the third
            // quantity goes to column 2 + 4 = 6 even when the second one is missing.
            if (!t.valores[i].empty()) {
                g->addWidget(campo(t.valores[i], kCampo), r, 2 + static_cast<int>(i));
            }
        }
        for (std::size_t i = 0; i < t.quantidades.size(); ++i) {
            if (!t.quantidades[i].empty()) {
                g->addWidget(campo(t.quantidades[i], kQuantidade), r, 4 + static_cast<int>(i));
            }
        }
        ++r;
    }
    g->setRowStretch(r, 1);
    return caixa;
}

QGroupBox* Planta::flags() const {
    auto* caixa = new QGroupBox(QStringLiteral("Flags do produto"));
    auto* g = new QGridLayout(caixa);
    g->setContentsMargins(6, 4, 6, 4);
    g->setHorizontalSpacing(4);
    g->setVerticalSpacing(2);
    g->addWidget(legenda("ePromoComissao"), 0, 0);
    g->addWidget(campo("ePromoComissao", kQuantidade), 0, 1);
    g->addWidget(legenda("ePromoNumerica"), 0, 2);
    g->addWidget(campo("ePromoNumerica", kQuantidade), 0, 3);
    g->addWidget(legenda("eQuantMaxima"), 1, 0);
    g->addWidget(campo("eQuantMaxima", kQuantidade), 1, 1);
    // This caption is a fixed label and not a control, so the form can neither change nor hide it.
    g->addWidget(fixo(QStringLiteral("Cálculo automático")), 1, 2);
    g->addWidget(campo("eAutomatico", 58), 1, 3);
    g->addWidget(w("btFlags"), 2, 0);
    // Column 4 holds nothing; it takes the spare width so that the fields stay at the left.
    g->setColumnStretch(4, 1);
    return caixa;
}

QGroupBox* Planta::opcoes() const {
    auto* caixa = new QGroupBox(QStringLiteral("Opções"));
    auto* l = new QVBoxLayout(caixa);
    l->setContentsMargins(6, 4, 6, 4);
    l->setSpacing(2);
    for (std::string_view nome : kOpcoes) {
        l->addWidget(w(nome));
    }
    l->addStretch(1);
    return caixa;
}

QWidget* Planta::botoes() const {
    auto* caixa = new QWidget;
    auto* l = new QVBoxLayout(caixa);
    semMargens(l, 4);
    for (std::string_view nome : kBotoes) {
        w(nome)->setMinimumWidth(96);
        l->addWidget(w(nome));
    }
    l->addStretch(1);
    return caixa;
}

// The box is itself the control eDolar. Its captions, rates and dates go into its own layout, so
// hiding eDolar in the form hides them too. Row 0 holds only the heading of the date column.
QWidget* Planta::cotacoes() const {
    auto* caixa = static_cast<QGroupBox*>(w("eDolar"));
    auto* g = new QGridLayout(caixa);
    g->setContentsMargins(6, 4, 6, 4);
    g->setHorizontalSpacing(4);
    g->setVerticalSpacing(2);
    g->addWidget(w("lblDtDolar"), 0, 2);
    int r = 1;
    for (const worksheet::Cotacao& q : worksheet::kCotacoes) {
        const std::string_view cotacao = q.campo;
        const std::string_view dataDaCotacao = q.data;
        g->addWidget(legenda(cotacao), r, 0);
        g->addWidget(campo(cotacao, kCampo), r, 1);
        g->addWidget(campo(dataDaCotacao, kData), r, 2);
        ++r;
    }
    g->setRowStretch(r, 1);
    // Keeps the box's room while it is hidden, so panEmbalagem below it in the column does not
    // jump up.
    guardaLugar(caixa);
    return caixa;
}

// Turns a label control into a bordered footer cell with its text at the right. The fixed width
// includes border and padding, 3 pixels on each side, so a cell of 46 has at most 40 left for the
// number. The control must have a QLabel as its widget.
QLabel* Planta::celula(std::string_view nome, int largura) const {
    auto* l = static_cast<QLabel*>(w(nome));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setFixedWidth(largura);
    l->setStyleSheet(QStringLiteral("QLabel { border: 1px solid %1; padding: 0px 2px; }")
                         .arg(kBordaCelula.name()));
    return l;
}

// Fills panRodape with a grid: sales in row 0 and store buttons in row 1 of column 0, the arrivals
// in column 1 and the chart in column 2, both across the two rows. Column 3 is empty and takes the
// spare width.
QWidget* Planta::rodape() const {
    auto* painel = static_cast<QFrame*>(w("panRodape"));
    auto* l = new QVBoxLayout(painel);
    l->setContentsMargins(6, 4, 6, 4);
    l->setSpacing(4);

    auto* grade = new QGridLayout;
    semMargens(grade, 4);
    grade->setHorizontalSpacing(18);
    auto* vendas = new QGridLayout;
    semMargens(vendas, 2);
    vendas->setHorizontalSpacing(2);
    int coluna = 1;
    for (std::string_view nome : kColunasRodape) {
        auto* rotulo = static_cast<QLabel*>(w(nome));
        rotulo->setAlignment(Qt::AlignCenter);
        negrito(rotulo);
        vendas->addWidget(rotulo, 0, coluna++);
    }
    int r = 1;
    for (const LinhaRodape& linha : kGradeRodape) {
        vendas->addWidget(w(linha.legenda), r, 0);
        // The count runs on past the quantities, so the value, profit and margin follow in the
        // next three columns. The rows line up with the headings only if each has as many
        // quantities as the others.
        int c = 1;
        for (std::string_view nome : linha.quantidades) {
            vendas->addWidget(celula(nome, kCelula), r, c++);
        }
        // A row without a value has no profit or margin either, so the one check covers the three
        // cells.
        if (!linha.valor.empty()) {
            vendas->addWidget(celula(linha.valor, kCelulaValor), r, c);
            vendas->addWidget(celula(linha.lucro, kCelulaValor), r, c + 1);
            vendas->addWidget(celula(linha.margem, kCelula), r, c + 2);
        }
        ++r;
    }
    grade->addLayout(vendas, 0, 0);

    auto* chegadas = new QGridLayout;
    semMargens(chegadas, 2);
    chegadas->setHorizontalSpacing(4);
    // The caption and the number come from the same name: legenda() finds the caption control,
    // celula() the number itself.
    chegadas->addWidget(legenda("Label12"), 0, 0);
    chegadas->addWidget(celula("Label12", kCelulaValor), 0, 1);
    chegadas->addWidget(legenda("Label13"), 0, 2);
    chegadas->addWidget(celula("Label13", kCelula + 10), 0, 3);
    chegadas->addWidget(legenda("Label17"), 1, 0);
    chegadas->addWidget(celula("Label17", kCelulaValor), 1, 1);
    chegadas->addWidget(legenda("Label15"), 1, 2);
    chegadas->addWidget(celula("Label15", kCelula + 10), 1, 3);
    chegadas->addWidget(w("LblUltimaChegada"), 2, 0, 1, 4);
    chegadas->addWidget(legenda("Label44"), 3, 0);
    chegadas->addWidget(celula("Label44", kCelulaValor), 3, 1);
    chegadas->addWidget(celula("Label48", kCelula + 10), 3, 3);
    chegadas->addWidget(legenda("Label56"), 4, 0);
    chegadas->addWidget(celula("Label56", kCelulaValor), 4, 1);
    chegadas->addWidget(celula("Label58", kCelula + 10), 4, 3);
    // The line keeps its height while its text is empty, and a long text does not widen the
    // footer.
    w("LblUltimaChegada")->setMinimumHeight(w("LblUltimaChegada")->fontMetrics().height() + 2);
    largo(w("LblUltimaChegada"));
    chegadas->setRowStretch(5, 1);
    grade->addLayout(chegadas, 0, 1, 2, 1);

    // The store buttons in two rows of seven.
    auto* lojas = static_cast<QFrame*>(w("grpLojasRodape"));
    auto* botoesLojas = new QGridLayout(lojas);
    botoesLojas->setContentsMargins(6, 2, 6, 2);
    botoesLojas->setHorizontalSpacing(10);
    botoesLojas->setVerticalSpacing(1);
    int i = 0;
    for (const regras::Loja& loja : regras::lojas()) {
        // Seven to a row: button 9 goes to row 9 / 7 = 1, column 9 % 7 = 2. cTotal takes the place
        // after the last store, so with 13 stores it closes the second row, and a 14th store would
        // push it into a third.
        botoesLojas->addWidget(w(loja.botaoRodape), i / 7, i % 7);
        ++i;
    }
    botoesLojas->addWidget(w("cTotal"), i / 7, i % 7);
    grade->addWidget(lojas, 1, 0);
    // The chart asks this function for the control name behind a base name. The main footer uses
    // the base names themselves, so they come back unchanged; bloco() passes a function that names
    // the controls of its block.
    auto* grafico = new GraficoRodape([](std::string_view nome) { return std::string(nome); });
    // espelhou() reaches the charts only through this list, so one that is not recorded here gets
    // no updates from it.
    graficos_.push_back(grafico);
    grade->addWidget(grafico, 0, 2, 2, 1, Qt::AlignTop);
    grade->setColumnStretch(3, 1);
    l->addLayout(grade);
    return painel;
}

// Builds the footer of one block of the general footer. The base names and descriptors are those
// of the main footer, and n turns each one into the name of this block's own control. n refers to
// b instead of copying it, and the chart is given n, so b must last as long as the function may be
// called.
QWidget* Planta::bloco(const worksheet::BlocoRodape& b) const {
    const auto n = [&](std::string_view nome) { return worksheet::NomeNoBloco(nome, b); };
    auto* caixa = static_cast<QGroupBox*>(w(b.grupo));
    auto* l = new QVBoxLayout(caixa);
    l->setContentsMargins(6, 4, 6, 4);
    l->setSpacing(4);

    auto* cima = new QHBoxLayout;
    semMargens(cima, 18);
    auto* vendas = new QGridLayout;
    semMargens(vendas, 2);
    // Captions and cells as in the main footer, without the transfers.
    for (std::size_t i = 0; i < kColunasRodape.size(); ++i) {
        // The heading controls already sit in the main footer, and a widget can have only one
        // place. Their texts are therefore copied from the form into fixed labels, as they stand
        // when the view is built.
        vendas->addWidget(titulo(texto(v_.formulario().c(kColunasRodape[i]).texto)), 0,
                          static_cast<int>(i) + 1);
    }
    for (std::size_t p = 0; p < regras::kPeriodos; ++p) {
        // Only the first kPeriodos rows are used, so the rows of the periods must come first in
        // kGradeRodape. Each of them needs a value, profit and margin, as there is no check for
        // empty names here.
        const LinhaRodape& linha = kGradeRodape[p];
        const int r = static_cast<int>(p) + 1;
        vendas->addWidget(fixo(texto(v_.formulario().c(linha.legenda).texto)), r, 0);
        int c = 1;
        for (std::string_view nome : linha.quantidades) {
            vendas->addWidget(celula(n(nome), kCelula), r, c++);
        }
        vendas->addWidget(celula(n(linha.valor), kCelulaValor), r, c++);
        vendas->addWidget(celula(n(linha.lucro), kCelulaValor), r, c++);
        vendas->addWidget(celula(n(linha.margem), kCelula), r, c++);
    }
    cima->addLayout(vendas);

    auto* chegada = new QGridLayout;
    semMargens(chegada, 2);
    chegada->setHorizontalSpacing(4);
    chegada->addWidget(fixo(QStringLiteral("Última Chegada")), 0, 0);
    chegada->addWidget(celula(n("Label12"), kCelulaValor), 0, 1);
    chegada->addWidget(fixo(QStringLiteral("Estoque Anterior")), 0, 2);
    chegada->addWidget(celula(n("Label13"), kCelula + 10), 0, 3);
    chegada->addWidget(fixo(QStringLiteral("Quantidade")), 1, 0);
    chegada->addWidget(celula(n("Label17"), kCelulaValor), 1, 1);
    chegada->addWidget(fixo(QStringLiteral("Estoque Atual")), 1, 2);
    chegada->addWidget(celula(n("Label15"), kCelula + 10), 1, 3);
    // A long text must not widen the block, which has to fit the scroll area's width.
    largo(w(n("LblUltimaChegada")));
    chegada->addWidget(w(n("LblUltimaChegada")), 2, 0, 1, 4);
    chegada->setRowStretch(3, 1);
    cima->addLayout(chegada);
    auto* grafico = new GraficoRodape(n);
    graficos_.push_back(grafico);
    cima->addWidget(grafico, 0, Qt::AlignTop);
    cima->addStretch(1);
    l->addLayout(cima);

    // The store's promotion tables, one column each.
    auto* tabelas = new QGridLayout;
    semMargens(tabelas, 2);
    tabelas->setHorizontalSpacing(14);
    tabelas->addWidget(fixo(QStringLiteral("Código")), 1, 0);
    tabelas->addWidget(fixo(QStringLiteral("Valores")), 2, 0);
    tabelas->addWidget(fixo(QStringLiteral("Quantidades")), 3, 0);
    int c = 1;
    for (const AreaTabela& t : kAreaPromocoes) {
        QLabel* nome = titulo(texto(t.legenda));
        // titulo() centres its text; here the name starts at the left, above the code and the
        // fields of its column.
        nome->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        tabelas->addWidget(nome, 0, c);
        tabelas->addWidget(w(n(t.rotuloCodigo)), 1, c);
        // The values share one cell of the grid in a layout of their own, so an empty name closes
        // up. In tabelas() it leaves a gap, since there the columns must match across rows.
        auto* valores = new QHBoxLayout;
        semMargens(valores, 2);
        for (std::string_view v : t.valores) {
            if (!v.empty()) {
                valores->addWidget(campo(n(v), kCampo));
            }
        }
        valores->addStretch(1);
        tabelas->addLayout(valores, 2, c);
        auto* quantidades = new QHBoxLayout;
        semMargens(quantidades, 2);
        for (std::string_view q : t.quantidades) {
            if (!q.empty()) {
                quantidades->addWidget(campo(n(q), kQuantidade));
            }
        }
        quantidades->addStretch(1);
        tabelas->addLayout(quantidades, 3, c);
        ++c;
    }
    // c is one past the last table, so the tables stay together at the left.
    tabelas->setColumnStretch(c, 1);
    l->addLayout(tabelas);
    return caixa;
}

QWidget* Planta::rodapeGeral() const {
    auto* painel = static_cast<QFrame*>(w("panCompras"));
    // The panel lies over the worksheet's body, which would show through it without a filled
    // background.
    painel->setAutoFillBackground(true);
    painel->setFrameStyle(QFrame::Box | QFrame::Plain);
    auto* l = new QVBoxLayout(painel);
    l->setContentsMargins(4, 4, 4, 4);
    l->setSpacing(2);
    QLabel* cabeca = titulo(QStringLiteral("Rodapé Geral  —  Esc volta ao código"));
    cabeca->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    l->addWidget(cabeca);

    auto* rolagem = static_cast<QScrollArea*>(w("sbCompras"));
    rolagem->setFrameShape(QFrame::NoFrame);
    rolagem->setWidgetResizable(true);
    auto* conteudo = new QWidget;
    auto* blocos = new QVBoxLayout(conteudo);
    blocos->setContentsMargins(0, 0, 0, 0);
    blocos->setSpacing(6);
    for (const worksheet::BlocoRodape& b : worksheet::BlocosRodape()) {
        blocos->addWidget(bloco(b));
    }
    blocos->addStretch(1);
    // Set once the content has its layout and blocks, as QScrollArea expects the layout to be
    // there before this call. The scroll area then owns the content.
    rolagem->setWidget(conteudo);
    l->addWidget(rolagem, 1);
    // Its size does not push the worksheet around: it covers what is there.
    painel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    return painel;
}

}  // namespace

VistaPlanilha::VistaPlanilha(forms::Formulario& planilha, QWidget* pai)
    : VistaFormulario(planilha, pai) {
    // This has to be called here, as criarWidget() and montar() of this class cannot be reached
    // while the base is being constructed.
    construir();
}

// Picks the widget by name first and by kind after that. The order matters for the named controls:
// one that is also a group without a caption would otherwise get a framed panel. The casts in
// Planta and montar() depend on these choices, so a type changed here must be changed there too.
QWidget* VistaPlanilha::criarWidget(const Controle& c) {
    if (c.nome == "Panel1") {  // the status banner
        auto* faixa = new QLabel;
        faixa->setTextFormat(Qt::PlainText);
        // Without this the label would not paint the background colour set below.
        faixa->setAutoFillBackground(true);
        faixa->setMargin(2);
        QPalette p = faixa->palette();
        p.setColor(QPalette::Window, kAviso);
        faixa->setPalette(p);
        negrito(faixa);
        return faixa;
    }
    if (c.nome == "sbCompras") {
        // rodapeGeral() and espelhou() cast this control's widget to QScrollArea.
        return new QScrollArea;
    }
    if (c.nome == "Grupo" || c.nome == "panEmbalagem") {
        return new QWidget;
    }
    if (c.tipo == Tipo::Grupo && c.texto.empty()) {  // panels without a caption
        // The caption is looked at when the widget is made, so a group that is empty then has no
        // place to show a later one. Planta treats panRodape, grpLojasRodape and panCompras as
        // such frames; groups with a caption go to the base class.
        auto* painel = new QFrame;
        painel->setFrameStyle(QFrame::StyledPanel | QFrame::Plain);
        return painel;
    }
    return VistaFormulario::criarWidget(c);
}

void VistaPlanilha::espelhou(const Controle& c, QWidget*) {
    // Each chart is offered the control until one takes it as its cell. Stopping there assumes
    // that no cell belongs to two charts.
    for (GraficoRodape* g : graficos_) {
        if (g->celulaMudou(c.nome, c.texto)) {
            break;
        }
    }
    // The frame is created in montar(), so a control mirrored before that has nothing to update.
    if (quadro_ != nullptr) {
        // Only controls the frame reads make it refresh; the others change nothing in it.
        if (QuadroPreco::le(c.nome)) {
            quadro_->atualizar();
        }
        // The frame is no control, so its visibility is tied here to the mark of chCalculado.
        if (c.nome == "chCalculado") {
            quadro_->setVisible(c.marcado);
        }
    }
    // The general footer opens at its top.
    if (c.nome == "panCompras" && c.visivel) {
        static_cast<QScrollArea*>(widget("sbCompras"))->verticalScrollBar()->setValue(0);
    }
}

void VistaPlanilha::focoNaTela(QWidget* w) {
    // Widgets outside the scrolled page, such as those in the caption band, need no scrolling, and
    // mapTo() requires the page to be an ancestor of the widget.
    if (rolagem_ != nullptr && rolagem_->widget() != nullptr &&
        rolagem_->widget()->isAncestorOf(w)) {
        // The whole field, not only its cursor.
        const QPoint meio = w->mapTo(rolagem_->widget(), w->rect().center());
        // The point is the field's centre and the margins are half its size plus 8, so the whole
        // field comes into view with a little space. A field 68 wide gets a margin of 34 + 8 = 42
        // on either side.
        rolagem_->ensureVisible(meio.x(), meio.y(), w->width() / 2 + 8, w->height() / 2 + 8);
    }
}

// Builds the window from the outside in: the caption band, the scroll area, then the group with
// the header above the stacked body and general footer. Planta is needed only during this call;
// what stays is rolagem_, quadro_ and graficos_, which the other methods use.
void VistaPlanilha::montar() {
    Planta p(*this, graficos_);
    // Set on the view, so the widgets placed inside it inherit family and size wherever they have
    // not set their own.
    setFont(QFont(QStringLiteral("Arial"), 8));
    setAutoFillBackground(true);
    QPalette branco = palette();
    branco.setColor(QPalette::Window, Qt::white);
    branco.setColor(QPalette::Base, Qt::white);
    branco.setColor(QPalette::Button, QColor(240, 240, 240));
    setPalette(branco);

    auto* raiz = new QVBoxLayout(this);
    semMargens(raiz, 0);

    // Caption band: the launcher's caption and the status banner.
    auto* faixa = new QWidget;
    faixa->setAutoFillBackground(true);
    QPalette azul = faixa->palette();
    azul.setColor(QPalette::Window, kFaixa);
    azul.setColor(QPalette::WindowText, Qt::white);
    faixa->setPalette(azul);
    auto* linhaFaixa = new QHBoxLayout(faixa);
    linhaFaixa->setContentsMargins(8, 3, 8, 3);
    linhaFaixa->setSpacing(10);
    negrito(p.w("FCaption"));
    linhaFaixa->addWidget(p.w("FCaption"));
    linhaFaixa->addSpacing(24);
    linhaFaixa->addWidget(p.w("Panel1"));
    linhaFaixa->addStretch(1);
    faixa->setMinimumHeight(p.w("FCaption")->fontMetrics().height() + 8);
    raiz->addWidget(faixa);

    rolagem_ = new QScrollArea;
    rolagem_->setFrameShape(QFrame::NoFrame);
    rolagem_->setWidgetResizable(true);
    auto* conteudo = new QWidget;
    auto* centro = new QHBoxLayout(conteudo);
    centro->setContentsMargins(6, 4, 6, 4);
    // Together with the stretch after the group, this centres the worksheet in a window wider than
    // it.
    centro->addStretch(1);

    QWidget* grupo = p.w("Grupo");
    auto* colunaGrupo = new QVBoxLayout(grupo);
    semMargens(colunaGrupo, 4);
    colunaGrupo->addWidget(p.cabecalho());

    // Below the header, the body and the general footer panel share one
    // place; the panel, when shown, lies on top.
    auto* corpo = new QWidget;
    auto* linhas = new QVBoxLayout(corpo);
    semMargens(linhas, 4);
    auto* meio = new QHBoxLayout;
    semMargens(meio, 6);

    auto* colunaCompra = new QVBoxLayout;
    semMargens(colunaCompra, 4);
    QGroupBox* compra = p.lado(QStringLiteral("Compra"), kLadoCompra);
    // The marks stored with the calculation sit beside the ST and ICMS rows.
    auto* gCompra = static_cast<QGridLayout*>(compra->layout());
    // Rows 3 and 7 are positions in kLadoCompra, and column 3 is the one lado() leaves free. A
    // line added to or removed from that table above them means changing these numbers.
    gCompra->addWidget(p.w("eSTPago"), 3, 3);
    gCompra->addWidget(p.w("eIcmsPago"), 7, 3);
    colunaCompra->addWidget(compra);
    colunaCompra->addWidget(p.flags());
    meio->addLayout(colunaCompra);

    QGroupBox* venda = p.lado(QStringLiteral("Venda"), kLadoVenda);
    auto* gVenda = static_cast<QGridLayout*>(venda->layout());
    largo(p.w("LabelLucroVardin"));
    // lado() ends with a stretch on the row after its last line, and this label takes that row, so
    // the stretch is cleared and moved further down. With 5 lines the label goes to row 5, the
    // price frame to row 6 and the stretch to row 7.
    gVenda->addWidget(p.w("LabelLucroVardin"), static_cast<int>(kLadoVenda.size()), 0, 1, 3);
    gVenda->setRowStretch(static_cast<int>(kLadoVenda.size()), 0);
    // Where the price goes, under the margin.
    quadro_ = new QuadroPreco(formulario());
    gVenda->addWidget(quadro_, static_cast<int>(kLadoVenda.size()) + 1, 0, 1, 3);
    gVenda->setRowStretch(static_cast<int>(kLadoVenda.size()) + 2, 1);
    meio->addWidget(venda);

    auto* colunaPrecos = new QVBoxLayout;
    semMargens(colunaPrecos, 4);
    colunaPrecos->addWidget(p.precos());
    colunaPrecos->addWidget(p.tabelas());
    meio->addLayout(colunaPrecos);

    auto* colunaDolar = new QVBoxLayout;
    semMargens(colunaDolar, 4);
    colunaDolar->addWidget(p.opcoes());
    colunaDolar->addWidget(p.lado(QStringLiteral("Dólar"), kDolarEntrada));
    colunaDolar->addWidget(p.cotacoes());
    colunaDolar->addWidget(p.w("panEmbalagem"));
    colunaDolar->addStretch(1);
    meio->addLayout(colunaDolar);
    linhas->addLayout(meio);

    // The footer, with the buttons beside it.
    auto* baixo = new QHBoxLayout;
    semMargens(baixo, 6);
    baixo->addWidget(p.rodape(), 1);
    baixo->addWidget(p.botoes());
    linhas->addLayout(baixo);
    linhas->addStretch(1);

    auto* pilha = new QStackedLayout;
    // StackAll keeps both pages on screen at once instead of only the current one, so the body
    // stays visible around and behind the panel's place.
    pilha->setStackingMode(QStackedLayout::StackAll);
    pilha->addWidget(corpo);
    pilha->addWidget(p.rodapeGeral());
    // The current page is the one on top, so the panel covers the body when it is shown. Whether
    // it shows is up to panCompras in the form, mirrored after this method ends.
    pilha->setCurrentIndex(1);
    colunaGrupo->addLayout(pilha);

    centro->addWidget(grupo);
    centro->addStretch(1);
    // As in rodapeGeral(), the content goes in only when it is complete. focoNaTela() later
    // scrolls within this widget.
    rolagem_->setWidget(conteudo);
    raiz->addWidget(rolagem_, 1);
}

}  // namespace zmv::ui
