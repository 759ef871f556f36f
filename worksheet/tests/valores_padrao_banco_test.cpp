// The standard values as the support database keeps them, read through the
// worksheet and used by its snapping: a NUMERIC(15,2) or a single-precision
// FLOAT list must snap exactly as a DOUBLE PRECISION one, since the rule
// compares a stored value with a typed or computed one for equality.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/ini.h"
#include "db/tests/test_database.h"
#include "schema/carga.h"
#include "schema/esquema.h"
#include "worksheet/TFormPrincipal.h"
#include "worksheet/tests/ambiente_de_teste.h"

namespace zmv::worksheet {
namespace {

struct Esquema {
    const char* nome;
    void (*criar)(db::Connection&);
};

class ValoresPadraoDoBancoTest : public ::testing::TestWithParam<Esquema> {
  protected:
    // Writes `valores` into a fresh support database of the parameter's
    // schema and loads them as the worksheet does at activation.
    void carregar(const std::vector<double>& valores) {
        {
            auto c = suporte.connect();
            GetParam().criar(*c);
            for (const double v : valores) {
                c->execute(schema::carga::kInserirValorPadrao, {{"VALOR", v}});
            }
        }
        base::IniFile ini;
        ini.escrever("DB", "SUPORTE", suporte.connectionString());
        ini.escrever("DB", "VARDIN", loja.connectionString());
        ini.salvar(amb.pasta.path() / "dbconfig.ini");
        amb.diretorio.LerDiretorioLojas(amb.pasta.path());
        amb.conexao.setCredentials(loja.credentials());
        amb.conexao.setConnectionString(loja.connectionString());
        amb.conexao.connect();
        f.BancoRetorno = loja.connectionString();
        f.CarregarPrecosPadrao();
        ASSERT_EQ(f.tbPrecosPadrao, valores);  // the very doubles typed above
    }

    void digitar(const char* campo, const char* texto) {
        ASSERT_TRUE(f.usuarioFoca(campo));
        ASSERT_TRUE(f.usuarioDigita(texto));
        ASSERT_TRUE(f.usuarioTecla(forms::Tecla::de(forms::Tecla::Codigo::Enter)));
    }

    std::vector<std::string> precos() const {
        std::vector<std::string> r;
        for (const char* campo : {"VlCalculado1", "VlCalculado2", "VlCalculado3", "VlCalculado4",
                                  "VlBalcao5", "VlBalcao6"}) {
            r.push_back(f.c(campo).texto);
        }
        return r;
    }

    db::testing::TestDatabase suporte{"suporte"};
    db::testing::TestDatabase loja{"vardin"};
    testing::AmbienteDeTeste amb;
    TFormPrincipal f{amb.ambiente};
};

TEST_P(ValoresPadraoDoBancoTest, TheLadderOfTheClerksSnapsAsWritten) {
    carregar({9.90, 10.90, 12.90, 14.90});
    struct Caso {
        double candidato, referencia, esperado;
    };
    const Caso casos[] = {
        {11.90, 0, 12.90},     {11.40, 0, 10.90}, {11.40, 10.90, 12.90},
        {12.90, 12.90, 14.90}, {9.50, 0, 9.50},   {15.00, 0, 15.00},
        {10.00, 13.00, 12.90}, {10.90, 0, 10.90}, {10.90, 10.90, 12.90},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(f.AjustarPrecoPadrao(c.candidato, c.referencia), c.esperado)
            << c.candidato << " ref " << c.referencia;
    }
}

// Every derived price must leave the one before it: a stored 1,90 that did
// not equal the typed 1,90 kept all six prices at 1,90, and a fourth price
// typed below a third of 409,90 stayed on it.
TEST_P(ValoresPadraoDoBancoTest, DerivedAndHandEditedPricesMovePastTheOneBefore) {
    carregar({1.90, 2.90, 3.90, 4.90, 5.00, 5.90, 409.90, 410.90, 419.90});
    f.selecionarItem("eLojas", 0, false);  // VARDIN shown, no switch
    f.escrever("eCodigo", 1234567);
    digitar("VlCalculado1", "2");
    EXPECT_EQ(precos(), (std::vector<std::string>{"1,90", "2,90", "3,90", "4,90", "5,00", "5,90"}));

    f.escrever("VlCalculado3", 409.90);
    digitar("VlCalculado4", "405");
    EXPECT_EQ(f.c("VlCalculado4").texto, "410,90");
}

std::string nomeDoEsquema(const ::testing::TestParamInfo<Esquema>& caso) {
    return caso.param.nome;
}

INSTANTIATE_TEST_SUITE_P(
    Esquemas, ValoresPadraoDoBancoTest,
    ::testing::Values(Esquema{"DoublePrecision", schema::criarEsquemaSuporte},
                      Esquema{"Numeric15_2", schema::criarEsquemaSuporteEstrangeiro},
                      Esquema{"Float", schema::criarEsquemaSuportePrecisaoSimples}),
    nomeDoEsquema);

}  // namespace
}  // namespace zmv::worksheet
