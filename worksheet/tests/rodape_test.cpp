// The sales and stock footer against real embedded databases: the chosen
// store (SOVEL), another store (TIMBALO) and the headquarters, each with its
// own sales, arrivals and promotion variants of family 1000101.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "base/datetime.h"
#include "base/ini.h"
#include "base/numbers.h"
#include "db/firebird.h"
#include "db/tests/faulty_connection.h"
#include "db/tests/test_database.h"
#include "forms/tests/dialogos_gravados.h"
#include "regras/lojas.h"
#include "schema/carga.h"
#include "schema/esquema.h"
#include "worksheet/TFormPrincipal.h"
#include "worksheet/area_rodape.h"
#include "worksheet/descritores.h"
#include "worksheet/tests/linhas_de_teste.h"
#include "worksheet/tests/planilha_aberta.h"

namespace zmv::worksheet {
namespace {

using testing::Campos;
using testing::linha;
using testing::t;

base::Date diasAtras(int n) {
    return base::somarDias(base::hoje(), -n);
}

std::string data(int diasAtras_) {
    return base::formatarData(diasAtras(diasAtras_));
}

// What one store database holds of family 1000101.
class Loja {
  public:
    explicit Loja(const char* nome) : banco_(nome) {
        auto c = banco_.connect();
        schema::criarEsquemaLoja(*c);
    }
    const std::string& conexao() const { return banco_.connectionString(); }
    const db::testing::TestDatabase& banco() const { return banco_; }

    void produto(std::int64_t codigo, double estoque, std::int64_t quant1, bool naTabela) {
        auto c = banco_.connect();
        c->execute(
            schema::carga::kInserirProduto,
            linha(schema::carga::kInserirProduto, {{"Codigo", codigo},
                                                   {"Codigo_Referencia", std::int64_t{1000101}},
                                                   {"Nome", t("PASTILHA FREIO DIANTEIRA")},
                                                   {"Fabricante", t("TORVEL")},
                                                   {"Filo", t("B")},
                                                   {"Estoque_Atual", estoque},
                                                   {"Vardin1", 29.9},
                                                   {"Quant1", quant1}}));
        if (naTabela) {
            c->execute(schema::carga::kInserirTabela,
                       linha(schema::carga::kInserirTabela,
                             {{"Codigo", codigo}, {"Promocao", t("50000")}}));
        }
    }

    // An order of `dias` days ago with one item.
    void venda(int dias, const char* tipo, std::int64_t codigo, double quantidade, double preco,
               double custo, std::int64_t pagamento) {
        auto c = banco_.connect();
        ++pedido_;
        c->execute(schema::carga::kInserirPedido,
                   {{"pedido", pedido_}, {"data", diasAtras(dias)}, {"tipo_pedido", t(tipo)}});
        c->execute(schema::carga::kInserirPedidoItem, {{"cod_pedido", pedido_},
                                                       {"codigo", codigo},
                                                       {"codigo_referencia", std::int64_t{1000101}},
                                                       {"quantidade", quantidade},
                                                       {"valor_unitario", preco},
                                                       {"custo", custo},
                                                       {"tipo_pagamento", pagamento}});
    }

    // A stock entry; `chegada` also records it as an arrival.
    void entrada(int dias, double quant, const char* obs, const char* fornecedor,
                 std::optional<std::int64_t> codFornecedor, bool chegada,
                 std::int64_t estoqueAnterior = 0) {
        auto c = banco_.connect();
        ++entrada_;
        c->execute(schema::carga::kInserirEntrada,
                   {{"id", entrada_},
                    {"codpro", std::int64_t{1000101}},
                    {"data", diasAtras(dias)},
                    {"quant", quant},
                    {"obs", t(obs)},
                    {"fornecedor", fornecedor ? t(fornecedor) : db::Value{db::Null{}}},
                    {"cod_fornecedor",
                     codFornecedor ? db::Value{*codFornecedor} : db::Value{db::Null{}}}});
        if (chegada) {
            c->execute(schema::carga::kInserirEntradaResumo,
                       {{"id", std::int64_t{1000101}},
                        {"data", diasAtras(dias)},
                        {"quantidade", quant},
                        {"estoque_anterior", estoqueAnterior}});
        }
    }

