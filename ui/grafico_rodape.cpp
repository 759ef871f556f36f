/*
 * Draws one group of bars per price table, with one bar per period in each group. The constructor
 * maps control names to bar positions and fills the bars with zeros; from then on celulaMudou
 * looks up a name, replaces that one bar and has the axis rescaled. The bar sets are the only
 * store of the values, and ajustarEixo reads them back from there. Qt's parent chain owns the
 * chart objects, so the raw pointers kept here stay valid as long as the widget.
 */
#include "ui/grafico_rodape.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

#include "base/numbers.h"
#include "regras/rodape.h"
#include "worksheet/area_rodape.h"

namespace zmv::ui {

GraficoRodape::GraficoRodape(const std::function<std::string(std::string_view)>& nome, QWidget* pai)
    : QWidget(pai) {
    for (std::size_t p = 0; p < regras::kPeriodos; ++p) {
        for (std::size_t t = 0; t < regras::kFaixas; ++t) {
            // The position is fixed here once: a cell with period 1 and table 2 later changes the
            // third bar of the "90 dias" set, the one over "60".
            celulas_.emplace(nome(worksheet::kGradeRodape[p].quantidades[t]),
                             std::pair{static_cast<int>(p), static_cast<int>(t)});
        }
    }
    auto* serie = new QBarSeries;
    const std::array<QString, 3> periodos = {QStringLiteral("30 dias"), QStringLiteral("90 dias"),
                                             QStringLiteral("366 dias")};
    const std::array<QColor, 3> cores = {QColor(0, 102, 153), QColor(102, 153, 204),
                                         QColor(190, 210, 230)};
    for (std::size_t i = 0; i < series_.size(); ++i) {
        series_[i] = new QBarSet(periodos[i]);
        series_[i]->setColor(cores[i]);
        series_[i]->setBorderColor(cores[i]);
        // replace() only changes a value that is already there, so each set needs its zeros before
        // the first cell arrives.
        for (std::size_t t = 0; t < regras::kFaixas; ++t) {
            *series_[i] << 0;
        }
        serie->append(series_[i]);
    }
    auto* grafico = new QChart;
    grafico->addSeries(serie);
    grafico->setMargins(QMargins(0, 0, 0, 0));
    grafico->setBackgroundRoundness(0);
    grafico->legend()->setAlignment(Qt::AlignTop);
    QFont pequena = font();
    pequena.setPointSize(7);
    grafico->legend()->setFont(pequena);
    auto* tabelas = new QBarCategoryAxis;
    tabelas->append({QStringLiteral("Normal"), QStringLiteral("50"), QStringLiteral("60"),
                     QStringLiteral("70"), QStringLiteral("80")});
    tabelas->setLabelsFont(pequena);
    eixo_ = new QValueAxis;
    eixo_->setLabelFormat(QStringLiteral("%d"));
    eixo_->setLabelsFont(pequena);
    eixo_->setTickCount(3);
    // The axes must belong to the chart before the series can be attached to them; an unattached
    // series would not follow the range set in ajustarEixo.
    grafico->addAxis(tabelas, Qt::AlignBottom);
    grafico->addAxis(eixo_, Qt::AlignLeft);
    serie->attachAxis(tabelas);
    serie->attachAxis(eixo_);
    ajustarEixo();

    auto* vista = new QChartView(grafico);
    vista->setRenderHint(QPainter::Antialiasing);
    vista->setToolTip(QStringLiteral("Quantidades vendidas por tabela"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(vista);
    setFixedSize(230, 124);
}

bool GraficoRodape::celulaMudou(std::string_view nome, std::string_view texto) {
    const auto it = celulas_.find(nome);
    // The view may pass any control's name. An unknown one leaves the chart untouched.
    if (it == celulas_.end()) {
        return false;
    }
    const auto [periodo, tabela] = it->second;
    series_[static_cast<std::size_t>(periodo)]->replace(tabela, base::TextoParaNumero(texto));
    ajustarEixo();
    return true;
}

// A highest bar of 7 gives 2 * ceil(3.5) = 8 and ticks 0, 4, 8. With all bars at zero the floor of
// 2 gives 0, 1, 2 and keeps the range from collapsing. Negative values do not extend the axis,
// which starts at 0.
void GraficoRodape::ajustarEixo() {
    double maior = 0;
    for (const QBarSet* s : series_) {
        for (int i = 0; i < static_cast<int>(s->count()); ++i) {
            maior = std::max(maior, s->at(i));
        }
    }
    // Three whole-number ticks: the top even, so the middle one is whole too.
    eixo_->setRange(0, std::max(2.0, 2 * std::ceil(maior / 2)));
}

}  // namespace zmv::ui
