// No SQL text is built from input anywhere: every statement the program
// runs is a constant of schema/ with named parameters, and the batch flag
// writers' statements, put together from fixed pieces, depend only on which
// columns are given, never on the values.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "db/params.h"
#include "schema/flags.h"

#ifndef ZMV_SOURCE_DIR
#error "ZMV_SOURCE_DIR (the source tree) is set by schema/CMakeLists.txt"
#endif

namespace zmv::schema {
namespace {

namespace fs = std::filesystem;

std::string ler(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<fs::path> fontes(const fs::path& raiz) {
    std::vector<fs::path> out;
    for (auto it = fs::recursive_directory_iterator(raiz); it != fs::recursive_directory_iterator();
         ++it) {
        const std::string nome = it->path().filename().string();
        if (it->is_directory() && (nome.starts_with("build") || nome.starts_with("."))) {
            it.disable_recursion_pending();
            continue;
        }
        const std::string ext = it->path().extension().string();
        if (it->is_regular_file() && (ext == ".cpp" || ext == ".h")) {
            out.push_back(it->path());
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

int linhaDe(const std::string& texto, std::size_t pos) {
    return 1 + static_cast<int>(
                   std::count(texto.begin(), texto.begin() + static_cast<long>(pos), '\n'));
}

// A string literal (plain or raw) that starts an SQL statement.
const std::regex kLiteralDeSql(
    R"re((R"\(|")\s*(SELECT|INSERT|UPDATE|DELETE|MERGE|EXECUTE\s+(PROCEDURE|BLOCK)|ALTER|CREATE|RECREATE|DROP|GRANT|REVOKE)\s)re",
    std::regex::icase);

TEST(SqlConstante, NenhumTextoDeSqlForaDeSchema) {
    const fs::path raiz = ZMV_SOURCE_DIR;
    // The database layer's own tests and benchmark run it on a table of their
    // own, below the schema; the other tests use the schema's statements.
    const std::set<std::string> proprios = {"bench/db_bench.cpp"};
    std::vector<std::string> achados;
    std::size_t vistos = 0;
    for (const fs::path& p : fontes(raiz)) {
        const std::string rel = fs::relative(p, raiz).generic_string();
        if (rel.starts_with("schema/") || rel.starts_with("db/") ||
            rel.find("/tests/") != std::string::npos || proprios.count(rel) != 0) {
            continue;
        }
        ++vistos;
        const std::string texto = ler(p);
        for (auto it = std::sregex_iterator(texto.begin(), texto.end(), kLiteralDeSql);
             it != std::sregex_iterator(); ++it) {
            // Words in comments are prose.
            const auto pos = static_cast<std::size_t>(it->position());
            const auto fim = texto.rfind('\n', pos);
            const std::size_t inicioDaLinha = fim == std::string::npos ? 0 : fim + 1;
            if (texto.substr(inicioDaLinha, pos - inicioDaLinha).find("//") != std::string::npos) {
                continue;
            }
            achados.push_back(
                rel + ":" +
                std::to_string(linhaDe(texto, static_cast<std::size_t>(it->position()))));
        }
    }
    EXPECT_GT(vistos, 100U) << "the source tree was not found at " << raiz;
    EXPECT_TRUE(achados.empty()) << "SQL text outside schema/ at:\n"
                                 << [&] {
                                        std::string s;
                                        for (const auto& a : achados) {
                                            s += "  " + a + "\n";
                                        }
                                        return s;
                                    }();
}

// Every call that runs a statement in schema/ hands it a named constant (a
// k... string of the file), a choice between two of them, an element of a
// constant list (the DDL), or the batch writers' assembly of fixed pieces.
TEST(SqlConstante, CadaComandoDoEsquemaEUmaConstante) {
    const fs::path raiz = fs::path(ZMV_SOURCE_DIR) / "schema";
    const std::regex chamada(
        R"re((?:\.|->)(execute|executeWithoutCount|executeDefinition|query|queryOne|prepare)\(\s*([^,;()]*(\([^)]*\))?[^,;)]*))re");
    const std::regex constante(R"re(^k[A-Z]\w*$)re");
    const std::regex escolha(R"re(^[\w!]+\s*\?\s*k[A-Z]\w*\s*:\s*k[A-Z]\w*$)re");
    const std::regex montagem(R"re(^montar\(inicio,\s*pecas\)$)re");
    std::vector<std::string> achados;
    std::size_t chamadas = 0;
    for (const fs::path& p : fontes(raiz)) {
        if (p.string().find("/tests/") != std::string::npos) {
            continue;
        }
        const std::string texto = ler(p);
        const std::string rel = fs::relative(p, raiz.parent_path()).generic_string();
        for (auto it = std::sregex_iterator(texto.begin(), texto.end(), chamada);
             it != std::sregex_iterator(); ++it) {
            ++chamadas;
            std::string arg = (*it)[2].str();
            arg.erase(arg.find_last_not_of(" \n") + 1);
            const bool ok =
                std::regex_match(arg, constante) || std::regex_match(arg, escolha) ||
                std::regex_match(arg, montagem) ||
                // A range-for variable over a constant list.
                (std::regex_match(arg, std::regex(R"(^\w+$)")) &&
                 std::regex_search(texto, std::regex("for \\(const std::string_view " + arg +
                                                     " : (k[A-Z]\\w*|comandos)\\)")));
            if (!ok) {
                std::string achado = rel;
                achado += ":";
                achado += std::to_string(linhaDe(texto, static_cast<std::size_t>(it->position())));
                achado += ": ";
                achado += arg;
                achados.push_back(achado);
            }
            // The constant is declared as one, in this file.
            if (std::regex_match(arg, constante)) {
                const std::regex declarada("constexpr std::string_view " + arg + "\\b");
                if (!std::regex_search(texto, declarada) &&
                    !std::regex_search(ler(p.parent_path() / (p.stem().string() + ".h")),
                                       declarada)) {
                    std::string achado = rel;
                    achado += ": ";
                    achado += arg;
                    achado += " is not a constexpr string_view";
                    achados.push_back(achado);
                }
            }
        }
        // Nothing is glued to a statement.
        const std::regex colado(R"re(k[A-Z]\w*\s*\+|\+\s*k[A-Z]\w*|fmt::format\()re");
        for (auto it = std::sregex_iterator(texto.begin(), texto.end(), colado);
             it != std::sregex_iterator(); ++it) {
            achados.push_back(
                rel + ":" +
                std::to_string(linhaDe(texto, static_cast<std::size_t>(it->position()))) +
                ": text glued to a statement");
        }
    }
    EXPECT_GT(chamadas, 30U) << "the schema's sources were not found";
    std::string lista;
    for (const auto& a : achados) {
        lista += "  " + a + "\n";
    }
    EXPECT_TRUE(achados.empty()) << "statements that are not constants:\n" << lista;
}

// The batch writers' statements for every choice of columns: the same text
// whatever the values (quotes, semicolons, parameter names, SQL), none of the
// values in it, and exactly the parameters of the key and of the columns
// given, in order (the parser gives the names upper-cased).
const std::vector<std::string> kValoresHostis = {
    "'); DROP TABLE Produtos; --", ":produto", "flag1", "\" OR 1=1 --", "Ç'\\", "A"};

TEST(SqlConstante, AsPecasDosFlagsDoLoteNaoDependemDosValores) {
    for (unsigned mascara = 0; mascara < (1U << 7U); ++mascara) {
        for (const std::string& hostil : kValoresHostis) {
            flags::FlagsLote comum;
            flags::FlagsLote ruim;
            std::vector<std::string> esperados = {"PRODUTO"};
            for (std::size_t i = 0; i < 7; ++i) {
                if ((mascara & (1U << i)) == 0) {
                    continue;
                }
                auto& a = i < 6 ? comum.flags[i] : comum.abc;
                auto& b = i < 6 ? ruim.flags[i] : ruim.abc;
                a = "1";
                b = hostil;
                esperados.push_back(i < 6 ? "FLAG" + std::to_string(i + 1) : "FLAG_ABC");
            }
            const std::string sql = flags::sqlFlagsLote(ruim);
            EXPECT_EQ(sql, flags::sqlFlagsLote(comum)) << mascara << " " << hostil;
            if (hostil.find_first_of("'\";") != std::string::npos) {
                EXPECT_EQ(sql.find(hostil), std::string::npos) << sql;
            }
            EXPECT_EQ(db::parseNamedParameters(sql).names, esperados) << sql;
        }
    }
}

TEST(SqlConstante, AsPecasDasComprasDoLoteNaoDependemDosValores) {
    for (unsigned mascara = 0; mascara < (1U << 4U); ++mascara) {
        for (const std::string& hostil : kValoresHostis) {
            flags::ComprasLote comum;
            flags::ComprasLote ruim;
            std::vector<std::string> esperados = {"PRODUTO"};
            for (std::size_t i = 0; i < 4; ++i) {
                if ((mascara & (1U << i)) == 0) {
                    continue;
                }
                auto& a = i < 3 ? comum.flags[i] : comum.observacao;
                auto& b = i < 3 ? ruim.flags[i] : ruim.observacao;
                a = "1";
                b = hostil;
                esperados.push_back(i < 3 ? "FLAG" + std::to_string(i + 1) : "OBSERVACAO");
            }
            const std::string sql = flags::sqlComprasLote(ruim);
            EXPECT_EQ(sql, flags::sqlComprasLote(comum)) << mascara << " " << hostil;
            if (hostil.find_first_of("'\";") != std::string::npos) {
                EXPECT_EQ(sql.find(hostil), std::string::npos) << sql;
            }
            EXPECT_EQ(db::parseNamedParameters(sql).names, esperados) << sql;
        }
    }
}

}  // namespace
}  // namespace zmv::schema
