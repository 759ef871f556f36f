// The demo's stored calculations and prices against the worksheet itself:
// at every store, each family loaded in worksheet-script (which recalculates
// on load) shows the cost, margin and values its Calculo row and product row
// hold, and deriving from its cash price gives the six stored prices.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "base/numbers.h"
#include "db/firebird.h"
#include "db/tests/test_database.h"
#include "schema/produtos.h"
#include "tools/demo/catalogo.h"

namespace zmv::demo {
namespace {

namespace fs = std::filesystem;

// Runs one case per store, comparing what the worksheet program shows with what the database
// holds. The suite first copies the demo to a temporary folder. Each case then writes a script
// with price placeholders, reads the stored rows directly from the store's database, fills the
// placeholders from them and closes the connection. Only then does it run the program, through the
// shell, and sort its output by product code for the comparison. The connection must be closed
// before the run, because both open the same file.
std::string rodar(const std::string& comando, int& status) {
    std::string saida;
    FILE* p = popen(comando.c_str(), "r");
    if (p == nullptr) {
        status = -1;
        return saida;
    }
    std::array<char, 4096> buffer{};
    std::size_t lidos = 0;
    while ((lidos = std::fread(buffer.data(), 1, buffer.size(), p)) > 0) {
        saida.append(buffer.data(), lidos);
    }
    const int s = pclose(p);
    status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
    return saida;
}

// Quoted for the shell, so that a folder name with blanks stays one argument of the command that
// rodar runs.
std::string aspas(const fs::path& p) {
    return "'" + p.string() + "'";
}

// A copy of the demo that ctest builds once for every store's case
// (ZMV_DEMO_DIR, with db/ and cfg/), its dbconfig.ini pointing at the copy.
class DemoRegrasTest : public ::testing::TestWithParam<std::size_t> {
  protected:
    static void SetUpTestSuite() {
        pasta_ = std::make_unique<db::testing::TempFolder>();
        const fs::path demo = ZMV_DEMO_DIR;
        fs::copy(demo / "db", pasta_->path() / "db");
        fs::create_directory(pasta_->path() / "cfg");
        std::ifstream ini(demo / "cfg" / "dbconfig.ini", std::ios::binary);
        std::string texto((std::istreambuf_iterator<char>(ini)), {});
        const std::string de = (demo / "db").string();
        const std::string para = (pasta_->path() / "db").string();
        // The search goes on after the inserted text, not inside it, so a new path that contains
        // the old one is not replaced again. With an old path of 5 characters found at 10 and a
        // new one of 9, the next search starts at 19.
        for (auto k = texto.find(de); k != std::string::npos; k = texto.find(de, k + para.size())) {
            texto.replace(k, de.size(), para);
        }
        std::ofstream(pasta_->path() / "cfg" / "dbconfig.ini", std::ios::binary) << texto;
    }
    static void TearDownTestSuite() { pasta_.reset(); }

    static fs::path banco(std::string_view arquivo) {
        return pasta_->path() / "db" / (std::string(arquivo) + ".fdb");
    }

    // What worksheet-script printed for each code: the controls shown after
    // the code was loaded, by name.
    using Campos = std::map<std::string, std::string>;
    // Each eCodigo in the output opens the entry for its code, and the controls after it go there
    // until the next eCodigo. The script shows twice per family, first the code with the
    // calculated fields and then the six prices, and so both land in one entry. Controls printed
    // before the first code are dropped.
    static std::map<std::string, Campos> tocar(const std::string& roteiro) {
        const fs::path arquivo = pasta_->path() / "roteiro.script";
        // The unnamed stream closes at the end of this statement, so the script is fully on disk
        // before the program reads it.
        std::ofstream(arquivo) << roteiro;
        int status = 0;
        const std::string saida =
            rodar(std::string("'") + ZMV_WORKSHEET_SCRIPT_EXE + "' --config-dir " +
                      aspas(pasta_->path() / "cfg") + " " + aspas(arquivo),
                  status);
        EXPECT_EQ(status, 0) << saida;
        static const std::regex kControle(R"re(\{"control":"([^"]+)","text":"([^"]*)")re");
        std::map<std::string, Campos> porCodigo;
        // Points into the map; std::map does not move its elements on insertion, so the pointer
        // holds while other codes are added.
        Campos* atual = nullptr;
        for (auto it = std::sregex_iterator(saida.begin(), saida.end(), kControle);
             it != std::sregex_iterator(); ++it) {
            const std::string nome = (*it)[1];
            const std::string texto = (*it)[2];
            if (nome == "eCodigo") {
                atual = &porCodigo[texto];
            } else if (atual != nullptr) {
                (*atual)[nome] = texto;
            }
        }
        return porCodigo;
    }

