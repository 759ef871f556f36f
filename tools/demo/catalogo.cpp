/*
 * Supplies the fixed figures from which the demo databases are built: the stores with their price
 * level, the keys of the directory file, the product families and the ladder of standard prices.
 * Nothing here is random or touches a database. The tables are function-local statics, filled on
 * first use and never changed afterwards, so the spans and the reference handed out stay valid for
 * the rest of the run. Two orders carry meaning: stores are paired by position with the rules'
 * list, and families are walked in table order by a builder that draws random numbers as it goes.
 */
#include "tools/demo/catalogo.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "base/numbers.h"
#include "regras/precos_padrao.h"

namespace zmv::demo {

// Joins each store of the rules with its demo figures by index, not by name. The result holds
// pointers to the elements of regras::lojas(), so those elements must stay where they are for as
// long as the returned span is used.
std::span<const Loja> lojas() {
    // What the demo makes of each store, in the order of the store list: its
    // file and its price level.
    struct Demo {
        std::string_view arquivo;
        double fatorPreco;
    };
    // Row n belongs to store n of the rules' list; inserting or moving a row gives the later
    // stores the wrong file name and price level. The factor multiplies a family's base price:
    // 1.04 turns a base of 100,00 into 104,00 before the random spread and the snapping.
    static constexpr std::array<Demo, 13> kDemo = {{
        {"vardin", 1.00},
        {"kelmaro", 1.04},
        {"dornaca", 0.98},
        {"timbalo", 1.02},
        {"mirolag", 1.06},
        {"sovel", 0.97},
        {"rundepal", 1.03},
        {"rd-mirola", 1.05},
        {"rd-pentor", 1.01},
        {"rdk-1", 0.99},
        {"rdt-1", 1.08},
        {"gavento", 1.00},
        {"talusso", 0.96},
    }};
    static const std::vector<Loja> kLojas = [] {
        std::vector<Loja> l;
        const auto todas = regras::lojas();
        // Pairing stops at the shorter of the two lists, so a store added to the rules enters the
        // demo only once it also has a row in kDemo.
        for (std::size_t i = 0; i < todas.size() && i < kDemo.size(); ++i) {
            l.push_back({&todas[i], kDemo[i].arquivo, kDemo[i].fatorPreco});
        }
        return l;
    }();
    return kLojas;
}

// Puts each key directly into the slot given by the store's ordemLeitura, with the support
// database in slot 0, so no sort is needed. This works only if the stores use the numbers 1 to n
// once each: a repeated number would overwrite one key and leave another slot empty.
std::vector<std::string_view> chavesDoDiretorio() {
    std::vector<std::string_view> chaves(regras::lojas().size() + 1);
    chaves[0] = "SUPORTE";
    for (const regras::Loja& loja : regras::lojas()) {
        // The checked access turns a number beyond the last slot into an exception; a negative one
        // becomes a huge index through the cast and ends the same way.
        chaves.at(static_cast<std::size_t>(loja.ordemLeitura)) = loja.chaveDiretorio;
    }
    return chaves;
}

// The two masks before the marks differ in purpose: the first says which variants exist as
// products, the second which of them also get their promotion row. Family 1000119 has T50 | T70
// and then T50, so its 70 000 variant is a product without a promotion row. Position matters too:
// the builder draws from one random sequence while walking this table, so a row inserted in the
// middle changes the data of the families after it. The array size must match the rows, since
// missing ones would become zeroed families.
std::span<const Familia> familias() {
    using C = Categoria;
    // clang-format off
    static const std::array<Familia, 44> kFamilias = {{
        // Motorcycle parts, line "M".
        {1000101, "PASTILHA FREIO DIANTEIRA CG 160", "TORVEL", "M", "FREIOS", "PECA", "SEM COR", "JG", "87141000", C::Peca, 29.90, 0, T50 | T60 | T70 | T80 | T90, T50 | T60 | T70 | T90, NuloNaTabela80, 1, 30},
        {1000102, "CORRENTE 428H 118L", "RODAK", "M", "TRANSMISSAO", "PECA", "SEM COR", "UN", "73151100", C::Peca, 69.90, 0, T50 | T70, T50 | T70, 0, 1, 14},
        {1000103, "KIT RELACAO CG 160 TITAN", "RODAK", "M", "TRANSMISSAO", "PECA", "SEM COR", "JG", "87141000", C::Peca, 189.90, 0, T60 | T80, T60 | T80, 0, 1, 10},
        {1000104, "CABO EMBREAGEM BIZ 125", "DURALIX", "M", "CABOS", "PECA", "PRETO", "UN", "87141000", C::Peca, 24.90, 0, 0, 0, 0, 1, 8},
        {1000105, "LAMPADA FAROL H4 12V 60/55W", "LUMIX", "M", "ELETRICA", "PECA", "SEM COR", "UN", "85392190", C::Peca, 18.90, 0, 0, 0, Indicar, 10, 9},
        {1000106, "RETROVISOR CG 160 PAR", "MAGNOR", "M", "ACESSORIOS", "ACESSORIO", "PRETO", "PAR", "87141000", C::Peca, 54.90, 0, 0, 0, 0, 1, 6},
        {1000107, "PNEU 90/90-18 TRASEIRO CG", "VIPAL", "M", "PNEUS", "PNEU", "PRETO", "UN", "40114000", C::Pneu, 219.90, 0, T50, T50, 0, 1, 12},
        {1000108, "PNEU 80/100-18 DIANTEIRO", "ROTAFLEX", "M", "PNEUS", "PNEU", "PRETO", "UN", "40114000", C::Pneu, 189.90, 0, 0, 0, 0, 1, 9},
        {1000109, "CAMARA DE AR 2.75-18", "VIPAL", "M", "CAMARAS", "CAMARA", "PRETO", "UN", "40139000", C::Camara, 34.90, 0, 0, 0, 0, 1, 11},
        {1000110, "CAMARA DE AR 90/90-18", "ROTAFLEX", "M", "CAMARAS", "CAMARA", "PRETO", "UN", "40139000", C::Camara, 39.90, 0, T90, T90, 0, 1, 7},
        {1000111, "OLEO MOTOR 4T 20W50 1L", "MOTORLUB", "M", "LUBRIFICANTES", "LUBRIFICANTE", "SEM COR", "LT", "27101932", C::GraxaOleo, 32.90, 0, T60, T60, 0, 12, 20},
        {1000112, "GRAXA ROLAMENTO 500G", "MOTORLUB", "M", "LUBRIFICANTES", "LUBRIFICANTE", "SEM COR", "UN", "27101992", C::GraxaOleo, 28.90, 0, 0, 0, 0, 6, 4},
        {1000113, "TINTA SPRAY PRETO FOSCO 400ML", "CROMATEC", "M", "TINTAS", "TINTA", "PRETO FOSCO", "UN", "32081010", C::Tinta, 36.90, 0, 0, 0, 0, 6, 5},
        {1000114, "RODA CARRO MAO 3.25-8", "MAGNOR", "M", "ACESSORIOS", "ACESSORIO", "AMARELO", "UN", "87169090", C::Peca, 64.90, 0, 0, 0, 0, 1, 3},
        {1000115, "VELA IGNICAO CG 150", "IGNITEC", "M", "ELETRICA", "PECA", "SEM COR", "UN", "85111000", C::Peca, 22.90, 0, 0, 0, CstIcms60, 10, 10},
        {1000116, "FILTRO AR BROS 160", "TORVEL", "M", "FILTROS", "PECA", "SEM COR", "UN", "84213990", C::Peca, 42.90, 0, 0, 0, SemCalculo, 1, 5},
        {1000117, "MANOPLA PUNHO CG PAR", "MAGNOR", "M", "ACESSORIOS", "ACESSORIO", "PRETO", "PAR", "87141000", C::Peca, 19.90, 0, 0, 0, Nulos, 1, 6},
        {1000118, "AMORTECEDOR TRASEIRO CG 160", "DURALIX", "M", "SUSPENSAO", "PECA", "PRETO", "PAR", "87141000", C::Peca, 159.90, 0, 0, 0, SemMinimo | SemFlags, 1, 4},
        {1000119, "DISCO FREIO DIANTEIRO XRE 300", "TORVEL", "M", "FREIOS", "PECA", "AÇO INOX", "UN", "87141000", C::Peca, 249.90, 0, T50 | T70, T50, 0, 1, 5},
        {1000120, "JOGO JUNTAS MOTOR CG 150", "DURALIX", "M", "MOTOR", "PECA", "SEM COR", "JG", "84841000", C::Peca, 49.90, 0, 0, 0, CalcAutoNao, 1, 4},
        {1000121, "ROLAMENTO RODA 6301 2RS", "ROLMAX", "M", "ROLAMENTOS", "PECA", "SEM COR", "UN", "84821010", C::Peca, 16.90, 0, 0, 0, CatZero, 10, 8},
        {1000122, "CABO ACELERADOR FAN 160", "DURALIX", "M", "CABOS", "PECA", "PRETO", "UN", "87141000", C::Peca, 26.90, 0, 0, 0, MargemNegativa, 1, 5},
        {1000123, "BAU TRASEIRO 41 LITROS", "KOVAC", "M", "ACESSORIOS", "ACESSORIO", "PRETO", "UN", "87141000", C::Peca, 299.90, 0, T90, T90, CalculoEmLote, 1, 3},
        // Bicycle parts, line "B".
        {2000101, "GUIDAO MTB ALUMINIO 31.8", "VELOZ", "B", "GUIDOES", "PECA", "PRETO", "UN", "87149990", C::Peca, 89.90, 0, T60 | T70, T60 | T70, 0, 1, 6},
        {2000102, "PEDAL PLATAFORMA ALUMINIO", "VELOZ", "B", "PEDAIS", "PECA", "PRETO", "PAR", "87149600", C::Peca, 79.90, 0, T50 | T90, T50 | T90, 0, 1, 7},
        {2000103, "CORRENTE BIKE 18V 116L", "RODAK", "B", "TRANSMISSAO", "PECA", "PRATA", "UN", "87149990", C::Peca, 49.90, 0, 0, 0, 0, 1, 8},
        {2000104, "PNEU 26X1.95 MTB", "ROTAFLEX", "B", "PNEUS", "PNEU", "PRETO", "UN", "40115000", C::Pneu, 79.90, 0, 0, 0, 0, 1, 9},
        {2000105, "CAMARA DE AR ARO 29 BICO FINO", "ROTAFLEX", "B", "CAMARAS", "CAMARA", "PRETO", "UN", "40132000", C::Camara, 27.90, 0, 0, 0, 0, 1, 12},
        {2000106, "OLEO LUBRIFICANTE CORRENTE BIKE 100ML", "MOTORLUB", "B", "LUBRIFICANTES", "LUBRIFICANTE", "SEM COR", "UN", "27101932", C::GraxaOleo, 24.90, 0, 0, 0, 0, 12, 6},
        {2000107, "TINTA SPRAY BIKE VERMELHO 300ML", "CROMATEC", "B", "TINTAS", "TINTA", "VERMELHO", "UN", "32081010", C::Tinta, 29.90, 0, 0, 0, 0, 6, 3},
        {2000108, "CAMPAINHA BIKE ALUMINIO", "VELOZ", "B", "ACESSORIOS", "ACESSORIO", "PRATA", "UN", "83061000", C::Peca, 14.90, 0, 0, 0, SemEntradas | SemMinimo | SemFlags, 10, 5},
        {2000109, "CAMBIO TRASEIRO 8V", "VELOZ", "B", "TRANSMISSAO", "PECA", "PRETO", "UN", "87149990", C::Peca, 129.90, 0, T50, T50, 0, 1, 4},
        {2000110, "FREIO V-BRAKE PAR", "VELOZ", "B", "FREIOS", "PECA", "PRETO", "PAR", "87149400", C::Peca, 59.90, 0, 0, 0, 0, 1, 6},
        {2000111, "ARO 29 PAREDE DUPLA 36F", "VELOZ", "B", "RODAS", "PECA", "PRETO", "UN", "87149210", C::Peca, 119.90, 0, 0, 0, 0, 1, 4},
        {2000112, "RAIO INOX 2MM CX 144", "VELOZ", "B", "RODAS", "PECA", "AÇO INOX", "CX", "87149290", C::Peca, 89.90, 0, 0, 0, 0, 1, 2},
        // Bicycles.
        {3000101, "BICICLETA ELETRICA ARO 26 350W", "EVOLT", "B", "BICICLETAS", "BICICLETA", "PRETO", "UN", "87116000", C::BicicletaEletrica, 6990.00, 0, 0, 0, 0, 1, 2},
        {3000102, "BICICLETA ARO 29 21V ALUMINIO", "VELOZ", "B", "BICICLETAS", "BICICLETA", "AZUL", "UN", "87120010", C::Bicicleta, 1899.90, 0, T50, T50, 0, 1, 3},
        {3000103, "KIT MONTAGEM QUADRO ARO 26", "VELOZ", "B", "BICICLETAS", "KIT", "VERMELHO", "KIT", "87149100", C::KitMontagem, 899.90, 0, 0, 0, 0, 1, 2},
        {3000104, "BICICLETA USADA ARO 26 REVISADA", "DIVERSOS", "B", "BICICLETA USADA", "USADO", "VERDE", "UN", "87120010", C::BicicletaUsada, 549.90, 0, 0, 0, SemMinimo, 1, 2},
        {3000105, "BICICLETA INFANTIL ARO 16", "VELOZ", "B", "BICICLETAS", "BICICLETA", "ROSA", "UN", "87120010", C::Bicicleta, 599.90, 0, 0, 0, 0, 1, 2},
        // Imported goods: dollar quotes in their calculations.
        {4000101, "BATERIA 12V 5AH SELADA", "ENERGEX", "M", "ELETRICA", "PECA", "SEM COR", "UN", "85072010", C::Peca, 189.90, 1, T70, T70, 0, 1, 6},
        {4000102, "CAPACETE FECHADO PRETO FOSCO 58", "KOVAC", "M", "CAPACETES", "ACESSORIO", "PRETO FOSCO", "UN", "65061000", C::Peca, 349.90, 1, 0, 0, 0, 1, 4},
        {4000103, "SELIM MTB GEL", "CONFORTI", "B", "SELINS", "PECA", "PRETO", "UN", "87149500", C::Peca, 99.90, 1, 0, 0, 0, 1, 4},
        {4000104, "PNEU 110/70-17 RADIAL", "ROTAFLEX", "M", "PNEUS", "PNEU", "PRETO", "UN", "40114000", C::Pneu, 329.90, 1, 0, 0, 0, 1, 3},
    }};
    // clang-format on
    return kFamilias;
}

// Keeps only the last five digits of the reference and moves its millions digit to the
// hundred-thousands. Two references of the same million must therefore differ in those five
// digits: 1 000 101 and 1 200 101 would both give 5 000 101 in table 5.
std::int64_t codigoVariante(std::int64_t referencia, int faixa) {
    // 1 000 101 -> 5 000 101, 2 000 101 -> 5 100 101, 3 … -> 5 200 …
    const std::int64_t grupo = referencia / 1000000 - 1;
    // For reference 4 000 101 in table 7 the parts are 7 000 000 + 3 × 100 000 + 101 = 7 300 101.
    // With groups 0 to 3 the middle part stays below a million and cannot run into the table
    // digit.
    return faixa * std::int64_t{1000000} + grupo * 100000 + referencia % 100000;
}

// Builds the ladder on the first call and returns the same vector afterwards. The ranges share no
// value, which is what makes each price appear once; they add up to 290 values. A new range has to
// keep clear of the others, as nothing removes duplicates.
const std::vector<double>& valoresPadrao() {
    static const std::vector<double> valores = [] {
        // In cents, so that every value is the double nearest to its text.
        std::vector<std::int64_t> centavos;
        // Both ends are included, the upper one only when the distance is a multiple of the step:
        // 1090 to 1890 by 200 gives 1090, 1290, 1490, 1690 and 1890. The step must be positive or
        // the loop would not end.
        auto degraus = [&](std::int64_t de, std::int64_t ate, std::int64_t passo) {
            for (std::int64_t c = de; c <= ate; c += passo) {
                centavos.push_back(c);
            }
        };
        // Below 20 the ladder is sparse (9,90 10,90 12,90 14,90 …), so that
        // a price between two steps snaps visibly; above, one step per real
        // up to 100 and wider steps as prices grow.
        degraus(90, 990, 100);           // 0,90 1,90 … 9,90
        degraus(150, 950, 100);          // 1,50 2,50 … 9,50
        degraus(1090, 1890, 200);        // 10,90 12,90 … 18,90
        degraus(1990, 9990, 100);        // 19,90 20,90 … 99,90
        degraus(10490, 19990, 500);      // 104,90 … 199,90
        degraus(20990, 49990, 1000);     // 209,90 … 499,90
        degraus(51990, 99990, 2000);     // 519,90 … 999,90
        degraus(104990, 299990, 5000);   // 1.049,90 … 2.999,90
        degraus(309990, 999990, 10000);  // 3.099,90 … 9.999,90
        // The first two ranges interleave (0,90 1,50 1,90 2,50 …), so the list is not ascending
        // until it is sorted here; the later ranges are already in order among themselves.
        std::sort(centavos.begin(), centavos.end());
        std::vector<double> out;
        out.reserve(centavos.size());
        for (const std::int64_t c : centavos) {
            out.push_back(static_cast<double>(c) / 100.0);
        }
        return out;
    }();
    return valores;
}

// The closing 0 says that there is no earlier price to take into account, so the result depends on
// x and the ladder alone. The builder uses it for old prices, where each one is snapped by itself.
double precoPadrao(double x) {
    return base::arredondar(regras::AjustarPrecoPadrao(valoresPadrao(), true, x, 0), 2);
}

}  // namespace zmv::demo
