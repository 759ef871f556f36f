/*
 * Checks how the store directory is filled from a dbconfig.ini, what it says when it runs on
 * built-in defaults, and how the connection timeouts are read from the same file. A test typically
 * writes a small file into a temporary folder, has LerDiretorioLojas read that folder, and asks
 * for entries by directory key (conexao) or by list text (conexaoDaLoja). The directory keeps
 * state between reads: entries survive a read that finds no file, and the notice about the
 * defaults is handed out once per read, so the order of calls matters.
 */
#include "stores/diretorio.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "db/error.h"
#include "db/firebird.h"
#include "db/tests/test_database.h"
#include "stores/lojas.h"
#include "stores/tests/dbconfig_arquivo.h"

namespace zmv::stores {
namespace {

using db::testing::TempFolder;
using stores::testing::gravarDbconfig;

// One directory key and the path part of its default. The path cannot be derived from the key:
// KELMARO lies under brevanoi and MIROLA under mirolag, so the pairs are spelled out.
struct Padrao {
    std::string_view chave;
    std::string_view caminho;
};

// Every directory key with the path of its built-in default, as the chain's
// servers lay them out.
const std::vector<Padrao> kPadroes = {
    {"SUPORTE", R"(d:\zmv\dados\zmvsuporte.fdb)"},
    {"VARDIN", R"(d:\zmv\dados\zmv.fdb)"},
    {"KELMARO", R"(d:\zmv\lojas\brevanoi\dados\zmv.fdb)"},
    {"DORNACA", R"(d:\zmv\lojas\dornaca\dados\zmv.fdb)"},
    {"TIMBALO", R"(d:\zmv\lojas\timbalo\dados\zmv.fdb)"},
    {"MIROLA", R"(d:\zmv\lojas\mirolag\dados\zmv.fdb)"},
    {"SOVEL", R"(d:\zmv\lojas\sovel\dados\zmv.fdb)"},
    {"RUNDEPAL", R"(d:\zmv\lojas\rundepal\dados\zmv.fdb)"},
    {"RD-MIROLA", R"(d:\zmv\lojas\rd-mirola\dados\zmv.fdb)"},
    {"RD-PENTOR", R"(d:\zmv\lojas\rd-pentor\dados\zmv.fdb)"},
    {"RDK-1", R"(d:\zmv\lojas\rdk-1\dados\zmv.fdb)"},
    {"RDT-1", R"(d:\zmv\lojas\rdt-1\dados\zmv.fdb)"},
    {"GAVENTO", R"(d:\zmv\lojas\gavento\dados\zmv.fdb)"},
    {"TALUSSO", R"(d:\zmv\lojas\talusso\dados\zmv.fdb)"},
};

// Joins server, colon and path. The server comes from servidorPadrao(), so the expectations follow
// a change of the default server while the paths stay pinned in the table.
std::string padrao(std::string_view caminho) {
    return std::string(servidorPadrao()) + ":" + std::string(caminho);
}

TEST(DiretorioLojasTest, ArquivoAusenteDeixaODiretorioComoEstava) {
    TempFolder semArquivo;
    DiretorioLojas diretorio;
    // Without a file the read returns false and fills nothing: a new directory answers each key
    // with an empty string, not with the built-in default.
    EXPECT_FALSE(diretorio.LerDiretorioLojas(semArquivo.path()));
    for (const Padrao& p : kPadroes) {
        EXPECT_EQ(diretorio.conexao(p.chave), "") << p.chave;
    }

    TempFolder comArquivo;
    gravarDbconfig(comArquivo.path(), "[DB]\r\nVARDIN=matriz:/dados/zmv.fdb\r\n");
    ASSERT_TRUE(diretorio.LerDiretorioLojas(comArquivo.path()));
    // The read that finds no file must not clear what the earlier one loaded. VARDIN still has the
    // file's value, and SOVEL, which that file lacked, still has the default it was given then.
    EXPECT_FALSE(diretorio.LerDiretorioLojas(semArquivo.path()));
    EXPECT_EQ(diretorio.conexao("VARDIN"), "matriz:/dados/zmv.fdb");
    EXPECT_EQ(diretorio.conexao("SOVEL"), padrao(R"(d:\zmv\lojas\sovel\dados\zmv.fdb)"));
}

TEST(DiretorioLojasTest, SecaoSemChavesDaOsPadroes) {
    TempFolder pasta;
    gravarDbconfig(pasta.path(), "[DB]\r\n");
    DiretorioLojas diretorio;
    ASSERT_TRUE(diretorio.LerDiretorioLojas(pasta.path()));
    for (const Padrao& p : kPadroes) {
        EXPECT_EQ(diretorio.conexao(p.chave), padrao(p.caminho)) << p.chave;
        EXPECT_EQ(conexaoPadrao(p.chave), padrao(p.caminho)) << p.chave;
    }
    // Every store of the list reaches its entry.
    for (std::string_view loja : chavesDaLista()) {
        // The list text can differ from the directory key: DORNAÇA goes through chaveDiretorio to
        // DORNACA and must end at that entry.
        EXPECT_EQ(diretorio.conexaoDaLoja(loja), conexaoPadrao(chaveDiretorio(loja))) << loja;
    }
}

TEST(DiretorioLojasTest, SoAChaveQueFaltaUsaOPadrao) {
    // Writes a distinct value for 13 of the 14 keys, such as banco:/srv/SOVEL.fdb, so that a value
    // stored under the wrong key would show up too.
    std::string texto = "[DB]\r\n";
    for (const Padrao& p : kPadroes) {
        if (p.chave != "RD-PENTOR") {
            texto += std::string(p.chave) + "=banco:/srv/" + std::string(p.chave) + ".fdb\r\n";
        }
    }
    TempFolder pasta;
    gravarDbconfig(pasta.path(), texto);
    DiretorioLojas diretorio;
    ASSERT_TRUE(diretorio.LerDiretorioLojas(pasta.path()));
    for (const Padrao& p : kPadroes) {
        const std::string esperado = p.chave == "RD-PENTOR"
                                         ? padrao(p.caminho)
                                         : "banco:/srv/" + std::string(p.chave) + ".fdb";
        EXPECT_EQ(diretorio.conexao(p.chave), esperado) << p.chave;
    }
}

// Section and key names match in whatever letter case the file has, while the lookups use
// capitals. The blanks around the equals sign and after the RD-PENTOR value are dropped.
TEST(DiretorioLojasTest, SecaoEChavesEmQualquerCaixa) {
    TempFolder pasta;
    gravarDbconfig(pasta.path(),
                   "[Outra]\r\n"
                   "KELMARO=nao:/e/daqui.fdb\r\n"
                   "[db]\r\n"
                   "vardin=matriz:/dados/zmv.fdb\r\n"
                   "Rd-Pentor = pentor:/dados/zmv.fdb \r\n"
                   "Suporte=suporte:/dados/zmvsuporte.fdb\r\n"
                   "rdk-1=rdk:/dados/zmv.fdb\r\n");
    DiretorioLojas diretorio;
    ASSERT_TRUE(diretorio.LerDiretorioLojas(pasta.path()));
    EXPECT_EQ(diretorio.conexao("VARDIN"), "matriz:/dados/zmv.fdb");
    EXPECT_EQ(diretorio.conexao("RD-PENTOR"), "pentor:/dados/zmv.fdb");
    EXPECT_EQ(diretorio.conexao("SUPORTE"), "suporte:/dados/zmvsuporte.fdb");
    EXPECT_EQ(diretorio.conexao("RDK-1"), "rdk:/dados/zmv.fdb");
    // Only section "DB" counts.
    EXPECT_EQ(diretorio.conexao("KELMARO"), padrao(R"(d:\zmv\lojas\brevanoi\dados\zmv.fdb)"));
}

// A key present without a value differs from a missing one: SOVEL= gives the empty string, while
// TIMBALO, absent from the file, gets its default.
TEST(DiretorioLojasTest, ChaveSemValorFicaVazia) {
    TempFolder pasta;
    gravarDbconfig(pasta.path(), "[DB]\r\nSOVEL=\r\n");
    DiretorioLojas diretorio;
    ASSERT_TRUE(diretorio.LerDiretorioLojas(pasta.path()));
    EXPECT_EQ(diretorio.conexao("SOVEL"), "");
    EXPECT_EQ(diretorio.conexao("TIMBALO"), padrao(R"(d:\zmv\lojas\timbalo\dados\zmv.fdb)"));
}

// The two errado: lines are decoys that would surface if a list form were looked up in the file
// directly. The list text is first turned into the directory key, so MIROLAG reads the value of
// MIROLA.
TEST(DiretorioLojasTest, DornacaEMirolagUsamAsChavesDoDiretorio) {
    TempFolder pasta;
    // The list forms as keys are not the stores' keys in the file.
    gravarDbconfig(pasta.path(),
                   "[DB]\r\n"
                   "DORNAÇA=errado:/dornaca.fdb\r\n"
                   "MIROLAG=errado:/mirolag.fdb\r\n"
                   "DORNACA=dornaca:/dados/zmv.fdb\r\n"
                   "MIROLA=mirola:/dados/zmv.fdb\r\n"
                   "RD-MIROLA=rdmirola:/dados/zmv.fdb\r\n");
    DiretorioLojas diretorio;
    ASSERT_TRUE(diretorio.LerDiretorioLojas(pasta.path()));
    EXPECT_EQ(diretorio.conexaoDaLoja("DORNAÇA"), "dornaca:/dados/zmv.fdb");
    EXPECT_EQ(diretorio.conexaoDaLoja("MIROLAG"), "mirola:/dados/zmv.fdb");
    EXPECT_EQ(diretorio.conexaoDaLoja("RD-MIROLA"), "rdmirola:/dados/zmv.fdb");
    EXPECT_EQ(diretorio.conexao("DORNACA"), "dornaca:/dados/zmv.fdb");
    // The two lookups reject each other's special forms: conexao() refuses DORNAÇA and MIROLAG,
    // and conexaoDaLoja() refuses SUPORTE, which is a directory key but no store.
    EXPECT_THROW(diretorio.conexao("DORNAÇA"), std::invalid_argument);
    EXPECT_THROW(diretorio.conexao("MIROLAG"), std::invalid_argument);
    EXPECT_THROW(diretorio.conexaoDaLoja("SUPORTE"), std::invalid_argument);
}

// Files written for the Windows reader put connection strings in double
// quotes, which that reader takes off (one pair around the whole value).
struct ValorEntreAspas {
    const char* nome;
    const char* noArquivo;
    const char* conexao;
};

class DiretorioAspasTest : public ::testing::TestWithParam<ValorEntreAspas> {};

// Blanks outside the quotes go, then one pair of quotes if the value both starts and ends with
// one. The inside is kept as it is, so blanks there and a second pair stay.
TEST_P(DiretorioAspasTest, UmParDeAspasEmVoltaSaiDoValor) {
    TempFolder pasta;
    gravarDbconfig(pasta.path(), std::string("[DB]\r\nSOVEL=") + GetParam().noArquivo + "\r\n");
    DiretorioLojas diretorio;
    ASSERT_TRUE(diretorio.LerDiretorioLojas(pasta.path()));
    EXPECT_EQ(diretorio.conexao("SOVEL"), GetParam().conexao);
}

// The edges of the pair rule: two quotes alone leave an empty value, whereas a single quote cannot
// be both ends of a pair and stays.
INSTANTIATE_TEST_SUITE_P(
    Casos, DiretorioAspasTest,
    ::testing::Values(ValorEntreAspas{"EntreAspas", R"("sovel:d:\zmv\dados\zmv.fdb")",
                                      R"(sovel:d:\zmv\dados\zmv.fdb)"},
                      ValorEntreAspas{"EntreAspasComBrancosFora", R"(  "sovel:/dados/zmv.fdb"  )",
                                      "sovel:/dados/zmv.fdb"},
                      ValorEntreAspas{"BrancosDentroDasAspasFicam", R"(" sovel:/dados/zmv.fdb ")",
                                      " sovel:/dados/zmv.fdb "},
                      ValorEntreAspas{"SoUmParSai", R"(""sovel:/z.fdb"")", R"("sovel:/z.fdb")"},
                      ValorEntreAspas{"AspasSoNoComecoFicam", R"("sovel:/z.fdb)",
                                      R"("sovel:/z.fdb)"},
                      ValorEntreAspas{"AspasSoNoFimFicam", R"(sovel:/z.fdb")", R"(sovel:/z.fdb")"},
                      ValorEntreAspas{"AspasNoMeioFicam", R"(sovel:/"z".fdb)", R"(sovel:/"z".fdb)"},
                      ValorEntreAspas{"SoAsAspasDaoVazio", R"("")", ""},
                      ValorEntreAspas{"UmaAspaSozinhaFica", R"(")", R"(")"}),
    [](const auto& i) { return std::string(i.param.nome); });

// A file that exists but gives none of the keys leaves every store on the
// built-in default, a server the clerk never configured: the directory says
// so once, for the message of the first failure.
struct ArquivoSemChaves {
    const char* nome;
    const char* conteudo;
    bool padroes;
};

class DiretorioPadroesTest : public ::testing::TestWithParam<ArquivoSemChaves> {};

TEST_P(DiretorioPadroesTest, AvisaUmaVezQueOsPadroesEstaoEmUso) {
    TempFolder pasta;
    gravarDbconfig(pasta.path(), GetParam().conteudo);
    DiretorioLojas diretorio;
    ASSERT_TRUE(diretorio.LerDiretorioLojas(pasta.path()));
    // Asking padroesEmUso() leaves the notice in place, but avisoDosPadroes() uses it up. Its
    // result is therefore kept in aviso before the branches compare it.
    EXPECT_EQ(diretorio.padroesEmUso(), GetParam().padroes);
    const std::string aviso = diretorio.avisoDosPadroes();
    if (GetParam().padroes) {
        EXPECT_EQ(aviso, "O arquivo " + (pasta.path() / "dbconfig.ini").string() +
                             " está vazio ou não pôde ser lido: estão em uso os endereços "
                             "padrão dos bancos (servidor " +
                             std::string(servidorPadrao()) + ").");
    } else {
        EXPECT_EQ(aviso, "");
    }
    EXPECT_EQ(diretorio.avisoDosPadroes(), "") << "said only once";
    // Read again, it says so again (once).
    ASSERT_TRUE(diretorio.LerDiretorioLojas(pasta.path()));
    EXPECT_EQ(diretorio.avisoDosPadroes().empty(), !GetParam().padroes);
}

// One key in the section is enough to count as configured, even SOVEL= with no value. A bare
// section header, or a key under another section, is not.
INSTANTIATE_TEST_SUITE_P(
    Casos, DiretorioPadroesTest,
    ::testing::Values(ArquivoSemChaves{"Vazio", "", true},
                      ArquivoSemChaves{"SoBrancos", "\r\n  \r\n", true},
                      ArquivoSemChaves{"NaoEIni", "\x01\x02PK\x03\x04 lixo binario", true},
                      ArquivoSemChaves{"OutraSecao", "[BANCOS]\r\nSOVEL=s:/z.fdb\r\n", true},
                      ArquivoSemChaves{"SecaoSemChaves", "[DB]\r\n", true},
                      ArquivoSemChaves{"UmaChave", "[DB]\r\nSOVEL=s:/z.fdb\r\n", false},
                      ArquivoSemChaves{"UmaChaveVazia", "[DB]\r\nSOVEL=\r\n", false}),
    [](const auto& i) { return std::string(i.param.nome); });

// Rethrows because an exception_ptr gives no direct access to the exception it holds. The pointer
// must not be null, and an exception not derived from std::exception would pass through to the
// caller.
std::string mensagem(const std::exception_ptr& e) {
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        return ex.what();
    }
}