    static inline std::unique_ptr<db::testing::TempFolder> pasta_;
};

// The order matters: position k is compared with column Vardin(k+1), so VlCalculado1 goes with
// Vardin1 and VlBalcao6 with Vardin6.
constexpr std::array<const char*, 6> kPrecos = {"VlCalculado1", "VlCalculado2", "VlCalculado3",
                                                "VlCalculado4", "VlBalcao5",    "VlBalcao6"};

// Field on the worksheet, the Calculo column that stores it.
constexpr std::array<std::pair<const char*, const char*>, 11> kDoCalculo = {{
    {"eValorFabrica", "Valor_Fabrica"},
    {"eFilial", "Vlr_Filial"},
    {"eCAT", "CAT"},
    {"eICMS_Saida", "ICM_Saida"},
    {"vICMS_Saida", "Vlr_ICMS"},
    {"vIPI_Saida", "Vlr_IPI_Saida"},
    {"ePIS_Saida", "Pis_Saida"},
    {"vPIS_Saida", "Vlr_Pis_Saida"},
    {"vCofins_Saida", "Vlr_Cofins_Saida"},
    {"vFGTS", "Vlr_FGTS"},
    {"eLucro", "Lucro"},
}};

// The script opens the first store's database in every case and then changes to the case's store
// by its key, while the expected values are read from that store's own file.
TEST_P(DemoRegrasTest, APlanilhaCalculaOQueODemoGuardou) {
    const Loja& loja = lojas()[GetParam()];
    std::vector<std::int64_t> codigos;
    std::string roteiro = "open " + banco(lojas().front().arquivo).string() +
                          " DEMO \"\" \"Cálculo de Preços\"\nstore " +
                          std::string(loja.regras->chave) + "\n";
    for (const Familia& f : familias()) {
        if ((f.marcas & SemCalculo) != 0) {
            continue;  // nothing stored to compare with
        }
        codigos.push_back(f.referencia);
        // eCodigo has to come first in this show, since tocar uses it to start a new entry.
        roteiro += "focus eCodigo\ntype " + std::to_string(f.referencia) +
                   "\nkey Enter\nshow eCodigo eCusto eDespesas";
        for (const auto& [campo, coluna] : kDoCalculo) {
            roteiro += std::string(" ") + campo;
        }
        // The price is not known yet, so a marker stands in for it. The closing brace keeps codes
        // apart: {preco12} is not found inside {preco123}.
        roteiro += "\nfocus VlCalculado1\ntype {preco" + std::to_string(f.referencia) + "}\n";
        roteiro += "key Enter\nshow";
        for (const char* campo : kPrecos) {
            roteiro += std::string(" ") + campo;
        }
        roteiro += "\n";
    }

    db::FirebirdConnection conexao;
    conexao.setCredentials({"DEMO", ""});
    conexao.setConnectionString(banco(loja.arquivo).string());
    conexao.connect();
    std::map<std::int64_t, db::Row> produtos;
    std::map<std::int64_t, db::Row> calculos;
    for (const std::int64_t codigo : codigos) {
        auto produto = schema::produtos::produtoComFamilia(conexao, codigo);
        auto calculo = schema::produtos::calculo(conexao, codigo);
        // Stops the case when either row is missing, because both are dereferenced below.
        ASSERT_TRUE(produto && calculo) << codigo;
        // The clerk types the stored cash price again.
        const std::string marca = "{preco" + std::to_string(codigo) + "}";
        roteiro.replace(roteiro.find(marca), marca.size(),
                        base::formatarCasas(*produto->number("Vardin1"), 2, false));
        // The rows are moved out only after the price has been read from them.
        produtos.emplace(codigo, std::move(*produto));
        calculos.emplace(codigo, std::move(*calculo));
    }
    // An embedded attachment locks its file: the worksheet opens it next.
    conexao.disconnect();
    conexao.closeAll();

    const auto mostrado = tocar(roteiro);
    for (const std::int64_t codigo : codigos) {
        SCOPED_TRACE(codigo);
        const auto it = mostrado.find(std::to_string(codigo));
        ASSERT_NE(it, mostrado.end());
        const Campos& campos = it->second;
        // A control missing from the output counts as a failure and gives -1, so the remaining
        // fields are still compared.
        const auto numero = [&](const char* campo) {
            const auto c = campos.find(campo);
            EXPECT_NE(c, campos.end()) << campo;
            return c == campos.end() ? -1.0 : base::TextoParaNumero(c->second);
        };
        const db::Row& produto = produtos.at(codigo);
        const db::Row& calculo = calculos.at(codigo);
        // The comparisons are exact, with no tolerance, and a column without a value does not
        // equal any number.
        EXPECT_EQ(numero("eCusto"), produto.number("Custo_Saida"));
        EXPECT_EQ(numero("eDespesas"), produto.number("Despesa"));
        for (const auto& [campo, coluna] : kDoCalculo) {
            EXPECT_EQ(numero(campo), calculo.number(coluna)) << campo;
        }
        for (std::size_t k = 0; k < kPrecos.size(); ++k) {
            EXPECT_EQ(numero(kPrecos[k]), produto.number("Vardin" + std::to_string(k + 1)))
                << kPrecos[k];
        }
    }
}

// The upper bound is excluded: the cases are 0 to 12, each an index into lojas(), which therefore
// needs at least thirteen entries.
INSTANTIATE_TEST_SUITE_P(Lojas, DemoRegrasTest, ::testing::Range<std::size_t>(0, 13),
                         [](const ::testing::TestParamInfo<std::size_t>& caso) {
                             std::string nome(lojas()[caso.param].arquivo);
                             for (char& c : nome) {
                                 // GoogleTest does not accept a hyphen in a test name, so a file
                                 // name such as loja-a becomes loja_a. The names must still differ
                                 // from each other afterwards.
                                 c = c == '-' ? '_' : c;
                             }
                             return nome;
                         });

}  // namespace
}  // namespace zmv::demo
