/*
 * Keeps Qt widgets as a mirror of a form model that owns text, focus, ticks and choices.
 * construir() makes one widget per control, has montar() place them, copies the model's state over
 * and then starts observing. From there eventFilter() takes keys and mouse clicks before the
 * widgets act on them and hands them to the form. What the form changes comes back through
 * controleMudou() and focoMudou(), and depoisDaEntrada() repeats focus and state after input, so a
 * refused entry leaves no trace. movendoFoco_ marks focus changes made by the view itself.
 */
#include "ui/vista_formulario.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <optional>
#include <stdexcept>
#include <vector>

namespace zmv::ui {

using forms::Controle;
using forms::Tecla;
using forms::Tipo;

// The length is passed along because a string_view need not end in a null character.
QString texto(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string utf8(const QString& texto) {
    return texto.toStdString();
}

namespace {

QColor corDe(forms::Cor cor) {
    switch (cor) {
        case forms::Cor::Vermelho:
            return {255, 0, 0};
        case forms::Cor::Azul:
            return {0, 0, 255};
        case forms::Cor::Branco:
            return {255, 255, 255};
        // Black shares the final return, which also gives the function a result for a value
        // outside the enumeration.
        case forms::Cor::Preto:
            break;
    }
    return {0, 0, 0};
}

// The keys the form model knows by name.
std::optional<Tecla::Codigo> codigoDe(const QKeyEvent& k) {
    using C = Tecla::Codigo;
    // Keys on the numeric keypad carry KeypadModifier; it is masked out so that they count as
    // unmodified.
    const auto mods = k.modifiers() & ~Qt::KeypadModifier;
    const bool ctrlOuAlt = (mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0;
    switch (k.key()) {
        case Qt::Key_Tab:
            if (ctrlOuAlt) {
                return std::nullopt;
            }
            return (mods & Qt::ShiftModifier) != 0 ? C::ShiftTab : C::Tab;
        // Qt turns Shift+Tab into Key_Backtab, so Shift need not be tested here.
        case Qt::Key_Backtab:
            return ctrlOuAlt ? std::nullopt : std::optional(C::ShiftTab);
        // From here to F6 the modifiers are not looked at: Ctrl+Enter, for instance, also reaches
        // the form as Enter.
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return C::Enter;
        case Qt::Key_Escape:
            return C::Esc;
        case Qt::Key_Backspace:
            return C::Backspace;
        case Qt::Key_F5:
            return C::F5;
        case Qt::Key_F6:
            return C::F6;
        case Qt::Key_Up:
            return ctrlOuAlt ? std::nullopt : std::optional(C::Cima);
        case Qt::Key_Down:
            return ctrlOuAlt ? std::nullopt : std::optional(C::Baixo);
        default:
            return std::nullopt;
    }
}

// True for a key press that yields printable text. Shift is allowed, since it is part of typing
// capitals, but Ctrl, Alt and Meta are not, nor is text holding a control character such as the
// one Tab produces.
bool ehTexto(const QKeyEvent& k) {
    const auto mods = k.modifiers() & ~Qt::KeypadModifier;
    if ((mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0) {
        return false;
    }
    const QString t = k.text();
    if (t.isEmpty()) {
        return false;
    }
    for (const QChar ch : t) {
        if (ch.category() == QChar::Other_Control) {
            return false;
        }
    }
    return true;
}

bool ehClicavel(Tipo t) {
    return t == Tipo::Botao || t == Tipo::Caixa || t == Tipo::Opcao;
}

// Button captions show '&' as it is: a mnemonic would click the button
// behind the form's back.
QString legendaDeBotao(const std::string& s) {
    // Qt draws "&&" as a single ampersand, so "A & B" is stored as "A && B" and reads as "A & B".
    return texto(s).replace(QLatin1Char('&'), QLatin1String("&&"));
}

}  // namespace

// Only names the view. The derived class has to call construir() from its own constructor, when
// its montar() can be reached.
VistaFormulario::VistaFormulario(forms::Formulario& form, QWidget* pai)
    : QWidget(pai), form_(form) {
    setObjectName(texto(form.nome()));
}

VistaFormulario::~VistaFormulario() {
    // Observation ends first, so the form does not notify a view that is being destroyed. fechar()
    // then covers a view that is destroyed without having been closed.
    form_.deixarDeObservar(this);
    fechar();
}

QWidget* VistaFormulario::widget(std::string_view nome) const {
    auto it = widgets_.find(nome);
    if (it == widgets_.end()) {
        // An unknown name is a programming error, so it throws; callers can use the result without
        // a null check.
        throw std::out_of_range("controle sem widget: " + std::string(nome));
    }
    return it->second;
}

// The widget is returned without a parent; placing it in a layout or container in montar() is what
// gives it an owner.
QWidget* VistaFormulario::criarWidget(const Controle& c) {
    switch (c.tipo) {
        case Tipo::Texto:
        case Tipo::Numero:
        case Tipo::Data: {
            auto* e = new QLineEdit;
            // Editing happens in the model only: no menu, no drops, no
            // input method composing text behind its back.
            e->setContextMenuPolicy(Qt::NoContextMenu);
            e->setAcceptDrops(false);
            e->setDragEnabled(false);
            e->setAttribute(Qt::WA_InputMethodEnabled, false);
            return e;
        }
        case Tipo::Rotulo: {
            auto* l = new QLabel;
            l->setTextFormat(Qt::PlainText);
            return l;
        }
        case Tipo::Botao: {
            auto* b = new QPushButton;
            // In a QDialog an auto-default button would be pressed by Enter, while Enter here
            // belongs to the form.
            b->setAutoDefault(false);
            return b;
        }
        case Tipo::Caixa:
            return new QCheckBox;
        case Tipo::Opcao: {
            auto* r = new QRadioButton;
            r->setAutoExclusive(false);  // the model ticks and unticks
            return r;
        }
        case Tipo::Lista: {
            auto* l = new QComboBox;
            l->setEditable(false);
            return l;
        }
        case Tipo::Grupo:
            return new QGroupBox;
        case Tipo::Progresso:
            return new QProgressBar;
        case Tipo::Grade:
            break;  // the form's view gives it its grid
    }
    return new QWidget;
}

void VistaFormulario::construir() {
    for (const auto& c : form_.controles()) {
        QWidget* w = criarWidget(*c);
        w->setObjectName(texto(c->nome));
        if (c->aceitaFoco()) {
            w->setFocusPolicy(Qt::StrongFocus);
        }
        widgets_.emplace(c->nome, w);
        controleDe_[w] = c.get();
        w->installEventFilter(this);
        if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) {
            // A scroll area gets its mouse events on the viewport, so the viewport is mapped to
            // the same control as the area.
            controleDe_[area->viewport()] = c.get();
            area->viewport()->installEventFilter(this);
        }
        if (auto* lista = qobject_cast<QComboBox*>(w)) {
            // A pick in the open list is the person's choice.
            const Controle* controle = c.get();
            // activated is emitted for a choice made by the user and not for setCurrentIndex(), so
            // mirroring the model does not come back as input.
            QObject::connect(lista, &QComboBox::activated, this, [this, controle, lista](int i) {
                form_.usuarioEscolhe(controle->nome, utf8(lista->itemText(i)));
                depoisDaEntrada(*controle);
            });
        }
    }
    montar();
    for (const auto& c : form_.controles()) {
        QWidget* w = widget(c->nome);
        // A widget that montar() forgot would have no owner and would appear as a window of its
        // own, so construction stops here.
        if (w->parentWidget() == nullptr || !isAncestorOf(w)) {
            throw std::logic_error("controle sem lugar na tela: " + c->nome);
        }
        // Containers must match the model's: hiding or disabling a container widget also affects
        // what lies inside it.
        if (!c->pai.empty() && !widget(c->pai)->isAncestorOf(w)) {
            throw std::logic_error("controle fora do seu contêiner na tela: " + c->nome);
        }
    }
    // State is copied after placement because setVisible(true) on a widget without a parent would
    // open it as a separate window.
    for (const auto& c : form_.controles()) {
        espelhar(*c, widget(c->nome));
    }
    form_.observar(this);
    if (qGuiApp != nullptr) {
        QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
                         [this](Qt::ApplicationState estado) {
                             if (!isVisible()) {
                                 return;
                             }
                             if (estado != Qt::ApplicationActive) {
                                 // Remembers that the program lost the foreground while this view
                                 // was visible. The next activation clears the mark and runs
                                 // aoAtivar_ once; an activation without a previous departure runs
                                 // nothing.
                                 saiuDoPrograma_ = true;
                             } else if (saiuDoPrograma_) {
                                 saiuDoPrograma_ = false;
                                 if (aoAtivar_) {
                                     aoAtivar_();
                                 }
                             }
                         });
    }
}

// ---- model to screen ---------------------------------------------------------

void VistaFormulario::ampulhetaMudou(bool ampulheta) {
    if (ampulheta) {
        setCursor(Qt::WaitCursor);
    } else {
        unsetCursor();
    }
}

void VistaFormulario::controleMudou(const Controle& c) {
    // Uses find() instead of widget(), so a change to a control that has no widget is ignored
    // rather than thrown.
    auto it = widgets_.find(c.nome);
    if (it != widgets_.end()) {
        espelhar(c, it->second);
    }
}

void VistaFormulario::focoMudou(const Controle* novo) {
    if (novo == nullptr) {
        return;
    }
    QWidget* w = widget(novo->nome);
    if (w->isVisible() && w->isEnabled()) {
        // setFocus() sends FocusIn straight away; the flag tells eventFilter() that this change
        // comes from the model and needs no correction.
        movendoFoco_ = true;
        w->setFocus(Qt::OtherFocusReason);
        movendoFoco_ = false;
        focoNaTela(w);
    }
    // Done after the focus change so that the selection or caret the model wants is the last thing
    // applied.
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        espelharCampo(*novo, e);
    }
}

void VistaFormulario::espelharCampo(const Controle& c, QLineEdit* e) {
    const QString t = texto(c.texto);
    // setText() moves the caret and drops the selection, so it is skipped when the text is already
    // right.
    if (e->text() != t) {
        e->setText(t);
    }
    e->setReadOnly(c.travado);
    const bool aDireita = c.direitaParaEsquerda || c.tipo == Tipo::Numero;
    e->setAlignment((aDireita ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    QPalette p = e->palette();
    const QColor fundo =
        c.travado ? QColor(kCinzaTravado, kCinzaTravado, kCinzaTravado) : QColor(Qt::white);
    p.setColor(QPalette::Base, fundo);
    e->setPalette(p);
    // The field with the focus has either its whole text selected or the caret at the end, with no
    // state in between. Other fields keep whatever selection they show.
    if (form_.foco() == &c) {
        if (c.textoSelecionado) {
            e->selectAll();
        } else {
            e->deselect();
            e->end(false);
        }
    }
}

void VistaFormulario::espelhar(const Controle& c, QWidget* w) {
    // Signals from the widget stay blocked until the function returns, so changing text, ticks or
    // list items here cannot be taken for user input.
    const QSignalBlocker bloqueio(w);
    w->setEnabled(c.habilitado);
    w->setVisible(c.visivel);
    w->setToolTip(texto(c.dica));

    QPalette p = w->palette();
    const QColor cor = corDe(c.cor);
    // The Disabled group is left alone, so a disabled control keeps the style's own text colours.
    for (const auto grupo : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(grupo, QPalette::WindowText, cor);
        p.setColor(grupo, QPalette::Text, cor);
        p.setColor(grupo, QPalette::ButtonText, cor);
    }
    w->setPalette(p);

    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        espelharCampo(c, e);
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
        l->setText(texto(c.texto));
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        b->setText(legendaDeBotao(c.texto));
        // Push buttons, check boxes and radio buttons share this branch; marcado applies to those
        // that can be checked.
        if (b->isCheckable()) {
            b->setChecked(c.marcado);
        }
    } else if (auto* lista = qobject_cast<QComboBox*>(w)) {
        QStringList itens;
        for (const std::string& item : c.itens) {
            itens << texto(item);
        }
        QStringList atuais;
        for (int i = 0; i < lista->count(); ++i) {
            atuais << lista->itemText(i);
        }
        // The list is rebuilt only when its items differ, because clear() would disturb a list
        // that is already right.
        if (atuais != itens) {
            lista->clear();
            lista->addItems(itens);
        }
        // An index of -1 leaves the combo box with nothing selected.
        lista->setCurrentIndex(c.selecionado);
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
        g->setTitle(texto(c.texto));
    } else if (auto* barra = qobject_cast<QProgressBar*>(w)) {
        // The range goes first because QProgressBar ignores a value outside it: 3 of 10 needs the
        // maximum of 10 in place before 3 is set.
        barra->setRange(0, c.maximo);
        barra->setValue(c.posicao);
    }
    espelhou(c, w);
}

void VistaFormulario::sincronizarFoco() {
    const Controle* f = form_.foco();
    if (f == nullptr) {
        return;
    }
    QWidget* w = widget(f->nome);
    // Both tests are needed: a widget can be its window's focus widget while the window is
    // inactive and hasFocus() is false.
    if (w->window()->focusWidget() == w && w->hasFocus()) {
        return;
    }
    // A hidden or disabled control keeps the model's focus; the screen
    // cannot show it.
    if (!w->isVisible() || !w->isEnabled()) {
        return;
    }
    movendoFoco_ = true;
    w->setFocus(Qt::OtherFocusReason);
    movendoFoco_ = false;
    focoNaTela(w);
}

// What the model refused leaves the widget as the model has it.
void VistaFormulario::depoisDaEntrada(const Controle& c) {
    sincronizarFoco();
    espelhar(c, widget(c.nome));
}

// ---- screen to model ---------------------------------------------------------

void VistaFormulario::digitar(const QString& t) {
    // Splitting by code point keeps a character stored as a surrogate pair together as one key.
    for (const char32_t ponto : t.toUcs4()) {
        // Control characters are dropped, so a pasted "12", line break, "3" is typed as 1, 2, 3.
        if (ponto < 0x20 || ponto == 0x7F) {
            continue;
        }
        const QString um = QString::fromUcs4(&ponto, 1);
        // The first character the form refuses ends the entry and the rest is discarded.
        if (!form_.usuarioTecla(Tecla::letra(utf8(um)))) {
            break;
        }
    }
}

void VistaFormulario::escolherVizinho(const Controle& lista, int passo) {
    if (lista.itens.empty()) {
        return;
    }
    const int ultimo = static_cast<int>(lista.itens.size()) - 1;
    const int atual = lista.selecionado;
    // With nothing selected, either direction starts at the first item. Otherwise the step stops
    // at the ends: with three items, going down from index 2 gives 3, which is cut back to 2, and
    // the form is not called.
    int novo = atual < 0 ? 0 : atual + passo;
    novo = novo < 0 ? 0 : (novo > ultimo ? ultimo : novo);
    if (novo != atual) {
        form_.usuarioEscolhe(lista.nome, lista.itens[static_cast<std::size_t>(novo)]);
    }
}

// Arrow keys walk a group of radio buttons, ticking as they go (and
// wrapping around), as the platform's radio groups do.
void VistaFormulario::acionarVizinha(const Controle& opcao, int passo) {
    std::vector<const Controle*> grupo;
    for (const auto& c : form_.controles()) {
        // A group is the set of radio buttons with the same pai; those disabled or not actually
        // visible are passed over.
        if (c->tipo == Tipo::Opcao && c->pai == opcao.pai && c->habilitado &&
            form_.visivelDeFato(*c)) {
            grupo.push_back(c.get());
        }
    }
    const auto n = static_cast<int>(grupo.size());
    for (int i = 0; i < n; ++i) {
        if (grupo[static_cast<std::size_t>(i)] == &opcao) {
            // The extra + n keeps the result from being negative: with three options, going back
            // from i = 0 gives (-1 % 3 + 3) % 3 = 2, the last one.
            const int proxima = ((i + passo) % n + n) % n;
            form_.usuarioAciona(grupo[static_cast<std::size_t>(proxima)]->nome);
            return;
        }
    }
}

// Returns true when the key is used up and false when the widget should handle it. The order
// matters: copy and paste, then the special keys of lists, radio buttons and clickable controls,
// come before the general key handling.
bool VistaFormulario::tecla(const Controle& c, QKeyEvent* k) {
    // Copying changes nothing: the one thing a field may do by itself.
    if (k->matches(QKeySequence::Copy)) {
        return false;
    }
    // Pasted text goes through digitar() as if typed, so the form's key handling applies to each
    // character.
    if (k->matches(QKeySequence::Paste) && c.editavel()) {
        digitar(QGuiApplication::clipboard()->text());
        depoisDaEntrada(c);
        return true;
    }
    const auto mods = k->modifiers() & ~Qt::KeypadModifier;
    const bool semModificador = mods == Qt::NoModifier;
    if (c.tipo == Tipo::Lista) {
        const bool abrir =
            k->key() == Qt::Key_F4 ||
            ((k->key() == Qt::Key_Down || k->key() == Qt::Key_Up) && (mods & Qt::AltModifier) != 0);
        if (abrir) {
            // The list opens; what is picked there comes back as a choice.
            return form_.ocupado() || form_.foco() != &c;
        }
        if (semModificador && (k->key() == Qt::Key_Down || k->key() == Qt::Key_Up)) {
            escolherVizinho(c, k->key() == Qt::Key_Down ? 1 : -1);
            depoisDaEntrada(c);
            return true;
        }
    }
    if (c.tipo == Tipo::Opcao && semModificador) {
        switch (k->key()) {
            case Qt::Key_Down:
            case Qt::Key_Right:
                acionarVizinha(c, 1);
                depoisDaEntrada(c);
                return true;
            case Qt::Key_Up:
            case Qt::Key_Left:
                acionarVizinha(c, -1);
                depoisDaEntrada(c);
                return true;
            default:
                break;
        }
    }
    if (ehClicavel(c.tipo) && k->key() == Qt::Key_Space && semModificador) {
        // The key reaches the form's key handling, then clicks what has
        // the focus, as Space does on a button.
        const Controle* antes = form_.foco();
        // Handling the key may move the focus, so the click follows only if the form accepted the
        // key and the focus is still on the same clickable control. The click goes to the model's
        // focus, which may differ from the widget that got the key.
        if (form_.usuarioTecla(Tecla::letra(" ")) && antes != nullptr && form_.foco() == antes &&
            ehClicavel(antes->tipo)) {
            form_.usuarioAciona(antes->nome);
        }
        depoisDaEntrada(c);
        return true;
    }
    if (const auto codigo = codigoDe(*k)) {
        form_.usuarioTecla(Tecla::de(*codigo));
    } else if (ehTexto(*k)) {
        digitar(k->text());
    } else if ((mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0 &&
               !c.editavel()) {
        return false;  // shortcuts of the window around the form
    }
    depoisDaEntrada(c);
    return true;
}

bool VistaFormulario::eventFilter(QObject* objeto, QEvent* evento) {
    auto it = controleDe_.find(objeto);
    // Objects that stand for no control get the default treatment.
    if (it == controleDe_.end()) {
        return QWidget::eventFilter(objeto, evento);
    }
    const Controle& c = *it->second;
    switch (evento->type()) {
        case QEvent::ShortcutOverride: {
            // Keys the form handles are not taken by shortcuts around it.
            auto* k = static_cast<QKeyEvent*>(evento);
            // Accepting the override makes Qt deliver the key as an ordinary KeyPress, which then
            // arrives in tecla().
            if (codigoDe(*k).has_value() || ehTexto(*k)) {
                k->accept();
                return true;
            }
            return false;
        }
        case QEvent::KeyPress:
            return tecla(c, static_cast<QKeyEvent*>(evento));
        case QEvent::KeyRelease:
            return c.tipo != Tipo::Lista;
        case QEvent::FocusIn: {
            if (movendoFoco_ || form_.foco() == &c) {
                return false;
            }
            // The screen moved the focus by itself (a window came back, a
            // focused widget went away): the model's focus stands. A form
            // without any focus yet takes this one.
            if (form_.foco() == nullptr) {
                form_.usuarioFoca(c.nome);
            }
            // Postponed to the next turn of the event loop, because Qt is still in the middle of
            // its own focus change here.
            QTimer::singleShot(0, this, [this] { sincronizarFoco(); });
            return false;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            auto* m = static_cast<QMouseEvent*>(evento);
            if (m->button() != Qt::LeftButton) {
                return true;
            }
            // Remembered so that the release can tell whether press and release belong to the same
            // control.
            apertado_ = objeto;
            if (c.tipo == Tipo::Lista) {
                // A list opens on the press, once the model gave it the focus.
                form_.usuarioFoca(c.nome);
                sincronizarFoco();
                return form_.foco() != &c || !c.habilitado;
            }
            // The click, focus included, goes to the model as one when the
            // button comes up over the same control.
            return true;
        }
        case QEvent::MouseButtonRelease: {
            auto* m = static_cast<QMouseEvent*>(evento);
            if (m->button() != Qt::LeftButton) {
                return true;
            }
            auto* w = static_cast<QWidget*>(objeto);
            // For a button 80 by 20, letting go at (90, 10) is outside its rect and does not count
            // as a click.
            const bool clique = apertado_ == objeto && w->rect().contains(m->position().toPoint());
            apertado_ = nullptr;
            if (c.tipo == Tipo::Lista) {
                return false;
            }
            if (clique) {
                form_.usuarioClica(c.nome);
            }
            depoisDaEntrada(c);
            return true;
        }
        case QEvent::Wheel:
            // Turning the wheel over a combo box would change its item without going through the
            // form, so it is used up here.
            return c.tipo == Tipo::Lista;
        default:
            return QWidget::eventFilter(objeto, evento);
    }
}

void VistaFormulario::showEvent(QShowEvent* evento) {
    QWidget::showEvent(evento);
    // A spontaneous event comes from the window system, for instance when a minimised window is
    // restored; it must not run the activation again.
    if (evento->spontaneous()) {
        return;
    }
    sincronizarFoco();
    // The activation runs once the window is on screen.
    QTimer::singleShot(0, this, [this] {
        sincronizarFoco();
        // The view may have been hidden again before the timer fires.
        if (aoAtivar_ && isVisible()) {
            aoAtivar_();
        }
    });
}

void VistaFormulario::closeEvent(QCloseEvent* evento) {
    fechar();
    QWidget::closeEvent(evento);
}

void VistaFormulario::fechar() {
    if (fechado_) {
        return;
    }
    // Set before the callback, so if aoFechar_ closes the view again, the second call returns at
    // once.
    fechado_ = true;
    if (aoFechar_) {
        aoFechar_();
    }
}

}  // namespace zmv::ui