TEST(DiretorioLojasTest, APrimeiraFalhaDeBancoDizQueOsPadroesEstaoEmUso) {
    TempFolder pasta;
    gravarDbconfig(pasta.path(), "");
    DiretorioLojas diretorio;
    ASSERT_TRUE(diretorio.LerDiretorioLojas(pasta.path()));
    const std::string rede = "Unable to complete network request to host \"servidor\".";
    const auto falha = std::make_exception_ptr(
        db::Error(db::ErrorKind::ConnectionLost, rede, std::vector<long>{335544721}));

    // Not a database failure: as it was, and the note stays for the next one.
    const auto outra = std::make_exception_ptr(std::out_of_range("x"));
    // Equal exception_ptrs refer to the same exception object, so outra is handed back untouched.
    // It must not use up the notice either, or primeira would lack it.
    EXPECT_EQ(comAvisoDosPadroes(outra, diretorio), outra);

    const auto primeira = comAvisoDosPadroes(falha, diretorio);
    EXPECT_EQ(mensagem(primeira), rede + "\r\r" + "O arquivo " +
                                      (pasta.path() / "dbconfig.ini").string() +
                                      " está vazio ou não pôde ser lido: estão em uso os "
                                      "endereços padrão dos bancos (servidor " +
                                      std::string(servidorPadrao()) + ").");
    // The extended exception must still be a db::Error with the same kind and codes, so that
    // callers can go on deciding by them. Another type would escape this catch and fail the test.
    try {
        std::rethrow_exception(primeira);
    } catch (const db::Error& e) {
        EXPECT_EQ(e.kind(), db::ErrorKind::ConnectionLost);
        EXPECT_EQ(e.codes(), std::vector<long>{335544721});
    }
    EXPECT_EQ(mensagem(comAvisoDosPadroes(falha, diretorio)), rede) << "said once";

    gravarDbconfig(pasta.path(), "[DB]\r\nSOVEL=s:/z.fdb\r\n");
    ASSERT_TRUE(diretorio.LerDiretorioLojas(pasta.path()));
    // Reading again would renew the notice, but the SOVEL key now makes the file count as
    // configured, so the message gets no addition.
    EXPECT_EQ(mensagem(comAvisoDosPadroes(falha, diretorio)), rede);
}

