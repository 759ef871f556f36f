// The product the rules see, from what loading reads of its reference row.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>

#include "regras/produto.h"

namespace zmv::regras {
namespace {

// The flags in one word each, in this order: used bicycle, grease/oil,
// electric bicycle, bicycle/kit, paint, tyre, inner tube, tyre or inner
// tube, other; "-" where the flag is off.
std::string bandeiras(const Produto& p) {
    std::string s;
    // Only the first element names std::pair: the list's element type is deduced from it, and the
    // braced elements after it could not supply one. A new entry must therefore not go in front
    // without spelling the type. The order here is the order of the words in every expected text
    // below.
    for (const auto& [ligada, nome] : {std::pair{p.ProdBikeUsada, "usada"},
                                       {p.ProdGraxaOleo, "graxaoleo"},
                                       {p.ProdBicicletaEletrica, "eletrica"},
                                       {p.ProdBicicletaKit, "bicikit"},
                                       {p.ProdTinta, "tinta"},
                                       {p.ProdPneu, "pneu"},
                                       {p.ProdCamara, "camara"},
                                       {p.ProdPneuCamara, "pneucamara"},
                                       {p.ProdOutros, "outros"}}) {
        // The separator goes before each word except the first. Testing for an empty text is
        // enough, since every pass appends at least "-". A tyre reads "- - - - - pneu - pneucamara
        // -".
        s += s.empty() ? "" : " ";
        s += ligada ? nome : "-";
    }
    return s;
}

struct CasoCadastro {
    const char* nome;  // of the row
    const char* produto;
    const char* fabricante;
    std::int64_t classeId;
    // All nine words of bandeiras, so a flag that is wrongly on fails a case just as a missing one
    // does.
    const char* esperado;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CasoCadastro. Without it a case would be shown as the raw bytes of the struct, which are mostly
// pointers.
void PrintTo(const CasoCadastro& caso, std::ostream* os) {
    *os << caso.produto;
}

// The plain TEST at the end uses the same suite name; the cases of this fixture run under the
// prefix "Casos/", which keeps the two apart.
class ProdutoDoCadastroTest : public ::testing::TestWithParam<CasoCadastro> {};

TEST_P(ProdutoDoCadastroTest, CategoriasPeloNomeEPelaDescricao) {
    const CasoCadastro& caso = GetParam();
    // The braces fill the fields by position. Only name, manufacturer and class vary from case to
    // case; the fiscal values after them stay fixed here and are checked by the last test.
    const Produto p =
        ProdutoDoCadastro({caso.produto, caso.fabricante, caso.classeId, "M", 0, "00", 0});
    EXPECT_EQ(bandeiras(p), caso.esperado);
    // The description is the name, one space and the manufacturer, as in "BOMBA ELETRICA VELOZ".
    EXPECT_EQ(p.descricao, std::string(caso.produto) + " " + caso.fabricante);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Casos, ProdutoDoCadastroTest, ::testing::Values(
    CasoCadastro{"Peca",                 "CABO EMBREAGEM BIZ 125",  "DURALIX",  1003, "- - - - - - - - outros"},
    CasoCadastro{"Pneu",                 "PNEU 90/90-18 TRASEIRO",  "VIPAL",    1006, "- - - - - pneu - pneucamara -"},
    CasoCadastro{"Camara",               "CAMARA DE AR 2.75-18",    "VIPAL",    1007, "- - - - - - camara pneucamara -"},
    CasoCadastro{"Oleo",                 "OLEO MOTOR 4T 20W50",     "MOTORLUB", 1008, "- graxaoleo - - - - - - -"},
    CasoCadastro{"Graxa",                "GRAXA ROLAMENTO 500G",    "MOTORLUB", 1008, "- graxaoleo - - - - - - -"},
    CasoCadastro{"Tinta",                "TINTA SPRAY PRETO",       "CROMATEC", 1009, "- - - - tinta - - - -"},
    CasoCadastro{"BicicletaComum",       "BICICLETA ARO 29 21V",    "VELOZ",    1017, "- - - bicikit - - - - -"},
    CasoCadastro{"BicicletaEletrica",    "BICICLETA ELETRICA 350W", "EVOLT",    1017, "- - eletrica bicikit - - - - -"},
    // The electric word may come from the manufacturer.
    CasoCadastro{"EletricaNoFabricante", "BICICLETA ARO 26",        "ELETRICA SUL", 1017, "- - eletrica bicikit - - - - -"},
    // Only a bicycle is electric.
    CasoCadastro{"EletricaSemBicicleta", "BOMBA ELETRICA",          "VELOZ",    1004, "- - - - - - - - outros"},
    CasoCadastro{"KitDeMontagem",        "KIT MONTAGEM QUADRO",     "VELOZ",    1017, "- - - bicikit - - - - -"},
    CasoCadastro{"BicicletaUsada",       "BICICLETA USADA ARO 26",  "DIVERSOS", 1016, "usada - - bicikit - - - - -"},
    // The category word must open the name, in capitals.
    CasoCadastro{"PneuNoMeioDoNome",     "ESPATULA PNEU",           "MAGNOR",   1005, "- - - - - - - - outros"},
    CasoCadastro{"PneuEmMinusculas",     "pneu 26x1.95",            "ROTAFLEX", 1006, "- - - - - - - - outros"},
    CasoCadastro{"OleoSemAcento",        "ÓLEO 2T",                 "MOTORLUB", 1008, "- - - - - - - - outros"}),
    [](const ::testing::TestParamInfo<CasoCadastro>& caso) { return std::string(caso.param.nome); });
// clang-format on

TEST(ProdutoDoCadastroTest, DadosFiscaisPassamComoLidos) {
    // Every fiscal value differs from the one the cases above pass, so a field left at a fixed
    // value would show. 7.5 is exact in binary, which makes the plain comparison sound.
    const Produto p = ProdutoDoCadastro({"BATERIA 12V", "ENERGEX", 1004, "B", 1, "60", 7.5});
    EXPECT_EQ(p.ProdFilo, "B");
    EXPECT_FALSE(p.linhaM());
    EXPECT_EQ(p.ProdOrigem, 1);
    EXPECT_EQ(p.ProdCstIcms, "60");
    EXPECT_EQ(p.ProdIpiSaida, 7.5);
}

}  // namespace
}  // namespace zmv::regras
