#pragma once
// The pieces of the price calculation that depend on nothing but their
// arguments. The calculation itself (TFormPrincipal::Recalcular) works on the
// worksheet's fields, because every step rounds on its field and the next
// step reads the rounded value back.
#include <cstdint>
#include <optional>
#include <string_view>

namespace zmv::worksheet {

// What the operating-expense rate of a product depends on.
struct ProdutoDespesa {
    std::int64_t codigo = 0;
    // ProdPneu, or the description starts with "OLEO" or "BICICLETA".
    bool reduzido = false;
    bool camara = false;     // ProdCamara: replaces both columns
    bool bikeUsada = false;  // 5 % in the normal range
};

// The expense rate of the code's range (step 13 of the calculation); nothing
// for a code below 1 000 000 or from 9 999 999 on, whose rate stays as it
// was loaded.
std::optional<double> TaxaDespesa(const ProdutoDespesa& p);

// The commission percentage the product record carries, by code range and
// category words ("contains" is a case-sensitive substring test). A code
// below 0 or from 9 999 999 on falls in no range and gets 0.
double ComissaoPorFaixa(std::int64_t codigo, std::string_view nome, std::string_view classe);

}  // namespace zmv::worksheet
