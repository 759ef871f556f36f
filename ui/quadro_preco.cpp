/*
 * Paints the cash price as a stacked bar and writes the same amounts into a tooltip, reading them
 * from the form each time. le tells the owner whether a field belongs to the picture, and
 * atualizar is then the call that rebuilds the tooltip and requests a repaint. paintEvent reads
 * the fields anew, so no amounts are kept between the two. The tables of parts and credits drive
 * all three, which keeps names, colours and order in one place.
 */
#include "ui/quadro_preco.h"

#include <QPainter>

#include <algorithm>
#include <array>

#include "base/numbers.h"
#include "ui/vista_formulario.h"

namespace zmv::ui {
namespace {

// One coloured segment of the bar. Two field names allow a segment to cover two charges, as with
// vPrevidencia and vFGTS.
struct Parte {
    const char* legenda;
    std::array<std::string_view, 2> campos;  // summed; an empty name adds nothing
    QColor cor;
};

// The parts of the cost, in the order the cost adds them up.
const std::array<Parte, 10> kPartes = {{
    {"Valor de fábrica", {"eValorFabrica", ""}, QColor(96, 96, 96)},
    {"IPI", {"vIPI_Saida", ""}, QColor(204, 102, 0)},
    {"ICMS", {"vICMS_Saida", ""}, QColor(230, 140, 30)},
    {"PIS", {"vPIS_Saida", ""}, QColor(240, 175, 70)},
    {"Cofins", {"vCofins_Saida", ""}, QColor(245, 200, 110)},
    {"IRPJ", {"vIRPJ", ""}, QColor(160, 110, 170)},
    {"CSLL", {"vCSLL", ""}, QColor(190, 150, 200)},
    {"Despesas", {"vDespesas", ""}, QColor(70, 120, 180)},
    {"Previdência e FGTS", {"vPrevidencia", "vFGTS"}, QColor(120, 160, 210)},
    {"", {"", ""}, QColor()},  // end
}};

// Kept apart from the parts because credits are not stacked in the bar: they get one summed strip
// below it and a tooltip line each.
constexpr std::array<std::pair<const char*, std::string_view>, 3> kCreditos = {
    {{"ICMS", "vICMS_Entrada"}, {"PIS", "vPIS_Entrada"}, {"Cofins", "vCofins_Entrada"}}};

const QColor kMargem(40, 150, 70);
const QColor kPrejuizo(200, 30, 30);
const QColor kCredito(150, 200, 150);

// A part's amount: its fields summed.
double valorDe(const forms::Formulario& planilha, const Parte& p) {
    double v = 0;
    for (std::string_view c : p.campos) {
        v += c.empty() ? 0 : planilha.ler(c);
    }
    return v;
}

QString dinheiro(double v) {
    return texto(base::formatarCasas(v, 2, true));
}

}  // namespace

// Only a reference to the form is kept, so the form must outlive this widget.
QuadroPreco::QuadroPreco(const forms::Formulario& planilha, QWidget* pai)
    : QWidget(pai), planilha_(planilha) {
    setMinimumHeight(30);
    setMinimumWidth(120);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

bool QuadroPreco::le(std::string_view nome) {
    if (nome == "VlCalculado1" || nome == "eCusto") {
        return true;
    }
    for (const Parte& p : kPartes) {
        if (p.campos[0] == nome || (!p.campos[1].empty() && p.campos[1] == nome)) {
            return true;
        }
    }
    return std::any_of(kCreditos.begin(), kCreditos.end(),
                       [&](const auto& c) { return c.second == nome; });
}

void QuadroPreco::atualizar() {
    const double preco = planilha_.ler("VlCalculado1");
    QString dica = QStringLiteral("Preço à vista: %1").arg(dinheiro(preco));
    for (const Parte& p : kPartes) {
        // The entry with an empty caption ends the list. A new part has to go before it, with the
        // array size raised to match.
        if (p.legenda[0] == '\0') {
            break;
        }
        dica += QStringLiteral("\n%1: %2")
                    .arg(QString::fromUtf8(p.legenda), dinheiro(valorDe(planilha_, p)));
    }
    // The margin uses the cost total in eCusto, not the sum of the parts listed above it.
    const double margem = preco - planilha_.ler("eCusto");
    dica += QStringLiteral("\nMargem: %1 (Lucro %2%)")
                .arg(dinheiro(margem), texto(planilha_.c("eLucro").texto));
    for (const auto& [legenda, campo] : kCreditos) {
        dica += QStringLiteral("\nCrédito de %1 da compra: %2")
                    .arg(QString::fromUtf8(legenda), dinheiro(planilha_.ler(campo)));
    }
    setToolTip(dica);
    // This only schedules the painting; paintEvent runs later and shows the fields as they are
    // then.
    update();
}

void QuadroPreco::paintEvent(QPaintEvent*) {
    QPainter g(this);
    const double preco = planilha_.ler("VlCalculado1");
    const double custo = planilha_.ler("eCusto");
    double creditos = 0;
    for (const auto& c : kCreditos) {
        creditos += planilha_.ler(c.second);
    }
    // The larger of price and cost fills the whole width, and 0.01 prevents a division by zero on
    // an empty worksheet. Price 100 and cost 80 on 200 pixels give 160 for the cost and 40 for the
    // margin. With price 100 and cost 125 on 250 pixels, the price ends at 200 and the last 50 are
    // loss.
    const double escala = std::max({preco, custo, 0.01});
    const int largura = width() - 2;
    const auto px = [&](double v) { return static_cast<int>(v / escala * largura); };
    // Ten pixels of height are held back for the credits. At height 30 the bar covers rows 1 to 20
    // and the strip rows 23 to 27.
    const QRect barra(1, 1, largura, height() - 10);

    g.fillRect(barra, QColor(245, 245, 245));
    int x = barra.left();
    for (const Parte& p : kPartes) {
        if (p.legenda[0] == '\0') {
            break;
        }
        // A negative amount takes no width; otherwise x would move back over the part before it.
        const int w = px(std::max(0.0, valorDe(planilha_, p)));
        g.fillRect(QRect(x, barra.top(), w, barra.height()), p.cor);
        x += w;
    }
    const int fimPreco = barra.left() + px(std::max(0.0, preco));
    if (custo <= preco) {
        // Starts at x, where the parts really ended. Each width is cut to whole pixels, so
        // starting from the scaled cost could leave a gap.
        g.fillRect(QRect(x, barra.top(), fimPreco - x, barra.height()), kMargem);
    } else {
        // The cost past the price: what the negative margin eats.
        g.fillRect(QRect(fimPreco, barra.top(), x - fimPreco, barra.height()),
                   QBrush(kPrejuizo, Qt::BDiagPattern));
        g.setPen(QPen(kPrejuizo, 2));
        g.drawLine(fimPreco, 0, fimPreco, height());
    }
    // The purchase's credits, below the bar.
    g.fillRect(QRect(barra.left(), barra.bottom() + 3, px(std::max(0.0, creditos)), 5), kCredito);
    g.setPen(QColor(160, 160, 160));
    // drawRect paints one pixel beyond the rectangle's width and height, hence the -1. The frame
    // comes last so that the fills do not cover it.
    g.drawRect(barra.adjusted(0, 0, -1, -1));
}

}  // namespace zmv::ui
