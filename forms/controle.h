#pragma once
// A control of a form: what the behaviour reads and writes, nothing about how
// it looks. Views (Qt, headless) mirror these properties and forward input.
#include <string>
#include <vector>

namespace zmv::forms {

enum class Tipo {
    Texto,   // free text entry
    Numero,  // numeric entry with fixed decimals
    Data,    // date entry "dd/mm/yyyy"
    Rotulo,  // label
    Botao,   // push button
    Caixa,   // check box
    Opcao,   // radio button
    Lista,   // drop-down list that accepts only its items
    Grupo,   // group box or panel
    Progresso,
    Grade,  // a grid of rows (the form is a forms::Grade)
};

enum class Cor { Preto, Vermelho, Azul, Branco };

const char* nomeDaCor(Cor cor);

struct Controle {
    std::string nome;
    Tipo tipo = Tipo::Texto;
    // Numeric fields: decimals shown and rounded to, and thousands points.
    int casas = 0;
    bool milhar = false;

    std::string texto;  // a field's text, a label's or button's caption
    std::string dica;   // hint
    bool habilitado = true;
    bool travado = false;  // read-only, grey, out of the tab order
    bool visivel = true;
    bool marcado = false;  // check boxes and radio buttons
    std::vector<std::string> itens;
    int selecionado = -1;  // lists: index of the selected item
    Cor cor = Cor::Preto;

    // Tab order position; negative: not a tab stop at all.
    int ordemTab = -1;
    // Nested groups: the name of the container (empty for the form).
    std::string pai;
    // Labels: the control whose caption the label is (the field it stands
    // beside); whoever names the caption names that control. Empty for a
    // label that stands for itself.
    std::string rotulado;
    // Right-to-left reading (the code field shows its text right-aligned).
    bool direitaParaEsquerda = false;
    // Progress bars.
    int posicao = 0;
    int maximo = 100;

    // After the focus arrives or a "select all", the next typed key
    // replaces the whole text.
    bool textoSelecionado = false;

    // A button that answers while an operation runs (the stop button of a
    // long run): it takes a click then, and never the focus, so the
    // operation's own focus moves stay as they were.
    bool atendeOcupado = false;

    bool editavel() const;
    bool aceitaFoco() const;
};

}  // namespace zmv::forms
