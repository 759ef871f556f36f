#pragma once
// The few JSON pieces worksheet-script prints: strings escaped as JSON wants
// them, and one object per line.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "forms/formulario.h"

namespace zmv::script {

// A JSON string of the text; whatever bytes it holds, the result is valid
// UTF-8 (see base::utf8Saneado) with every control character escaped.
std::string jsonTexto(std::string_view texto);

// An object built field by field, in the order given.
class ObjetoJson {
  public:
    ObjetoJson& texto(std::string_view chave, std::string_view valor);
    ObjetoJson& logico(std::string_view chave, bool valor);
    ObjetoJson& lista(std::string_view chave, const std::vector<std::string>& valores);
    // A value that is already JSON.
    ObjetoJson& bruto(std::string_view chave, std::string_view json);
    std::string str() const { return "{" + corpo_ + "}"; }

  private:
    void chave(std::string_view c);
    std::string corpo_;
};

// {"control":…,"text":…,"enabled":…,"locked":…,"visible":…,"color":…} with
// "checked" for check boxes and radio buttons and "items" for lists, after
// what `antes` already holds.
std::string jsonControle(const forms::Formulario& f, const forms::Controle& c,
                         ObjetoJson antes = {});

}  // namespace zmv::script
