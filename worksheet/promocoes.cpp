// The promotion area: locking and unlocking the five tables, whether a
// variant is in one of them, the boxes that publish and remove a variant's
// Tabela row as the clerk ticks them, the code labels, and the quantity
// fields that store a variant's quantity steps.
//
// Every statement runs on the working connection, on the chosen store's
// database, in a short transaction of its own.
#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>

#include "base/numbers.h"
#include "db/error.h"
#include "schema/produtos.h"
#include "schema/promocoes.h"
#include "stores/diretorio.h"
#include "worksheet/TFormPrincipal.h"
#include "worksheet/areas.h"

namespace zmv::worksheet {
namespace {

// What the boxes write for each table: the promotion code of its Tabela
// rows and the end of the status text.
struct EscritaTabela {
    std::string_view caixa;
    std::string_view promocao;
    std::string_view sufixoStatus;
};

constexpr std::array<EscritaTabela, 5> kEscritas = {{
    {"cb50000", "50000", " da tabela 50.000"},
    {"cb60000", "60000", " da tabela 60 000"},
    {"cb70000", "70000", " da tabela 70 000"},
    {"cb80000", "80000", " da tabela 80 000"},
    {"cb90000", "90000", " da tabela 90 000"},
}};

constexpr std::string_view kValor80AbaixoDo50 =
    "O valor da 80.000 não pode ser inferior ao valor da 50.000";

const AreaTabela& k50000 = kAreaPromocoes[0];
const AreaTabela& k60000 = kAreaPromocoes[1];
const AreaTabela& k70000 = kAreaPromocoes[2];
const AreaTabela& k80000 = kAreaPromocoes[3];
const AreaTabela& k90000 = kAreaPromocoes[4];

const EscritaTabela& escritaDe(const AreaTabela& area) {
    const auto it = std::find_if(kEscritas.begin(), kEscritas.end(),
                                 [&](const EscritaTabela& e) { return e.caixa == area.caixa; });
    if (it == kEscritas.end()) {
        throw std::logic_error("tabela de promoção sem escrita: " + std::string(area.caixa));
    }
    return *it;
}

// The variant code a label shows, when it shows one: seven digits making a
// product code. "0000000", "0" and an empty label show none.
std::optional<std::int64_t> codigoPresente(std::string_view rotulo) {
    if (rotulo.size() != 7) {
        return std::nullopt;
    }
    const auto codigo = base::inteiroDoTexto(rotulo);
    if (!codigo || *codigo < 1000000) {
        return std::nullopt;
    }
    return codigo;
}

// A quantity field's whole number: its leading digits, 0 when there are
// none.
std::int64_t quantidade(std::string_view texto) {
    std::int64_t v = 0;
    for (const char ch : texto) {
        if (ch < '0' || ch > '9' || v > 99999999) {
            break;
        }
        v = v * 10 + (ch - '0');
    }
    return v;
}

// Where Enter goes from each quantity field: the first of the list that
// takes the focus.
struct MovimentoQuantidade {
    std::string_view campo;
    std::array<std::string_view, 4> destinos;
};

constexpr std::array<MovimentoQuantidade, 9> kMovimentos = {{
    {"eQde501", {"eQde502", "", "", ""}},
    {"eQde502", {"eQde503", "", "", ""}},
    {"eQde503", {"eQde60", "eQde701", "eQde80", "eData"}},
    {"eQde60", {"eQde701", "eQde80", "eData", ""}},
    {"eQde701", {"eQde702", "", "", ""}},
    {"eQde702", {"eQde703", "", "", ""}},
    {"eQde703", {"eQde704", "", "", ""}},
    {"eQde704", {"eQde80", "eData", "", ""}},
    {"eQde80", {"eData", "", "", ""}},
}};

}  // namespace

void TFormPrincipal::TravarPromocoes() {
    for (const AreaTabela& t : kAreaPromocoes) {
        // Unticked with its click action: with EscritaTabelasArmada off the
        // action writes nothing, with it on it removes the variant.
        marcar(t.caixa, false, false);
        clicar(t.caixa);
        habilitar(t.caixa, false);
        habilitar(t.rotuloCodigo, false);
    }
    for (const AreaTabela& t : kAreaPromocoes) {
        t.paraCadaCampo([this](std::string_view campo) { habilitar(campo, false); });
    }
}

void TFormPrincipal::LiberarPromocoes() {
    EscritaTabelasArmada = false;
    for (const AreaTabela& t : kAreaPromocoes) {
        habilitar(t.caixa, true);
        habilitar(t.rotuloCodigo, true);
    }
    for (const AreaTabela& t : kAreaPromocoes) {
        t.paraCadaCampo([this](std::string_view campo) { habilitar(campo, true); });
    }
}

bool TFormPrincipal::VarianteEmTabela(std::int64_t codigo) {
    return schema::produtos::varianteEmTabela(ambiente_.AIBZMV, codigo);
}

// ---- the boxes ----------------------------------------------------------------

void TFormPrincipal::ApertarCaixaTabela() {
    EscritaTabelasArmada = true;
}

void TFormPrincipal::ClicarTabela(const AreaTabela& t) {
    if (!EscritaTabelasArmada) {
        return;
    }
    Ocupado ocupado(*this);
    const bool marcada = c(t.caixa).marcado;
    // 2. The 80 000 table may not sell below the 50 000 one: the tick is
    // taken back, and unticking removes the row.
    if (&t == &k80000 && marcada &&
        base::arredondarMeioPar(ler("eVlr50"), 2) > base::arredondarMeioPar(ler("eVlr80"), 2)) {
        ambiente_.dialogos.erro(titulo(), kValor80AbaixoDo50);
        marcar(t.caixa, false);
        return;
    }
    const EscritaTabela& escrita = escritaDe(t);
    // 3.
    MostrarStatus("Gravando dados na loja " + LojaAtual() + std::string(escrita.sufixoStatus));
    const std::string rotulo = c(t.rotuloCodigo).texto;
    const auto codigo = codigoPresente(rotulo);
    if (marcada && codigo) {
        PublicarVariante(t, *codigo, escrita.promocao);
    } else {
        RemoverVariante(t, rotulo);
    }
    // 6.
    mostrar("Panel1", false);
}

// 4. The row comes from the variant's own Produtos row. When it cannot be
// written (the code already has a Tabela row under another promotion, a
// database error) the error goes on and the box stays ticked: unticking it
// then removes whatever row the code has, and the next tick publishes.
void TFormPrincipal::PublicarVariante(const AreaTabela& t, std::int64_t codigo,
                                      std::string_view promocao) {
    try {
        const auto variante = schema::promocoes::varianteParaTabela(ambiente_.AIBZMV, codigo);
        if (!variante) {
            // The family read showed a code that is gone since: nothing to
            // publish, and the box shows so.
            marcar(t.caixa, false, false);
            t.paraCadaCampo([this](std::string_view campo) { habilitar(campo, false); });
            return;
        }
        schema::promocoes::LinhaTabela linha;
        linha.codigo = db::Value{codigo};
        linha.promocao = std::string(promocao);
        linha.codRef = variante->value("Codigo_Referencia");
        for (std::size_t i = 0; i < 4; ++i) {
            const std::string n = std::to_string(i + 1);
            linha.quantidades[i] = variante->value("quant" + n);
            linha.valores[i] = variante->value("Vardin" + n);
        }
        schema::promocoes::inserirLinhaTabela(ambiente_.AIBZMV, linha);
    } catch (...) {
        mostrar("Panel1", false);
        throw;
    }
    t.paraCadaCampo([this](std::string_view campo) { habilitar(campo, true); });
    if (&t == &k50000) {
        habilitar(t.rotuloCodigo, true);
    }
}

// 5. A removal that fails (a label without a number, a database error) is
// dropped without a word: the row then simply stays.
void TFormPrincipal::RemoverVariante(const AreaTabela& t, std::string_view rotulo) {
    bool comA80000 = false;
    try {
        if (const auto codigo = base::inteiroDoTexto(rotulo)) {
            const auto codigo80 = codigoPresente(c(k80000.rotuloCodigo).texto);
            if (&t == &k60000 && codigo80) {
                schema::promocoes::removerDaTabela(ambiente_.AIBZMV, *codigo, *codigo80);
                comA80000 = true;
            } else {
                schema::promocoes::removerDaTabela(ambiente_.AIBZMV, *codigo);
            }
        }
    } catch (const db::Error&) {
        comA80000 = false;
    }
    if (comA80000) {
        // Its own click action runs when it was ticked.
        marcar(k80000.caixa, false);
    }
    t.paraCadaCampo([this](std::string_view campo) { habilitar(campo, false); });
}

void TFormPrincipal::ClicarTabela50000() {
    ClicarTabela(k50000);
}
void TFormPrincipal::ClicarTabela60000() {
    ClicarTabela(k60000);
}
void TFormPrincipal::ClicarTabela70000() {
    ClicarTabela(k70000);
}
void TFormPrincipal::ClicarTabela80000() {
    ClicarTabela(k80000);
}
void TFormPrincipal::ClicarTabela90000() {
    ClicarTabela(k90000);
}

// ---- the code labels ----------------------------------------------------------

void TFormPrincipal::ClicarCodigo(const AreaTabela& t) {
    definirTexto("eCodigo", c(t.rotuloCodigo).texto);
    focar("eCodigo");
}

void TFormPrincipal::ClicarCodigo50000() {
    ClicarCodigo(k50000);
}
void TFormPrincipal::ClicarCodigo60000() {
    ClicarCodigo(k60000);
}
void TFormPrincipal::ClicarCodigo70000() {
    ClicarCodigo(k70000);
}
void TFormPrincipal::ClicarCodigo80000() {
    ClicarCodigo(k80000);
}
void TFormPrincipal::ClicarCodigo90000() {
    ClicarCodigo(k90000);
}

// ---- the quantity fields ------------------------------------------------------

// The copies in the store blocks move along the main fields too.
void TFormPrincipal::TeclaQuantidade(forms::Tecla& tecla) {
    if (tecla.codigo != forms::Tecla::Codigo::Enter) {
        return;
    }
    const std::string nome = nomeDoFoco();
    const std::string_view campo = std::string_view(nome).substr(0, nome.find('_'));
    const auto it = std::find_if(kMovimentos.begin(), kMovimentos.end(),
                                 [&](const MovimentoQuantidade& m) { return m.campo == campo; });
    if (it == kMovimentos.end()) {
        return;
    }
    tecla.consumida = true;
    for (std::string_view destino : it->destinos) {
        if (!destino.empty() && focar(destino)) {
            return;
        }
    }
}

// The steps of a table from its quantity fields, written with the code in
// its label; a label without a number (no variant in the table) writes
// nothing.
std::int64_t TFormPrincipal::QuantidadeDe(std::string_view campo) const {
    return quantidade(c(campo).texto);
}

std::array<std::int64_t, 4> TFormPrincipal::QuantidadesDe(const AreaTabela& t) const {
    std::array<std::int64_t, 4> q{};
    for (std::size_t i = 0; i < q.size(); ++i) {
        q[i] = QuantidadeDe(t.passos[i]);
    }
    return q;
}

void TFormPrincipal::GravarQuantidades(const AreaTabela& t) {
    const auto codigo = base::inteiroDoTexto(c(t.rotuloCodigo).texto);
    if (!codigo) {
        return;
    }
    const std::array<std::int64_t, 4> q = QuantidadesDe(t);
    AtualizarQuantidades(*codigo, q[0], q[1], q[2], q[3]);
}

void TFormPrincipal::SairQuantidade50000() {
    GravarQuantidades(k50000);
}
void TFormPrincipal::SairQuantidade60000() {
    GravarQuantidades(k60000);
}
void TFormPrincipal::SairQuantidade70000() {
    GravarQuantidades(k70000);
}
void TFormPrincipal::SairQuantidade80000() {
    GravarQuantidades(k80000);
}

void TFormPrincipal::AtualizarQuantidades(std::int64_t codigo, std::int64_t q1, std::int64_t q2,
                                          std::int64_t q3, std::int64_t q4) {
    definirTexto("Label8", "Atualizando o Código:  " + std::to_string(codigo));
    const std::array<std::int64_t, 4> q = {q1, q2, q3, q4};
    try {
        if (stores::naVardin(ambiente_.AIBZMV, ambiente_.diretorio)) {
            schema::promocoes::atualizarQuantidadesPorProcedimento(ambiente_.AIBZMV, codigo, q);
        } else {
            schema::promocoes::atualizarQuantidades(ambiente_.AIBZMV, codigo, q);
        }
    } catch (...) {
        definirTexto("Label8", "");
        throw;
    }
    definirTexto("Label8", "");
}

}  // namespace zmv::worksheet
