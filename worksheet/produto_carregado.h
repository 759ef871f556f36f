#pragma once
// The product on the worksheet, as loading sets it: what the rules know of
// it (categories, origin, line, tax data) and what the worksheet keeps of
// its rows for the calculation, the save and the promotion area.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "db/row.h"
#include "regras/produto.h"

namespace zmv::worksheet {

struct ProdutoCarregado : regras::Produto {
    double ProdPrecoMinimo = 0;   // price 1
    double ProdPrecoMinimo2 = 0;  // prices 2 to 4
    std::int64_t ProdCodigo = 0;
    std::int64_t ProdCodigoReferencia = 0;
    std::string ProdCstPis;
    std::string ProdClasse;  // Classe of the reference row
    std::string ProdNome;    // Nome of the reference row
    // The product row as loaded, with its family (schema::produtos).
    std::optional<db::Row> RegistroProduto;
    // Cat of the product (null or 0 read as 100); 0 until a product loads.
    double CatCarregado = 0;
    // Custo_Filial of the code's row, the branch value when the stored
    // calculation has none.
    double CustoFilialCarregado = 0;
    // The family's N_Promocao flags 1 to 6 and ABC class (0 and empty
    // when there is no row).
    struct Flags {
        std::array<std::int64_t, 6> valores{};
        std::string abc;
    };
    Flags FlagsProduto;
    std::int64_t PromoNumericaGravada = 0;  // flag 2
    std::int64_t PromoComissaoGravada = 0;  // flag 1
    // The family's variant code in each promotion table, empty when none.
    std::string cod50, cod60, cod70, cod80, cod90;
    // ICMS entry rate of a product without a stored calculation.
    double IcmsEntradaPadrao = 0;

    // Codes, line, origin, tax data, minimum prices, the reference row's
    // class and name, the branch cost, the family's flags and variant codes
    // of a row of schema::produtos::produtoComFamilia (the category flags
    // come from regras::ClassificarProduto).
    void LerDaLinha(const db::Row& p);
};

}  // namespace zmv::worksheet
