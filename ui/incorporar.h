#pragma once
// Puts a window inside another one named by its native window id: the
// launcher hands over the id of the container the worksheet lives in.
#include <QWidget>

namespace zmv::ui {

enum class Incorporacao {
    NoPrograma,   // the id is a widget of this program: a child widget filling it
    Estrangeira,  // a window of somebody else: a native child window filling it
    Sozinha,      // no usable id: the window stays a window of its own
};

// `janela` must not have a parent yet. It follows the container's size and
// stays hidden until shown.
Incorporacao incorporar(QWidget* janela, WId pai);

}  // namespace zmv::ui