  private:
    db::testing::TestDatabase banco_;
    std::int64_t pedido_ = 0;
    std::int64_t entrada_ = 0;
};

class RodapeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // SOVEL, the chosen store: the variant 5000101 is in table 50 000.
        sovel.produto(1000101, 40, 0, false);
        sovel.produto(5000101, 7, 2, true);
        sovel.venda(45, "VENDA", 5000101, 3, 26.9, 20, 2);    // 90 and 366 days
        sovel.venda(10, "VENDA", 1000101, 2, 29.9, 21.5, 1);  // cash, 30 days
        sovel.venda(200, "TRANSFERENCIA", 7000101, 4, 27.9, 27.9, 2);
        sovel.venda(5, "VENDA", 9000101, 1, 24.9, 20, 1);  // cash, no range column
        sovel.entrada(300, 12, "LANCAMENTO NF 000111", "CENTRAL DAS MOTOS", 102, true, 5);
        sovel.entrada(120, 24, "LANCAMENTO NF 000222", "DISTRIBUIDORA SUL", 101, true, 3);
        sovel.entrada(100, 2, "BALANCO ANUAL", "", std::nullopt, false);
        sovel.entrada(60, 1, "MONTAGEM - ENTRADA", nullptr, std::nullopt, true, 20);
        sovel.entrada(30, 3, "LANCAMENTO AVULSO", nullptr, std::nullopt, false);
        // TIMBALO: the same variant, not in any table, other quantities.
        timbalo.produto(1000101, 15, 0, false);
        timbalo.produto(5000101, 3, 9, false);
        timbalo.venda(40, "VENDA", 5000101, 6, 26.9, 21, 2);  // none in 30 days
        timbalo.entrada(15, 6, "LANCAMENTO NF 000333", "CENTRAL DAS MOTOS", 102, true, 9);

        base::IniFile ini;
        ini.escrever("DB", "VARDIN", sede.conexao());
        ini.escrever("DB", "SOVEL", sovel.conexao());
        ini.escrever("DB", "TIMBALO", timbalo.conexao());
        ini.escrever("DB", "DORNACA", (pasta.path() / "sem-banco.fdb").string());
        ini.salvar(pasta.path() / "dbconfig.ini");
    }

    // Every store's key in dbconfig.ini: VARDIN on the headquarters'
    // database, SOVEL and TIMBALO on their own, the other ten in turn on
    // SOVEL's and TIMBALO's.
    void trezeLojas() {
        base::IniFile ini;
        int i = 0;
        for (const regras::Loja& l : regras::lojas()) {
            const Loja* banco = &sede;
            if (l.chave == "SOVEL") {
                banco = &sovel;
            } else if (l.chave == "TIMBALO") {
                banco = &timbalo;
            } else if (l.chave != "VARDIN") {
                banco = i++ % 2 == 0 ? &sovel : &timbalo;
            }
            ini.escrever("DB", std::string(l.chaveDiretorio), banco->conexao());
        }
        ini.salvar(pasta.path() / "dbconfig.ini");
        ASSERT_TRUE(diretorio.LerDiretorioLojas(pasta.path()));
    }

    void abrir(TFormPrincipal& f) {
        testing::abrirPlanilha(f, erros, sovel.conexao(), sovel.banco().credentials().password);
        ASSERT_TRUE(diretorio.LerDiretorioLojas(pasta.path()));
    }

    // SOVEL chosen, 5000101 loaded.
    void carregar(TFormPrincipal& f) {
        abrir(f);
        ASSERT_TRUE(f.usuarioEscolhe("eLojas", "SOVEL"));
        ASSERT_TRUE(f.usuarioFoca("eCodigo"));
        ASSERT_TRUE(f.usuarioDigita("5000101"));
        ASSERT_TRUE(f.usuarioTecla(forms::Tecla::de(forms::Tecla::Codigo::Enter)));
        ASSERT_TRUE(erros.empty()) << erros.front();
    }

