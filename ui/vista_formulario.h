#pragma once
// The Qt face of a form model. One widget per control, named as the control
// (QObject::objectName), mirroring its properties; every user input on those
// widgets goes to the model's usuario...() entry points before the widget
// could act on it, and the widget only shows what the model then holds. The
// view decides nothing: no key, click or selection changes a widget by
// itself.
//
// A form's view is a subclass that places the widgets (montar()); the base
// checks that every control got a place, inside its container's widget when
// it has one, so that hiding a container in the model hides its controls
// on screen too.
#include <QWidget>

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

#include "forms/formulario.h"

class QLineEdit;
class QKeyEvent;

namespace zmv::ui {

class VistaFormulario : public QWidget, private forms::Observador {
  public:
    ~VistaFormulario() override;
    VistaFormulario(const VistaFormulario&) = delete;
    VistaFormulario& operator=(const VistaFormulario&) = delete;

    forms::Formulario& formulario() { return form_; }
    // The widget of a control; throws std::out_of_range for an unknown name.
    QWidget* widget(std::string_view nome) const;

    // Runs when the view is shown and whenever the person comes back to the
    // program from another one: the form's activation.
    void definirAoAtivar(std::function<void()> f) { aoAtivar_ = std::move(f); }
    // Runs once, when the view closes or goes away: the form's closing.
    void definirAoFechar(std::function<void()> f) { aoFechar_ = std::move(f); }

  protected:
    VistaFormulario(forms::Formulario& form, QWidget* pai);

    // Builds the widgets, lets montar() place them, mirrors the model and
    // starts observing it. Subclasses call it at the end of their
    // constructor. Throws std::logic_error when a control has no place.
    void construir();
    // The widget for one control; the default maps each kind to its usual
    // Qt widget. A subclass may give a control another widget.
    virtual QWidget* criarWidget(const forms::Controle& c);
    // Places every widget (all of them are parentless until then).
    virtual void montar() = 0;
    // The widget that takes the focus just got it (scroll it into view...).
    virtual void focoNaTela(QWidget*) {}
    // A control's widget was just brought up to date (extra looks).
    virtual void espelhou(const forms::Controle&, QWidget*) {}

    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void showEvent(QShowEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;

  private:
    void controleMudou(const forms::Controle& c) override;
    void focoMudou(const forms::Controle* novo) override;
    void ampulhetaMudou(bool ampulheta) override;

    void espelhar(const forms::Controle& c, QWidget* w);
    void espelharCampo(const forms::Controle& c, QLineEdit* e);
    bool tecla(const forms::Controle& c, QKeyEvent* k);
    void escolherVizinho(const forms::Controle& lista, int passo);
    void acionarVizinha(const forms::Controle& opcao, int passo);
    void digitar(const QString& texto);
    // Brings the screen's focus back to the model's focused control.
    void sincronizarFoco();
    void depoisDaEntrada(const forms::Controle& c);
    void fechar();

    forms::Formulario& form_;
    std::map<std::string, QWidget*, std::less<>> widgets_;
    std::unordered_map<const QObject*, const forms::Controle*> controleDe_;
    const QObject* apertado_ = nullptr;  // where the mouse button went down
    bool movendoFoco_ = false;           // the view itself is moving the focus
    bool saiuDoPrograma_ = false;
    bool fechado_ = false;
    std::function<void()> aoAtivar_;
    std::function<void()> aoFechar_;
};

// Locked fields: read-only, grey.
inline constexpr int kCinzaTravado = 221;

QString texto(std::string_view utf8);
std::string utf8(const QString& texto);

}  // namespace zmv::ui
