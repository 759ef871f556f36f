// The demo data builder, run as the clerk's support staff runs it, and its
// databases read back with plain queries.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "base/datetime.h"
#include "base/ini.h"
#include "db/firebird.h"
#include "db/tests/test_database.h"

namespace zmv::schema {
namespace {

namespace fs = std::filesystem;

// A status of -1 means that popen failed or that the command did not end by a normal exit. The
// tests expect 0, 1 or 2, so it fails them.
struct Execucao {
    int status = -1;
    std::string saida;  // stdout and stderr together
};

// popen hands the line to the shell, so the program path is quoted here and callers must quote
// their own paths with aspas. 2>&1 merges the error output into the one stream that popen can
// read.
Execucao rodarDemo(const std::string& argumentos) {
    const std::string comando = std::string("'") + ZMV_DEMO_EXE + "' " + argumentos + " 2>&1";
    Execucao e;
    FILE* p = popen(comando.c_str(), "r");
    if (p == nullptr) {
        return e;
    }
    std::array<char, 4096> buffer{};
    std::size_t lidos = 0;
    // The output is read to its end before pclose, so the program cannot block on a full pipe.
    // Only the `lidos` bytes just read are appended, because a block may be short and has no
    // closing zero.
    while ((lidos = std::fread(buffer.data(), 1, buffer.size(), p)) > 0) {
        e.saida.append(buffer.data(), lidos);
    }
    const int s = pclose(p);
    // pclose returns a wait status, not the exit code. On Linux an exit code of 2 arrives as 512,
    // and WEXITSTATUS turns it back into 2.
    e.status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
    return e;
}

// Single quotes keep blanks and shell signs in the path literal. The path itself must not contain
// a single quote.
std::string aspas(const fs::path& p) {
    return "'" + p.string() + "'";
}

std::unique_ptr<db::FirebirdConnection> abrir(const std::string& caminho) {
    auto c = std::make_unique<db::FirebirdConnection>();
    c->setCredentials({"DEMO", ""});
    c->setConnectionString(caminho);
    c->connect();
    return c;
}

// The directory key, the file it must point at.
const std::vector<std::pair<std::string, std::string>> kDiretorio = {
    {"SUPORTE", "suporte.fdb"},     {"VARDIN", "vardin.fdb"},       {"MIROLA", "mirolag.fdb"},
    {"DORNACA", "dornaca.fdb"},     {"TIMBALO", "timbalo.fdb"},     {"SOVEL", "sovel.fdb"},
    {"RUNDEPAL", "rundepal.fdb"},   {"RDK-1", "rdk-1.fdb"},         {"KELMARO", "kelmaro.fdb"},
    {"RD-MIROLA", "rd-mirola.fdb"}, {"RD-PENTOR", "rd-pentor.fdb"}, {"RDT-1", "rdt-1.fdb"},
    {"GAVENTO", "gavento.fdb"},     {"TALUSSO", "talusso.fdb"},
};

// A fingerprint of a store's data, to compare two runs.
std::string resumo(db::Connection& c) {
    // An aggregate without GROUP BY gives one row even for an empty table, but SUM is then null.
    // The dereferences below therefore need each table to hold data.
    const auto p = c.queryOne(
        "SELECT COUNT(*) AS n, SUM(Vardin1) AS v, SUM(Estoque_Atual) AS e FROM Produtos");
    const auto v = c.queryOne(
        "SELECT COUNT(*) AS n, SUM(quantidade * valor_unitario) AS total FROM pedidos_produtos");
    const auto e = c.queryOne("SELECT COUNT(*) AS n, SUM(quant) AS q FROM entradas");
    // Seven figures in a fixed order, joined by slashes. Equal texts mean equal counts and totals,
    // the latter to the six decimals of std::to_string; they do not compare row by row.
    return std::to_string(*p->integer("n")) + "/" + std::to_string(*p->number("v")) + "/" +
           std::to_string(*p->number("e")) + "/" + std::to_string(*v->integer("n")) + "/" +
           std::to_string(*v->number("total")) + "/" + std::to_string(*e->integer("n")) + "/" +
           std::to_string(*e->number("q"));
}

// `hoje` must be the day on which the data was built, since the sales window is measured from it.
// A failed ASSERT leaves only this function, and the caller then goes on to the next database.
void conferirLoja(db::Connection& c, const base::Date& hoje) {
    // Every reference row refers to itself; every variant to an existing
    // reference row, with the table label of its code range.
    const auto soltos = c.queryOne(
        "SELECT COUNT(*) AS n FROM Produtos p "
        "WHERE (p.Codigo < 5000000 AND p.Codigo_Referencia <> p.Codigo) "
        "OR (p.Codigo >= 5000000 AND NOT EXISTS (SELECT 1 FROM Produtos r "
        "WHERE r.Codigo = p.Codigo_Referencia AND r.Codigo BETWEEN 1000000 AND 4999999))");
    // The getters return optionals. An empty one equals no number and is less than every number,
    // so a null also fails the EXPECT_EQ and EXPECT_GT checks here.
    EXPECT_EQ(soltos->integer("n"), 0);

    const db::Rows variantes = c.query(
        "SELECT v.Codigo, v.Tabela FROM Produtos v WHERE v.Codigo >= 5000000 ORDER BY v.Codigo");
    std::set<std::int64_t> faixas;
    for (const auto& v : variantes) {
        // Integer division keeps the millions: 5000107 gives 5 and the label "50", 9000107 gives 9
        // and "90".
        const std::int64_t faixa = *v.integer("Codigo") / 1000000;
        faixas.insert(faixa);
        EXPECT_EQ(v.text("Tabela"), std::to_string(faixa * 10)) << *v.integer("Codigo");
    }
    // Comparing whole sets demands at least one variant in each range from 5 to 9 and none from
    // 10000000 upwards.
    EXPECT_EQ(faixas, (std::set<std::int64_t>{5, 6, 7, 8, 9}));

    // The class the worksheet reads as used bicycles holds nothing else.
    const auto usadas = c.queryOne(
        "SELECT COUNT(*) AS n FROM Produtos WHERE Classe_id = 1016 AND Classe <> 'BICICLETA "
        "USADA'");
    EXPECT_EQ(usadas->integer("n"), 0);

    // A family with a variant in every promotion table, each published.
    const auto completa = c.queryOne(
        "SELECT r.Codigo, COUNT(DISTINCT t.Promocao) AS tabelas FROM Produtos r "
        "JOIN Produtos v ON v.Codigo_Referencia = r.Codigo AND v.Codigo >= 5000000 "
        "LEFT JOIN Tabela t ON t.Codigo = v.Codigo "
        "AND t.Promocao IN ('50000', '60000', '70000', '80000', '90000') "
        "WHERE r.Codigo < 5000000 GROUP BY r.Codigo ORDER BY 2 DESC");
    // The LEFT JOIN keeps families without a matching Tabela row, and COUNT(DISTINCT) skips their
    // nulls, so they count 0. The descending order puts the family with the most promotions first,
    // which is the one to check.
    ASSERT_TRUE(completa.has_value());
    EXPECT_GE(completa->integer("tabelas"), 4);

    // Sales over the whole footer window, transfers and cash sales among them.
    const auto janela = c.queryOne(
        "SELECT MIN(data) AS primeiro, MAX(data) AS ultimo FROM pedidos_mestre "
        "WHERE data >= CURRENT_DATE - 366");
    ASSERT_TRUE(janela.has_value());
    // The WHERE already cuts off older orders, so this equality proves a sale on the very first
    // day of the window. Seen from 2024-12-31 that day is 2023-12-31.
    EXPECT_EQ(janela->date("primeiro"), base::somarDias(hoje, -366));
    // The query has no upper limit, so this shows both that there is an order dated today and that
    // none is dated later.
    EXPECT_EQ(janela->date("ultimo"), hoje);
    // Summing a CASE of 1 and 0 counts the matching rows. The join yields items, so a transfer of
    // three items adds 3 to transf.
    const auto tipos = c.queryOne(
        "SELECT SUM(CASE WHEN m.tipo_pedido = 'TRANSFERENCIA' THEN 1 ELSE 0 END) AS transf, "
        "SUM(CASE WHEN i.tipo_pagamento = 1 THEN 1 ELSE 0 END) AS avista, COUNT(*) AS itens "
        "FROM pedidos_mestre m JOIN pedidos_produtos i ON i.cod_pedido = m.pedido");
    EXPECT_GT(tipos->integer("transf"), 0);
    EXPECT_GT(tipos->integer("avista"), 0);
    EXPECT_GT(tipos->integer("itens"), 1000);

    // The data a worksheet load must cope with is there: nulls, missing
    // rows, the special categories, every kind of stock entry.
    const auto casos = c.queryOne(
        "SELECT "
        "(SELECT COUNT(*) FROM Produtos WHERE Cat IS NULL AND Calc_Auto IS NULL AND Site IS NULL) "
        "AS nulos, "
        "(SELECT COUNT(*) FROM Produtos p WHERE NOT EXISTS "
        "(SELECT 1 FROM Calculo c WHERE c.Codigo = p.Codigo)) AS sem_calculo, "
        "(SELECT COUNT(*) FROM Produtos p WHERE p.Codigo < 5000000 AND NOT EXISTS "
        "(SELECT 1 FROM produtos_preco_minimo m WHERE m.produto = p.Codigo)) AS sem_minimo, "
        "(SELECT COUNT(*) FROM N_Promocao WHERE flag1 IS NULL) AS flags_nulas, "
        "(SELECT COUNT(*) FROM Calculo WHERE ST_Pago IS NULL) AS st_nulo, "
        "(SELECT COUNT(*) FROM Produtos WHERE cst_icms = '60') AS cst60, "
        "(SELECT COUNT(*) FROM Produtos WHERE Classe_id = 1016) AS usadas, "
        "(SELECT COUNT(*) FROM Produtos WHERE Origem_Produto = 1) AS importados, "
        "(SELECT COUNT(*) FROM Calculo WHERE dola_negociado > 0) AS cotados, "
        "(SELECT COUNT(*) FROM Calculo WHERE Lucro < 0) AS negativos, "
        "(SELECT COUNT(*) FROM entradas WHERE obs LIKE 'LAN%' AND cod_fornecedor IS NOT NULL) "
        "AS compras, "
        "(SELECT COUNT(*) FROM entradas WHERE obs LIKE 'BALAN_O%') AS balancos, "
        "(SELECT COUNT(*) FROM entradas WHERE obs = 'MONTAGEM - ENTRADA') AS montagens "
        "FROM RDB$DATABASE");
    // Each sub-select yields a single count. RDB$DATABASE is Firebird's system table with one row,
    // used here so that the outer SELECT gives one row too.
    ASSERT_TRUE(casos.has_value());
    // These names must match the aliases in the query above. A new case needs both a sub-select
    // and an entry here, or it is counted but never checked.
    for (const char* coluna :
         {"nulos", "sem_calculo", "sem_minimo", "flags_nulas", "st_nulo", "cst60", "usadas",
          "importados", "cotados", "negativos", "compras", "balancos", "montagens"}) {
        EXPECT_GT(casos->integer(coluna), 0) << coluna;
    }
}

// The whole-word test the worksheet applies to a permission row.
bool nomeia(const std::string& valor, const std::string& usuario) {
    // A letter, digit or underscore beside the name counts as part of the word: "[1], DEMO, X"
    // names DEMO, while "DEMOS" and "DEMO_2" do not. The name goes into the pattern as it is, so
    // it must hold no regex signs.
    return std::regex_search(valor,
                             std::regex("(^|[^A-Za-z0-9_])" + usuario + "([^A-Za-z0-9_]|$)"));
}

void conferirSuporte(db::Connection& c) {
    for (const char* nome : {"PERMISSAO_CALCULO", "PERMISSAO_CALCULO_50000",
                             "PERMISSAO_CALCULO_NEGATIVO", "PERMISSAO_CALCULO_PROMOCOES"}) {
        SCOPED_TRACE(nome);
        const db::Rows linhas =
            c.query("SELECT ID, VALOR FROM Propriedade WHERE NOME = :Nome", {{"Nome", nome}});
        // Exactly one row per setting. The ASSERT must come first, because linhas[0] below would
        // be out of range on an empty result.
        ASSERT_EQ(linhas.size(), 1u);
        EXPECT_GT(linhas[0].integer("ID"), 0);
        // A null VALOR becomes empty text, so the DEMO check reports a failure instead of an empty
        // optional being dereferenced.
        const std::string valor = linhas[0].text("VALOR").value_or("");
        EXPECT_TRUE(nomeia(valor, "DEMO")) << valor;
        EXPECT_FALSE(nomeia(valor, "CAIXA")) << valor;
    }
    const auto promocoes = c.queryOne("SELECT VALOR FROM Propriedade WHERE NOME = :Nome",
                                      {{"Nome", "PERMISSAO_CALCULO_PROMOCOES"}});
    // The row must begin with a word, a colon and a bracketed list of numbers parted by
    // semicolons, as in "Promocoes: [12;15;30], ". The list needs at least one number, so "[]"
    // does not match.
    EXPECT_TRUE(
        std::regex_search(*promocoes->text("VALOR"), std::regex(R"(^\w+: \[\d+(;\d+)*\], )")))
        << *promocoes->text("VALOR");

    // The worksheet's own snapping examples hold on this ladder: 9,90 10,90
    // 12,90 14,90 follow each other.
    const db::Rows valores = c.query("SELECT DISTINCT VALOR FROM VALORES_PADRAO ORDER BY VALOR");
    ASSERT_GT(valores.size(), 100u);
    std::vector<double> lista;
    for (const auto& v : valores) {
        lista.push_back(*v.number("VALOR"));
    }
    // std::find compares doubles exactly, so the value read must be the very double that the
    // literal 9.9 gives.
    const auto it = std::find(lista.begin(), lista.end(), 9.9);
    ASSERT_NE(it, lista.end());
    // The distance counts the elements from 9.9 to the end. With at least 4, `it + 4` below stays
    // inside the list.
    ASSERT_GE(std::distance(it, lista.end()), 4);
    EXPECT_EQ(std::vector<double>(it, it + 4), (std::vector<double>{9.9, 10.9, 12.9, 14.9}));
    // The query sorts ascending, so the last element is the largest value.
    EXPECT_GE(lista.back(), 1000.0);
}

TEST(DemoTest, CriaOsQuatorzeBancosEORepetirDaOsMesmosDados) {
    db::testing::TempFolder pasta;
    const fs::path dados = pasta.path() / "dados";
    const fs::path config = pasta.path() / "config";
    const std::string args = "--out " + aspas(dados) + " --config " + aspas(config);

    const Execucao primeira = rodarDemo(args);
    ASSERT_EQ(primeira.status, 0) << primeira.saida;
    // Taken once the first run is over. It dates the window checks and later decides whether the
    // second run can be compared.
    const base::Date hoje = base::hoje();

    std::set<std::string> arquivos;
    for (const auto& e : fs::directory_iterator(dados)) {
        arquivos.insert(e.path().filename().string());
    }
    std::set<std::string> esperados;
    for (const auto& [chave, arquivo] : kDiretorio) {
        esperados.insert(arquivo);
    }
    // Sets are compared whole, so a leftover file in the folder fails the test just as a missing
    // database does.
    EXPECT_EQ(arquivos, esperados);

    // dbconfig.ini: the fourteen keys in reading order, each the absolute
    // path of its file, lines ending in CR LF.
    const fs::path ini = config / "dbconfig.ini";
    const base::IniFile diretorio(ini);
    ASSERT_TRUE(diretorio.existe());
    std::vector<std::string> chaves;
    for (const auto& [chave, arquivo] : kDiretorio) {
        chaves.push_back(chave);
        const fs::path caminho = diretorio.ler("DB", chave);
        EXPECT_TRUE(caminho.is_absolute()) << chave << " " << caminho;
        EXPECT_TRUE(fs::exists(caminho)) << chave << " " << caminho;
        EXPECT_EQ(caminho.filename(), arquivo) << chave;
    }
    // Vectors compare in order, so a swapped pair of keys fails here, and so does an extra one.
    EXPECT_EQ(diretorio.chaves("DB"), chaves);
    // Binary mode keeps the line ends as they are in the file; text mode could turn CR LF into LF
    // on some platforms.
    std::ifstream bruto(ini, std::ios::binary);
    const std::string texto((std::istreambuf_iterator<char>(bruto)), {});
    for (std::size_t k = 0; k < texto.size(); ++k) {
        if (texto[k] == '\n') {
            ASSERT_TRUE(k > 0 && texto[k - 1] == '\r') << "LF sem CR na posição " << k;
        }
    }

    std::map<std::string, std::string> antes;
    for (const auto& [chave, arquivo] : kDiretorio) {
        SCOPED_TRACE(arquivo);
        // The connection closes at the end of each pass, so none opened here is still held when
        // the second run replaces the files.
        auto c = abrir(diretorio.ler("DB", chave));
        // The support database has its own checks and gets no fingerprint, since resumo reads the
        // store tables.
        if (chave == "SUPORTE") {
            conferirSuporte(*c);
        } else {
            conferirLoja(*c, hoje);
            antes[chave] = resumo(*c);
        }
    }

    // A second run replaces the files and, on the same day, writes the same data.
    const Execucao segunda = rodarDemo(args);
    ASSERT_EQ(segunda.status, 0) << segunda.saida;
    // The data depends on the day, as the sales window ends today. If midnight passed between the
    // runs, the totals may differ, so the comparison is left out.
    if (base::hoje() == hoje) {
        for (const auto& [chave, fingerprint] : antes) {
            auto c = abrir(diretorio.ler("DB", chave));
            EXPECT_EQ(resumo(*c), fingerprint) << chave;
        }
    }
}

TEST(DemoTest, FalhaComMensagemClara) {
    db::testing::TempFolder pasta;
    // An ordinary file, used below as if it were a folder: no "dados" folder can be created
    // beneath it.
    const fs::path arquivo = pasta.path() / "arquivo";
    std::ofstream(arquivo) << "não é uma pasta";

    // Without --out the program prints its usage and ends with 2, apart from the 1 it gives when
    // the work itself fails.
    const Execucao semPasta = rodarDemo("--config " + aspas(pasta.path()));
    EXPECT_EQ(semPasta.status, 2);
    EXPECT_NE(semPasta.saida.find("Uso: zmv-demo"), std::string::npos) << semPasta.saida;

    const Execucao impossivel =
        rodarDemo("--out " + aspas(arquivo / "dados") + " --config " + aspas(pasta.path()));
    EXPECT_EQ(impossivel.status, 1);
    EXPECT_NE(impossivel.saida.find("zmv-demo: falhou:"), std::string::npos) << impossivel.saida;
    // After a failed build no directory file may remain, or it would point at databases that were
    // never made.
    EXPECT_FALSE(fs::exists(pasta.path() / "dbconfig.ini"));
}

}  // namespace
}  // namespace zmv::schema