    static std::string texto(const TFormPrincipal& f, std::string_view nome) {
        return f.c(nome).texto;
    }
    static std::string celula(const TFormPrincipal& f, std::size_t linha, std::size_t coluna) {
        return f.c(kGradeRodape[linha].quantidades[coluna]).texto;
    }

    Loja sede{"vardin"};
    Loja sovel{"sovel"};
    Loja timbalo{"timbalo"};
    db::testing::TempFolder pasta;
    db::FirebirdConnection real;
    db::testing::FaultyConnection conexao{real};
    forms::testing::DialogosGravados dialogos;
    stores::DiretorioLojas diretorio;
    Ambiente ambiente{conexao, dialogos, diretorio, pasta.path()};
    std::vector<std::string> erros;
};

using regras::AVista;
using regras::Normal;
using regras::T50000;
using regras::T70000;
using regras::Total;
using regras::Transferencias;
using regras::Ultimos30;
using regras::Ultimos366;
using regras::Ultimos90;

TEST_F(RodapeTest, TheLoadShowsTheChosenStoresFooter) {
    TFormPrincipal f{ambiente};
    carregar(f);
    EXPECT_TRUE(f.c("cSovel").marcado);
    EXPECT_FALSE(f.c("Panel1").visivel);

    // The 50 000 sale of 45 days ago: 90 and 366 days only.
    EXPECT_EQ(celula(f, Ultimos30, T50000), "0");
    EXPECT_EQ(celula(f, Ultimos90, T50000), "3");
    EXPECT_EQ(celula(f, Ultimos366, T50000), "3");
    // The cash sales: the normal one and the 90 000 one.
    EXPECT_EQ(celula(f, Ultimos30, Normal), "2");
    EXPECT_EQ(celula(f, Ultimos30, AVista), "3");
    EXPECT_EQ(celula(f, Ultimos30, Total), "2");
    EXPECT_EQ(celula(f, Ultimos366, Total), "5");
    // The transfer of 200 days ago.
    EXPECT_EQ(celula(f, Transferencias, T70000), "4");
    EXPECT_EQ(celula(f, Transferencias, Total), "4");
    EXPECT_EQ(celula(f, Ultimos366, T70000), "0");
    // Values: 2 × 29,90 + 24,90 in 30 days; + 3 × 26,90 in 90; + 4 × 27,90.
    EXPECT_EQ(texto(f, kGradeRodape[Ultimos30].valor), "84,70");
    EXPECT_EQ(texto(f, kGradeRodape[Ultimos90].valor), "165,40");
    EXPECT_EQ(texto(f, kGradeRodape[Ultimos366].valor), "277,00");
    EXPECT_EQ(texto(f, kGradeRodape[Ultimos30].lucro), "21,70");   // 2 × 8,40 + 4,90
    EXPECT_EQ(texto(f, kGradeRodape[Ultimos366].lucro), "42,40");  // + 3 × 6,90
    // The main footer's margins wait for a click on the group area.
    EXPECT_EQ(texto(f, kGradeRodape[Ultimos30].margem), "0");
    ASSERT_TRUE(f.usuarioClica("Grupo"));
    EXPECT_EQ(texto(f, kGradeRodape[Ultimos30].margem), "25,6");   // 21,70 / 84,70
    EXPECT_EQ(texto(f, kGradeRodape[Ultimos366].margem), "15,3");  // 42,40 / 277,00

    // The newest arrival is the assembly entry; without a supplier, its
    // description.
    EXPECT_EQ(texto(f, "Label12"), data(60));
    EXPECT_EQ(texto(f, "eDataEntrada"), data(60));
    EXPECT_EQ(texto(f, "Label13"), "20");
    EXPECT_EQ(texto(f, "Label17"), "1");
    EXPECT_EQ(texto(f, "LblUltimaChegada"), "MONTAGEM - ENTRADA");
    // The purchases after it: the count and the entry without a supplier
    // are none.
    EXPECT_EQ(texto(f, "Label44"), data(120));
    EXPECT_EQ(texto(f, "Label48"), "24");
    EXPECT_EQ(texto(f, "Label56"), data(300));
    EXPECT_EQ(texto(f, "Label58"), "12");
    // The stock and the promotion area of SOVEL.
    EXPECT_EQ(texto(f, "Label15"), "40");
    EXPECT_TRUE(f.c("cb50000").marcado);
    EXPECT_EQ(texto(f, "eQde501"), "2");
    EXPECT_TRUE(f.EscritaTabelasArmada);
    EXPECT_EQ(conexao.connectionString(), sovel.conexao());
}