TEST(DiretorioLojasTest, ArquivoIlegivelDaOsPadroesEAvisa) {
    TempFolder pasta;
    // Something named dbconfig.ini that cannot be read as a file.
    std::filesystem::create_directory(pasta.path() / "dbconfig.ini");
    DiretorioLojas diretorio;
    // The name exists, so this is not the missing-file case: the read returns true, fills in the
    // defaults and has the notice ready.
    ASSERT_TRUE(diretorio.LerDiretorioLojas(pasta.path()));
    EXPECT_TRUE(diretorio.padroesEmUso());
    for (const Padrao& p : kPadroes) {
        EXPECT_EQ(diretorio.conexao(p.chave), padrao(p.caminho)) << p.chave;
    }
    EXPECT_NE(diretorio.avisoDosPadroes(), "");
}

TEST(DiretorioLojasTest, ArquivoAusenteNaoAvisaDosPadroes) {
    TempFolder semArquivo;
    DiretorioLojas diretorio;
    EXPECT_FALSE(diretorio.LerDiretorioLojas(semArquivo.path()));
    // With no file the defaults are not loaded at all and the entries stay empty, so there is
    // nothing to warn about.
    EXPECT_FALSE(diretorio.padroesEmUso());
    EXPECT_EQ(diretorio.avisoDosPadroes(), "");
}

