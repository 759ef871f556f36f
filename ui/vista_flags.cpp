/*
 * Places the flag controls in a caption and field grid with the buttons below, and fits the dialog
 * window around them once it is shown.
 */
#include "ui/vista_flags.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLayout>
#include <QShowEvent>
#include <QVBoxLayout>

#include <string>

namespace zmv::ui {

VistaFlags::VistaFlags(forms::Formulario& flags, QWidget* janela) : VistaFormulario(flags, janela) {
    if (janela != nullptr) {
        // CustomizeWindowHint drops the default window decorations, leaving the title bar that is
        // asked for.
        janela->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    }
    // Called here because construir() calls the virtual montar(), which would not reach this class
    // from the base constructor.
    construir();
}

void VistaFlags::montar() {
    auto* raiz = new QVBoxLayout(this);
    auto* grade = new QGridLayout;
    int linha = 0;
    const auto par = [&](const char* legenda, const char* campo) {
        grade->addWidget(widget(legenda), linha, 0, Qt::AlignRight);
        grade->addWidget(widget(campo), linha, 1);
        ++linha;
    };
    for (int i = 1; i <= 6; ++i) {
        const std::string n = std::to_string(i);
        par(("lblFlag" + n).c_str(), ("eFlag" + n).c_str());
    }
    par("lblFlagAbc", "eFlagAbc");
    raiz->addLayout(grade);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(widget("btOk"));
    botoes->addWidget(widget("Button2"));
    raiz->addLayout(botoes);
}

// The frame keeps the size the controls ask for.
void VistaFlags::showEvent(QShowEvent* evento) {
    VistaFormulario::showEvent(evento);
    // Without a host window, window() is the view itself and there is no frame to fix.
    if (QWidget* janela = window(); janela != this && janela->layout() != nullptr) {
        janela->layout()->setSizeConstraint(QLayout::SetFixedSize);
    }
}

}  // namespace zmv::ui