TEST_F(RodapeTest, WithoutArrivalsTheSupplierLineSaysSo) {
    TFormPrincipal f{ambiente};
    carregar(f);
    ASSERT_TRUE(f.usuarioClica("cTimbalo"));
    EXPECT_EQ(texto(f, "LblUltimaChegada"), "CENTRAL DAS MOTOS");  // the supplier

    // TIMBALO's arrival is a purchase of a supplier; make a store without.
    base::IniFile ini;
    ini.escrever("DB", "VARDIN", sede.conexao());
    ini.escrever("DB", "SOVEL", sovel.conexao());
    ini.escrever("DB", "TIMBALO", sede.conexao());
    ini.salvar(pasta.path() / "dbconfig.ini");
    ASSERT_TRUE(diretorio.LerDiretorioLojas(pasta.path()));
    ASSERT_TRUE(f.usuarioClica("cSovel"));
    ASSERT_TRUE(f.usuarioClica("cTimbalo"));
    ASSERT_TRUE(erros.empty()) << erros.front();
    EXPECT_EQ(texto(f, "LblUltimaChegada"), "Não houve lançamentos desse código");
    EXPECT_EQ(texto(f, "Label12"), "");
    EXPECT_EQ(texto(f, "Label13"), "");
    EXPECT_EQ(texto(f, "Label44"), "");
    EXPECT_EQ(celula(f, Ultimos366, Total), "0");
}

TEST_F(RodapeTest, AnotherStoresFooterLeavesTheChosenStoresPromotionArea) {
    TFormPrincipal f{ambiente};
    carregar(f);
    f.escrever("eQde502", 8);  // typed by the clerk, not saved yet
    const std::string chegada = texto(f, "eDataEntrada");

    ASSERT_TRUE(f.usuarioClica("cTimbalo"));
    ASSERT_TRUE(erros.empty()) << erros.front();
    // The footer is TIMBALO's ...
    EXPECT_EQ(celula(f, Ultimos90, T50000), "6");
    EXPECT_EQ(texto(f, "Label15"), "15");
    EXPECT_EQ(texto(f, "Label12"), data(15));
    // ... the promotion area, what a save would write, is still SOVEL's.
    EXPECT_TRUE(f.c("cb50000").marcado);
    EXPECT_TRUE(f.c("eQde501").habilitado);
    EXPECT_EQ(texto(f, "eQde501"), "2");
    EXPECT_EQ(texto(f, "eQde502"), "8");
    EXPECT_EQ(texto(f, "Label84"), "5000101");
    EXPECT_EQ(texto(f, "eDataEntrada"), chegada);
    EXPECT_TRUE(f.EscritaTabelasArmada);
    EXPECT_EQ(conexao.connectionString(), sovel.conexao());
    EXPECT_TRUE(conexao.connected());
    EXPECT_FALSE(f.ocupado());

    // The chosen store's own button reads its promotion area again; ticking
    // a box afterwards still writes.
    ASSERT_TRUE(f.usuarioClica("cSovel"));
    EXPECT_EQ(texto(f, "eQde502"), "0");
    EXPECT_TRUE(f.EscritaTabelasArmada);
}

TEST_F(RodapeTest, AStoreButtonCollectsOnTheMouseReleaseOnly) {
    TFormPrincipal f{ambiente};
    carregar(f);
    const int antes = conexao.statementsRun();
    ASSERT_TRUE(f.usuarioAciona("cTimbalo"));  // from the keyboard
    EXPECT_TRUE(f.c("cTimbalo").marcado);
    EXPECT_EQ(conexao.statementsRun(), antes);
    EXPECT_EQ(celula(f, Ultimos90, T50000), "3");  // still SOVEL's
}

