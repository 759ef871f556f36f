// The footer's bar chart: it shows the quantity cells as they change, and
// its scale fits the largest bar with whole-number ticks.
#include "ui/grafico_rodape.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QValueAxis>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "worksheet/area_rodape.h"

namespace zmv::ui {
namespace {

std::string mesmoNome(std::string_view n) {
    return std::string(n);
}

QValueAxis* eixoDe(GraficoRodape& g) {
    auto* vista = g.findChild<QChartView*>();
    const auto eixos = vista->chart()->axes(Qt::Vertical);
    return eixos.isEmpty() ? nullptr : qobject_cast<QValueAxis*>(eixos.front());
}

// The bars of one period, by their legend.
QBarSet* barra(GraficoRodape& g, const char* periodo) {
    for (QAbstractSeries* serie : g.findChild<QChartView*>()->chart()->series()) {
        if (auto* barras = qobject_cast<QBarSeries*>(serie)) {
            for (QBarSet* b : barras->barSets()) {
                if (b->label() == QString::fromUtf8(periodo)) {
                    return b;
                }
            }
        }
    }
    throw std::runtime_error(std::string("sem barras de ") + periodo);
}

TEST(GraficoRodape, TheBarsFollowTheQuantityCellsAndTheScaleFitsTheLargest) {
    GraficoRodape g(mesmoNome);
    QValueAxis* eixo = eixoDe(g);
    ASSERT_NE(eixo, nullptr);
    EXPECT_EQ(eixo->max(), 2);  // nothing sold yet: 0, 1, 2

    const auto& dias30 = worksheet::kGradeRodape[0].quantidades;
    const auto& dias366 = worksheet::kGradeRodape[2].quantidades;
    EXPECT_TRUE(g.celulaMudou(dias30[0], "28"));
    EXPECT_TRUE(g.celulaMudou(dias366[1], "1.285"));
    EXPECT_FALSE(g.celulaMudou("Label47", "25.218,13"));  // not a quantity cell

    EXPECT_EQ(barra(g, "30 dias")->at(0), 28);
    EXPECT_EQ(barra(g, "366 dias")->at(1), 1285);
    EXPECT_EQ(barra(g, "90 dias")->at(1), 0);
    EXPECT_EQ(eixo->max(), 1286);  // an even top keeps the middle tick whole
    EXPECT_TRUE(g.celulaMudou(dias366[1], "3"));
    EXPECT_EQ(eixo->max(), 28);
}

}  // namespace
}  // namespace zmv::ui
