// The product flags: the "Flags" dialog, the two promotion fields and the
// automatic-calculation switch, which store at once, and the writers the
// batch run uses for the flags of an imported list.
//
// Every statement runs on the working connection, on the chosen store's
// database, in a short transaction of its own. The worksheet's editors key
// the family by the reference code of the header (lblCodigo).
#include <string>
#include <string_view>

#include "schema/flags.h"
#include "worksheet/TFormFlags.h"
#include "worksheet/TFormPrincipal.h"

namespace zmv::worksheet {
namespace {

constexpr std::string_view kConfirmacao = "Confirmação";

// lblCodigo without the blanks around it.
std::string referenciaDoCabecalho(const TFormPrincipal& f) {
    const std::string& t = f.c("lblCodigo").texto;
    const auto inicio = t.find_first_not_of(' ');
    if (inicio == std::string::npos) {
        return {};
    }
    return t.substr(inicio, t.find_last_not_of(' ') - inicio + 1);
}

// The header names the family of the product the worksheet shows: the code
// in eCodigo is the one last loaded, and the load is complete. After an
// unknown code, a new code not loaded yet, or the code field entered again
// (which clears the sheet, the promotion fields to 0), the header still
// names the previous family, which the editors must not write to.
bool familiaNaPlanilha(const TFormPrincipal& f) {
    return f.CargaCompleta && f.Produto.RegistroProduto.has_value() && f.Produto.ProdCodigo > 0 &&
           f.Produto.ProdCodigo == f.CodigoDigitado() &&
           referenciaDoCabecalho(f) == std::to_string(f.Produto.ProdCodigoReferencia);
}

bool codigoDeLote(std::int64_t codigo) {
    return codigo >= 1000000 && codigo <= 9999999;
}

}  // namespace

void TFormPrincipal::EditarFlags() {
    if (!familiaNaPlanilha(*this)) {
        return;
    }
    // 1, 2.
    TFormFlags dialogo;
    dialogo.Mostrar(Produto.FlagsProduto);
    if (ambiente_.dialogos.exibirModal(dialogo) != TFormFlags::kOk) {
        return;
    }
    // 3, 4.
    const ProdutoCarregado::Flags flags = dialogo.Digitados();
    schema::flags::gravarFlags(ambiente_.AIBZMV, referenciaDoCabecalho(*this), flags.valores,
                               flags.abc);
    // 5. The two promotion fields keep what they show.
    Produto.FlagsProduto = flags;
    Produto.PromoNumericaGravada = flags.valores[1];
    Produto.PromoComissaoGravada = flags.valores[0];
}

// The stored value changes only once the write went through, so a failed
// write asks again at the next leave; the dialog's flags follow, so that
// "Ok" there does not put the old value back.
void TFormPrincipal::SairPromoNumerica() {
    const std::int64_t v = lerInteiro("ePromoNumerica");
    if (v == Produto.PromoNumericaGravada || !familiaNaPlanilha(*this)) {
        return;
    }
    if (!ambiente_.dialogos.perguntar(kConfirmacao, "Confirma a altaração da promoção numérica?",
                                      true)) {
        return;
    }
    schema::flags::gravarPromoNumerica(ambiente_.AIBZMV, referenciaDoCabecalho(*this), v);
    Produto.PromoNumericaGravada = v;
    Produto.FlagsProduto.valores[1] = v;
    // The commission field, as it stands, counts as stored from here on.
    Produto.PromoComissaoGravada = lerInteiro("ePromoComissao");
}

void TFormPrincipal::SairPromoComissao() {
    const std::int64_t v = lerInteiro("ePromoComissao");
    if (v == Produto.PromoComissaoGravada || !familiaNaPlanilha(*this)) {
        return;
    }
    if (!ambiente_.dialogos.perguntar(kConfirmacao, "Confirma a altaração da promoção de comissão?",
                                      true)) {
        return;
    }
    schema::flags::gravarPromoComissao(ambiente_.AIBZMV, referenciaDoCabecalho(*this), v);
    Produto.PromoComissaoGravada = v;
    Produto.FlagsProduto.valores[0] = v;
}

void TFormPrincipal::TeclaPromoComissao(forms::Tecla& tecla) {
    using C = forms::Tecla::Codigo;
    if (tecla.codigo == C::Enter || tecla.codigo == C::Backspace) {
        tecla.consumida = true;
        focarProximo(tecla.codigo == C::Enter);
    }
}

void TFormPrincipal::SelecionarAutomatico() {
    if (!familiaNaPlanilha(*this)) {
        return;
    }
    Ocupado ocupado(*this);
    // 1, 2.
    MostrarStatus("Gravando informação na loja " + c("eLojas").texto);
    const std::string calcAuto = c("eAutomatico").texto;
    try {
        schema::flags::gravarCalcAuto(ambiente_.AIBZMV, referenciaDoCabecalho(*this), calcAuto);
    } catch (...) {
        mostrar("Panel1", false);
        throw;
    }
    // 3.
    if (calcAuto != "SIM") {
        EscritaTabelasArmada = true;
        TravarPromocoes();
    } else {
        LiberarPromocoes();
    }
    // 4.
    focar("eDataEntrada");
    mostrar("Panel1", false);
}

void TFormPrincipal::GravarFlagsLote(std::int64_t codigo, const std::array<std::string, 6>& flags,
                                     const std::string& abc, db::Transaction* tx) {
    if (!codigoDeLote(codigo)) {
        return;
    }
    schema::flags::FlagsLote valores;
    for (std::size_t i = 0; i < flags.size(); ++i) {
        if (!flags[i].empty()) {
            valores.flags[i] = flags[i];
        }
    }
    if (abc != "-") {
        valores.abc = abc;
    }
    schema::flags::gravarFlagsLote(ambiente_.AIBZMV, codigo, valores, tx);
}

void TFormPrincipal::GravarComprasLote(std::int64_t codigo,
                                       const std::array<std::string, 3>& compras,
                                       const std::string& observacao, db::Transaction* tx) {
    if (!codigoDeLote(codigo)) {
        return;
    }
    schema::flags::ComprasLote valores;
    for (std::size_t i = 0; i < compras.size(); ++i) {
        if (!compras[i].empty()) {
            valores.flags[i] = compras[i];
        }
    }
    if (observacao != "-") {
        valores.observacao = observacao;
    }
    schema::flags::gravarComprasLote(ambiente_.AIBZMV, codigo, valores, tx);
}

}  // namespace zmv::worksheet
