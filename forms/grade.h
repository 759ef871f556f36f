#pragma once
// A form that shows a grid of rows besides its controls (the batch
// window's list): what a view or a script needs to show the rows and move
// the grid's cursor. The form decides which columns are visible.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zmv::forms {

class Grade {
  public:
    virtual ~Grade() = default;
    // The rows the grid shows (under the form's filter).
    virtual std::size_t linhasDaGrade() const = 0;
    // The visible columns of a row: field name and the text the grid shows.
    virtual std::vector<std::pair<std::string, std::string>> linhaDaGrade(
        std::size_t linha) const = 0;
    // The grid's cursor (0-based); false when there is no such row.
    virtual bool moverCursor(std::size_t linha) = 0;
    // The person types `texto` into the cell of a row (0-based) and a
    // visible field (by its name); false when the grid refuses it.
    virtual bool editarCelula(std::size_t linha, std::string_view campo,
                              const std::string& texto) = 0;
};

}  // namespace zmv::forms