TEST_F(RodapeTest,
       ADatabaseErrorMidCollectionIsReportedTheConnectionIsBackAndCellsKeepWhatWasFilled) {
    // TIMBALO's footer runs: sales, arrival, purchases, family, one Tabela
    // look-up.
    for (int n = 1; n <= 5; ++n) {
        erros.clear();
        TFormPrincipal f{ambiente};
        carregar(f);
        conexao.failStatement(n);
        ASSERT_TRUE(f.usuarioClica("cTimbalo"));
        ASSERT_EQ(erros.size(), 1u) << "statement " << n;
        EXPECT_EQ(erros[0], "falha injetada");
        EXPECT_EQ(conexao.connectionString(), sovel.conexao()) << "statement " << n;
        EXPECT_TRUE(conexao.connected()) << "statement " << n;
        EXPECT_FALSE(f.ocupado());
        // The sales were collected before the arrival failed.
        EXPECT_EQ(celula(f, Ultimos90, T50000), n == 1 ? "0" : "6") << "statement " << n;
        EXPECT_EQ(texto(f, "Label12"), n <= 2 ? "" : data(15)) << "statement " << n;
        // The chosen store's promotion area stays.
        EXPECT_EQ(texto(f, "eQde501"), "2") << "statement " << n;
        EXPECT_TRUE(f.c("cb50000").marcado) << "statement " << n;
        EXPECT_TRUE(f.EscritaTabelasArmada) << "statement " << n;
        conexao.clear();
    }
    // The other store's database cannot be reached.
    erros.clear();
    TFormPrincipal f{ambiente};
    carregar(f);
    conexao.failNextConnect();
    ASSERT_TRUE(f.usuarioClica("cTimbalo"));
    ASSERT_EQ(erros.size(), 1u);
    EXPECT_EQ(conexao.connectionString(), sovel.conexao());
    EXPECT_TRUE(conexao.connected());
}

TEST_F(RodapeTest, TheGeneralFooterFillsTheFiveBlocks) {
    TFormPrincipal f{ambiente};
    carregar(f);
    f.escrever("eQde502", 8);
    ASSERT_TRUE(f.usuarioClica("Button7"));
    // VARDIN has no sales of the family; DORNAÇA and MIROLAG have no
    // database entry and fail.
    EXPECT_TRUE(f.c("panCompras").visivel);
    const auto bloco = [&](std::string_view nome, std::string_view sufixo) {
        for (const BlocoRodape& b : BlocosRodape()) {
            if (b.sufixo == sufixo) {
                return texto(f, NomeNoBloco(nome, b));
            }
        }
        return std::string("?");
    };
    ASSERT_EQ(erros.size(), 1u);  // DORNAÇA, the first without a database
    EXPECT_EQ(bloco(kGradeRodape[Ultimos366].quantidades[Total], "Vardin"), "0");
    EXPECT_EQ(bloco("LblUltimaChegada", "Vardin"), "Não houve lançamentos desse código");
    EXPECT_EQ(bloco(kGradeRodape[Ultimos30].margem, "Vardin"), "0");
    // The collection stopped at DORNAÇA: later blocks show nothing old.
    EXPECT_EQ(bloco("Label15", "Sovel"), "");
    EXPECT_EQ(f.c("eQde502").texto, "8");
    EXPECT_EQ(conexao.connectionString(), sovel.conexao());

    // With every store reachable.
    trezeLojas();
    erros.clear();
    ASSERT_TRUE(f.usuarioClica("Button7"));
    ASSERT_TRUE(erros.empty()) << erros.front();
    EXPECT_TRUE(f.c("cSovel").marcado);
    // SOVEL's and TIMBALO's blocks; TIMBALO sold nothing in 30 days.
    EXPECT_EQ(bloco(kGradeRodape[Ultimos90].quantidades[T50000], "Sovel"), "3");
    EXPECT_EQ(bloco(kGradeRodape[Ultimos30].margem, "Sovel"), "25,6");
    EXPECT_EQ(bloco("eQde501", "Sovel"), "2");
    EXPECT_EQ(bloco(kGradeRodape[Ultimos90].quantidades[T50000], "Timbalo"), "6");
    EXPECT_EQ(bloco(kGradeRodape[Ultimos30].valor, "Timbalo"), "0");
    EXPECT_EQ(bloco(kGradeRodape[Ultimos30].margem, "Timbalo"), "0");
    EXPECT_EQ(bloco(kGradeRodape[Ultimos90].valor, "Timbalo"), "161,40");
    EXPECT_EQ(bloco(kGradeRodape[Ultimos90].margem, "Timbalo"), "21,9");  // 35,40 / 161,40
    EXPECT_EQ(bloco("eQde501", "Timbalo"), "9");
    EXPECT_EQ(bloco("Label12", "Timbalo"), data(15));
    // The worksheet still shows the chosen store's promotion area.
    EXPECT_EQ(texto(f, "eQde501"), "2");
    EXPECT_EQ(texto(f, "eQde502"), "8");
    EXPECT_TRUE(f.c("cb50000").marcado);
    EXPECT_TRUE(f.EscritaTabelasArmada);

    // Enter on the button loads the product again; entering the code field
    // hides the panel.
    ASSERT_TRUE(f.usuarioFoca("Button7"));
    ASSERT_TRUE(f.usuarioTecla(forms::Tecla::de(forms::Tecla::Codigo::Enter)));
    EXPECT_EQ(f.nomeDoFoco(), "eData");
    EXPECT_EQ(texto(f, "vlAtual1"), "29,90");
    ASSERT_TRUE(f.usuarioFoca("eCodigo"));
    EXPECT_FALSE(f.c("panCompras").visivel);
}