TEST(NaVardinTest, ComparaSemDistinguirMaiusculas) {
    struct Caso {
        std::string_view vardin;  // as written in dbconfig.ini
        std::string_view emUso;   // the working connection's string
        bool naVardin;
    };
    // Whole strings are compared, so a .bak suffix makes a difference. Letter case is ignored for
    // accented letters too: AÇÃO equals ação, but É and Ê are different letters and do not match.
    const Caso casos[] = {
        // Capitals in the configured entry: lower-casing only the string in
        // use would never match these.
        {"/srv/ZMV/Lojas/Vardin.fdb", "/srv/ZMV/Lojas/Vardin.fdb", true},
        {R"(Servidor-ZMV:D:\ZMV\Dados\zmv.fdb)", R"(servidor-zmv:d:\zmv\dados\zmv.fdb)", true},
        {"/srv/zmv/vardin.fdb", "/SRV/ZMV/VARDIN.FDB", true},
        {"/dados/AÇÃO/zmv.fdb", "/dados/ação/ZMV.fdb", true},
        {"/srv/zmv/vardin.fdb", "/srv/zmv/lojas/sovel.fdb", false},
        {"/srv/zmv/vardin.fdb", "/srv/zmv/vardin.fdb.bak", false},
        {"/dados/É/zmv.fdb", "/dados/Ê/zmv.fdb", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.vardin) + " / " + std::string(c.emUso));
        TempFolder pasta;
        gravarDbconfig(pasta.path(), "[DB]\r\nVARDIN=" + std::string(c.vardin) + "\r\n");
        DiretorioLojas diretorio;
        ASSERT_TRUE(diretorio.LerDiretorioLojas(pasta.path()));
        db::FirebirdConnection conexao;
        conexao.setConnectionString(std::string(c.emUso));
        EXPECT_EQ(naVardin(conexao, diretorio), c.naVardin);
    }
}

