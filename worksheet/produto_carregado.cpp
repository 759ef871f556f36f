/*
 * Fills a ProdutoCarregado from one product row, column by column.
 */
#include "worksheet/produto_carregado.h"

#include "worksheet/linhas.h"

namespace zmv::worksheet {

// RegistroProduto, CatCarregado and IcmsEntradaPadrao are not touched here and keep whatever they
// held before.
void ProdutoCarregado::LerDaLinha(const db::Row& p) {
    ProdCodigo = inteiro(p, "Codigo");
    ProdCodigoReferencia = inteiro(p, "Codigo_Referencia");
    ProdFilo = texto(p, "Ref_Filo");
    ProdOrigem = static_cast<int>(inteiro(p, "Ref_Origem_Produto"));
    ProdCstIcms = texto(p, "Ref_Cst_Icms");
    ProdCstPis = texto(p, "Ref_Cst_Pis");
    ProdIpiSaida = numero(p, "Ref_Ipi");
    ProdPrecoMinimo = numero(p, "Minimo_Valor");
    ProdPrecoMinimo2 = numero(p, "Minimo_Valor2");
    ProdClasse = texto(p, "Ref_Classe");
    ProdNome = texto(p, "Ref_Nome");
    CustoFilialCarregado = numero(p, "Custo_Filial");
    for (std::size_t i = 0; i < FlagsProduto.valores.size(); ++i) {
        // Columns count from 1 and the array from 0, so flag1 lands in valores[0] and flag6 in
        // valores[5].
        FlagsProduto.valores[i] = inteiro(p, "flag" + std::to_string(i + 1));
    }
    FlagsProduto.abc = texto(p, "flag_abc");
    // Both copies read the array, so they must stay after the loop.
    PromoNumericaGravada = FlagsProduto.valores[1];
    PromoComissaoGravada = FlagsProduto.valores[0];
    // A null code becomes an empty text, not "0", which keeps "no variant" apart from a number.
    const auto codigoVariante = [&](std::string_view coluna) {
        const auto v = p.integer(coluna);
        return v ? std::to_string(*v) : std::string();
    };
    cod50 = codigoVariante("Cod50");
    cod60 = codigoVariante("Cod60");
    cod70 = codigoVariante("Cod70");
    cod80 = codigoVariante("Cod80");
    cod90 = codigoVariante("Cod90");
}

}  // namespace zmv::worksheet