TEST_F(RodapeTest, TotalGeralIsTheSumOfTheThirteenStores) {
    trezeLojas();
    TFormPrincipal f{ambiente};
    carregar(f);

    // Every store's footer, one by one, summed.
    std::vector<double> soma(kGradeRodape.size() * regras::kColunasQuantidade + 6, 0);
    double estoque = 0;
    for (const regras::Loja& l : regras::lojas()) {
        ASSERT_TRUE(f.usuarioClica(l.botaoRodape));
        std::size_t i = 0;
        for (const LinhaRodape& linha : kGradeRodape) {
            for (std::string_view nome : linha.quantidades) {
                soma[i++] += base::TextoParaNumero(texto(f, nome));
            }
            if (!linha.valor.empty()) {
                soma[i++] += base::TextoParaNumero(texto(f, linha.valor));
                soma[i++] += base::TextoParaNumero(texto(f, linha.lucro));
            }
        }
        estoque += base::TextoParaNumero(texto(f, "Label15"));
    }
    ASSERT_TRUE(erros.empty()) << erros.front();

    ASSERT_TRUE(f.usuarioClica("cTotal"));
    ASSERT_TRUE(erros.empty()) << erros.front();
    std::size_t i = 0;
    for (const LinhaRodape& linha : kGradeRodape) {
        for (std::string_view nome : linha.quantidades) {
            EXPECT_EQ(texto(f, nome), base::formatarNumero(soma[i++], "#,###,##0")) << nome;
        }
        if (!linha.valor.empty()) {
            EXPECT_EQ(texto(f, linha.valor), base::formatarNumero(soma[i++], "#,###,##0.00"));
            EXPECT_EQ(texto(f, linha.lucro), base::formatarNumero(soma[i++], "#,###,##0.00"));
        }
    }
    // 6 stores on SOVEL's database, 6 on TIMBALO's, VARDIN on its own.
    EXPECT_EQ(celula(f, Ultimos90, T50000), "54");  // 6 × 3 + 6 × 6
    EXPECT_EQ(texto(f, "Label15"), base::formatarNumero(estoque, "#,###,##0"));
    EXPECT_EQ(texto(f, "Label15"), "330");  // 6 × 40 + 6 × 15
    // The newest arrival of any store: TIMBALO's.
    EXPECT_EQ(texto(f, "Label12"), data(15));
    EXPECT_EQ(texto(f, "LblUltimaChegada"), "CENTRAL DAS MOTOS");
    // The chosen store's promotion area and connection.
    EXPECT_EQ(texto(f, "eQde501"), "2");
    EXPECT_EQ(conexao.connectionString(), sovel.conexao());
}

}  // namespace
}  // namespace zmv::worksheet
