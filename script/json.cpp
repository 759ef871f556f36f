/*
 * Writes JSON by appending to a string, with no document tree behind it. ObjetoJson keeps only the
 * text between the braces: each field method calls chave for the comma and key, then appends its
 * value, and str() adds the braces. Keys and text values go through jsonTexto; bruto alone takes
 * its value as it is.
 */
#include "script/json.h"

#include <fmt/format.h>

#include "base/texto.h"

namespace zmv::script {

std::string jsonTexto(std::string_view bruto) {
    // JSON text is UTF-8: a byte that is not part of a well-formed sequence
    // (a Windows-1252 byte of a script, a cut character) shows as U+FFFD.
    const std::string texto = base::utf8Saneado(bruto);
    std::string out = "\"";
    for (const char ch : texto) {
        // Where char is signed, a byte such as 0xC3 of an accented letter would be negative, pass
        // the test below 0x20 and be escaped by mistake.
        const auto b = static_cast<unsigned char>(ch);
        switch (ch) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (b < 0x20) {
                    out += fmt::format("\\u{:04x}", b);
                } else {
                    out.push_back(ch);
                }
        }
    }
    out.push_back('"');
    return out;
}

void ObjetoJson::chave(std::string_view c) {
    // An empty body means this is the first field, which takes no comma. Repeated keys are not
    // detected.
    if (!corpo_.empty()) {
        corpo_.push_back(',');
    }
    corpo_ += jsonTexto(c);
    corpo_.push_back(':');
}

ObjetoJson& ObjetoJson::texto(std::string_view c, std::string_view valor) {
    chave(c);
    corpo_ += jsonTexto(valor);
    return *this;
}

ObjetoJson& ObjetoJson::logico(std::string_view c, bool valor) {
    chave(c);
    corpo_ += valor ? "true" : "false";
    return *this;
}

ObjetoJson& ObjetoJson::lista(std::string_view c, const std::vector<std::string>& valores) {
    chave(c);
    corpo_.push_back('[');
    for (std::size_t i = 0; i < valores.size(); ++i) {
        if (i > 0) {
            corpo_.push_back(',');
        }
        corpo_ += jsonTexto(valores[i]);
    }
    corpo_.push_back(']');
    return *this;
}

// Nothing is escaped or checked here: json must be one complete value, such as another object's
// str(), or the whole line stops being valid JSON.
ObjetoJson& ObjetoJson::bruto(std::string_view c, std::string_view json) {
    chave(c);
    corpo_ += json;
    return *this;
}

// antes is taken by value, so its fields come first and the caller's copy stays unchanged.
std::string jsonControle(const forms::Formulario& f, const forms::Controle& c, ObjetoJson antes) {
    ObjetoJson& o = antes;
    o.texto("control", c.nome)
        .texto("text", c.texto)
        .logico("enabled", c.habilitado)
        .logico("locked", c.travado)
        .logico("visible", f.visivelDeFato(c))
        .texto("color", forms::nomeDaCor(c.cor));
    if (c.tipo == forms::Tipo::Caixa || c.tipo == forms::Tipo::Opcao) {
        o.logico("checked", c.marcado);
    }
    if (c.tipo == forms::Tipo::Lista) {
        o.lista("items", c.itens);
    }
    return o.str();
}

}  // namespace zmv::script
