#pragma once
// A small bar chart of the footer's quantities: the three periods by price
// table (Normal, 50 000 … 80 000). It draws what the grid's cells show and
// computes nothing: the view hands it each cell's text as the cell changes.
#include <QWidget>

#include <array>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>

class QBarSet;
class QValueAxis;

namespace zmv::ui {

class GraficoRodape final : public QWidget {
  public:
    // `nome` gives the control name of a grid cell (the main footer's, or a
    // store block's copy).
    explicit GraficoRodape(const std::function<std::string(std::string_view)>& nome,
                           QWidget* pai = nullptr);

    // False when the control is none of the chart's cells.
    bool celulaMudou(std::string_view nome, std::string_view texto);

  private:
    void ajustarEixo();

    std::array<QBarSet*, 3> series_{};
    QValueAxis* eixo_ = nullptr;
    // Cell name → (period, table).
    std::map<std::string, std::pair<int, int>, std::less<>> celulas_;
};

}  // namespace zmv::ui