struct CasoDeAjustes {
    const char* nome;
    std::string_view arquivo;  // empty: no file at all
    int esperaTrava;
    int limiteChamada;
};

class AjustesDeConexaoTest : public ::testing::TestWithParam<CasoDeAjustes> {};

TEST_P(AjustesDeConexaoTest, TheTimeoutsComeFromTheFileOrTheirDefaults) {
    const CasoDeAjustes& caso = GetParam();
    TempFolder pasta;
    // An empty arquivo leaves the folder without dbconfig.ini, which must give the defaults and
    // not a failure.
    if (!caso.arquivo.empty()) {
        gravarDbconfig(pasta.path(), caso.arquivo);
    }
    const db::FirebirdSettings ajustes = LerAjustesDeConexao(pasta.path());
    EXPECT_EQ(ajustes.lockTimeoutSeconds, caso.esperaTrava);
    EXPECT_EQ(ajustes.callTimeoutSeconds, caso.limiteChamada);
}

// Each setting falls back by itself: SemLimite takes 0 for the call limit and keeps 5 for the lock
// wait. The lock wait accepts 3600 but not 0 or 3601; the call limit accepts 0 and 86400 but not
// -1 or 86401. Text that is not a whole number, such as dez or 1,5, also gives the default.
INSTANTIATE_TEST_SUITE_P(
    Casos, AjustesDeConexaoTest,
    ::testing::Values(
        CasoDeAjustes{"SemArquivo", "", 5, 30},
        CasoDeAjustes{"SoLojas", "[DB]\r\nVARDIN=matriz:/dados/zmv.fdb\r\n", 5, 30},
        CasoDeAjustes{"Ambos",
                      "[DB]\r\nVARDIN=m:/z.fdb\r\n[conexao]\r\nesperatravasegundos=12\r\n"
                      "LimiteChamadaSegundos=90\r\n",
                      12, 90},
        CasoDeAjustes{"SemLimite", "[Conexao]\r\nLimiteChamadaSegundos=0\r\n", 5, 0},
        CasoDeAjustes{"ForaDaFaixa",
                      "[Conexao]\r\nEsperaTravaSegundos=0\r\nLimiteChamadaSegundos=-1\r\n", 5, 30},
        CasoDeAjustes{"Acima",
                      "[Conexao]\r\nEsperaTravaSegundos=3601\r\nLimiteChamadaSegundos=86401\r\n", 5,
                      30},
        CasoDeAjustes{"NaoNumeros",
                      "[Conexao]\r\nEsperaTravaSegundos=dez\r\nLimiteChamadaSegundos=1,5\r\n", 5,
                      30},
        CasoDeAjustes{"Extremos",
                      "[Conexao]\r\nEsperaTravaSegundos=3600\r\nLimiteChamadaSegundos=86400\r\n",
                      3600, 86400}),
    [](const ::testing::TestParamInfo<CasoDeAjustes>& i) { return std::string(i.param.nome); });

}  // namespace
}  // namespace zmv::stores
