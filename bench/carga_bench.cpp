// A product load through the worksheet, side by side with the very
// statements it runs executed bare: the same SQL and values, prepared once
// on warm attachments of the client library itself, inside one read-only
// transaction, every row fetched and nothing decoded. What is left between
// the two is what the worksheet and the working connection add.
//
// The statements are recorded from one load through a connection that
// passes everything on. Both sides then run alternately, the medians and
// their ratio are reported as counters of one benchmark per family: one with
// five promotional variants (1000101) and one with none (1000104), at VARDIN.
// Embedded on the demo by default; with ZMV_TEST_FB_SERVER set (bench/run)
// the same demo files are reached through that server.
#include <benchmark/benchmark.h>
#include <firebird/Interface.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/ini.h"
#include "base/win1252.h"
#include "bench/demo_da_bancada.h"
#include "db/firebird.h"
#include "db/params.h"
#include "db/tests/test_database.h"
#include "forms/tests/dialogos_gravados.h"
#include "stores/diretorio.h"
#include "worksheet/TFormPrincipal.h"

namespace zmv::worksheet {
namespace {

namespace fb = Firebird;

// ---- what a load runs ------------------------------------------------------

struct Chamada {
    std::string banco;  // connection string in use
    std::string sql;
    db::Params params;
};

// Passes everything on to the real connection and notes each query.
class Gravador final : public db::Connection {
  public:
    explicit Gravador(db::Connection& real) : real_(real) {}
    std::vector<Chamada> chamadas;
    bool gravando = false;

    void setConnectionString(std::string s) override { real_.setConnectionString(std::move(s)); }
    const std::string& connectionString() const override { return real_.connectionString(); }
    void setCredentials(db::Credentials c) override { real_.setCredentials(std::move(c)); }
    const std::string& userName() const override { return real_.userName(); }
    void connect() override { real_.connect(); }
    void disconnect() override { real_.disconnect(); }
    bool connected() const override { return real_.connected(); }
    void reconnect() override { real_.reconnect(); }
    db::Transaction begin() override { return real_.begin(); }
    db::Rows query(std::string_view sql, const db::Params& p, db::Transaction* tx) override {
        if (gravando) {
            chamadas.push_back({real_.connectionString(), std::string(sql), p});
        }
        return real_.query(sql, p, tx);
    }
    std::int64_t execute(std::string_view sql, const db::Params& p, db::Transaction* tx) override {
        if (gravando) {
            throw std::runtime_error("a carga gravou algo: " + std::string(sql));
        }
        return real_.execute(sql, p, tx);
    }
    void executeDefinition(std::string_view ddl) override { real_.executeDefinition(ddl); }

  private:
    db::Connection& real_;
};

// ---- the statements run bare -----------------------------------------------

void checar(fb::IStatus* st) {
    if ((st->getState() & fb::IStatus::STATE_ERRORS) != 0) {
        char texto[1024];
        fb::fb_get_master_interface()->getUtilInterface()->formatStatus(texto, sizeof texto, st);
        throw std::runtime_error(texto);
    }
}

class Puro {
  public:
    Puro(const std::vector<Chamada>& chamadas, const db::Credentials& cred) {
        fb::IMaster* master = fb::fb_get_master_interface();
        st_ = master->getStatus();
        fb::CheckStatusWrapper s(st_);
        for (const Chamada& c : chamadas) {
            Banco& b = banco(c.banco, cred, master, &s);
            auto it = b.preparados.find(c.sql);
            if (it == b.preparados.end()) {
                const db::ParsedSql parsed = db::parseNamedParameters(c.sql);
                const std::string texto = base::paraWin1252(parsed.sql);
                Preparado p;
                p.nomes = parsed.names;
                p.stmt = b.att->prepare(&s, b.tra, 0, texto.c_str(), 3,
                                        fb::IStatement::PREPARE_PREFETCH_METADATA);
                checar(st_);
                p.entrada = p.stmt->getInputMetadata(&s);
                p.saida = p.stmt->getOutputMetadata(&s);
                checar(st_);
                it = b.preparados.emplace(c.sql, std::move(p)).first;
            }
            passos_.push_back({&b, &it->second, &c.params});
        }
    }
    ~Puro() {
        fb::CheckStatusWrapper s(st_);
        for (auto& [nome, b] : bancos_) {
            for (auto& [sql, p] : b.preparados) {
                p.entrada->release();
                p.saida->release();
                p.stmt->free(&s);
            }
            b.tra->commit(&s);
            b.att->detach(&s);
        }
        st_->dispose();
    }
    Puro(const Puro&) = delete;
    Puro& operator=(const Puro&) = delete;

    // Every recorded statement once, every row fetched.
    std::size_t executar() {
        fb::CheckStatusWrapper s(st_);
        std::size_t linhas = 0;
        for (const Passo& passo : passos_) {
            Preparado& p = *passo.preparado;
            std::vector<unsigned char> entrada(p.entrada->getMessageLength(&s));
            preencher(p, *passo.params, entrada, &s);
            std::vector<unsigned char> saida(p.saida->getMessageLength(&s));
            fb::IResultSet* rs =
                p.stmt->openCursor(&s, passo.banco->tra, p.entrada, entrada.data(), p.saida, 0);
            checar(st_);
            while (rs->fetchNext(&s, saida.data()) == fb::IStatus::RESULT_OK) {
                ++linhas;
            }
            rs->close(&s);
            checar(st_);
        }
        return linhas;
    }

  private:
    struct Preparado {
        fb::IStatement* stmt = nullptr;
        fb::IMessageMetadata* entrada = nullptr;
        fb::IMessageMetadata* saida = nullptr;
        std::vector<std::string> nomes;
    };
    struct Banco {
        fb::IAttachment* att = nullptr;
        fb::ITransaction* tra = nullptr;
        std::map<std::string, Preparado> preparados;
    };
    struct Passo {
        Banco* banco;
        Preparado* preparado;
        const db::Params* params;
    };

    Banco& banco(const std::string& conexao, const db::Credentials& cred, fb::IMaster* master,
                 fb::CheckStatusWrapper* s) {
        if (auto it = bancos_.find(conexao); it != bancos_.end()) {
            return it->second;
        }
        fb::IXpbBuilder* dpb =
            master->getUtilInterface()->getXpbBuilder(s, fb::IXpbBuilder::DPB, nullptr, 0);
        dpb->insertTag(s, isc_dpb_utf8_filename);
        dpb->insertString(s, isc_dpb_user_name, cred.user.c_str());
        dpb->insertString(s, isc_dpb_password, cred.password.c_str());
        dpb->insertString(s, isc_dpb_lc_ctype, "WIN1252");
        fb::IProvider* prov = master->getDispatcher();
        Banco b;
        b.att =
            prov->attachDatabase(s, conexao.c_str(), dpb->getBufferLength(s), dpb->getBuffer(s));
        prov->release();
        dpb->dispose();
        checar(st_);
        fb::IXpbBuilder* tpb =
            master->getUtilInterface()->getXpbBuilder(s, fb::IXpbBuilder::TPB, nullptr, 0);
        tpb->insertTag(s, isc_tpb_read);
        tpb->insertTag(s, isc_tpb_read_committed);
        tpb->insertTag(s, isc_tpb_rec_version);
        b.tra = b.att->startTransaction(s, tpb->getBufferLength(s), tpb->getBuffer(s));
        tpb->dispose();
        checar(st_);
        return bancos_.emplace(conexao, std::move(b)).first->second;
    }

    // The values in the types the server described for the parameters.
    static void preencher(const Preparado& p, const db::Params& params,
                          std::vector<unsigned char>& buf, fb::CheckStatusWrapper* s) {
        for (unsigned i = 0; i < p.nomes.size(); ++i) {
            const db::Value* v = params.find(p.nomes[i]);
            unsigned char* campo = buf.data() + p.entrada->getOffset(s, i);
            auto* nulo = reinterpret_cast<short*>(buf.data() + p.entrada->getNullOffset(s, i));
            *nulo = (v == nullptr || db::isNull(*v)) ? -1 : 0;
            if (*nulo != 0) {
                continue;
            }
            const unsigned tipo = p.entrada->getType(s, i) & ~1u;
            const unsigned tamanho = p.entrada->getLength(s, i);
            if (const auto* n = std::get_if<std::int64_t>(v)) {
                if (tipo == SQL_LONG) {
                    const auto x = static_cast<ISC_LONG>(*n);
                    std::memcpy(campo, &x, sizeof x);
                } else if (tipo == SQL_SHORT) {
                    const auto x = static_cast<ISC_SHORT>(*n);
                    std::memcpy(campo, &x, sizeof x);
                } else if (tipo == SQL_INT64) {
                    const auto x = static_cast<ISC_INT64>(*n);
                    std::memcpy(campo, &x, sizeof x);
                } else if (tipo == SQL_DOUBLE) {
                    const auto x = static_cast<double>(*n);
                    std::memcpy(campo, &x, sizeof x);
                } else {
                    throw std::runtime_error("tipo de parâmetro inteiro não previsto");
                }
            } else if (const auto* t = std::get_if<std::string>(v)) {
                const std::string bytes = base::paraWin1252(*t);
                const auto len =
                    static_cast<std::uint16_t>(std::min<std::size_t>(bytes.size(), tamanho));
                // A VARCHAR is its length and its bytes, a CHAR its bytes
                // padded with blanks: neither has a terminator.
                if (tipo == SQL_VARYING) {
                    std::memcpy(campo, &len, sizeof len);
                    // NOLINTNEXTLINE(bugprone-not-null-terminated-result)
                    std::memcpy(campo + 2, bytes.data(), len);
                } else if (tipo == SQL_TEXT) {
                    std::memset(campo, ' ', tamanho);
                    // NOLINTNEXTLINE(bugprone-not-null-terminated-result)
                    std::memcpy(campo, bytes.data(), len);
                } else {
                    throw std::runtime_error("tipo de parâmetro de texto não previsto");
                }
            } else if (const auto* d = std::get_if<double>(v); d != nullptr && tipo == SQL_DOUBLE) {
                std::memcpy(campo, d, sizeof *d);
            } else {
                throw std::runtime_error("parâmetro de tipo não previsto na carga");
            }
        }
    }

    fb::IStatus* st_ = nullptr;
    std::map<std::string, Banco> bancos_;
    std::vector<Passo> passos_;
};

// ---- the demo and the worksheet --------------------------------------------

struct Alvo {
    std::string prefixo;  // "host/port:" on a server, empty embedded
    db::Credentials credenciais{"DEMO", ""};
};

Alvo alvo() {
    Alvo a;
    if (const auto s = db::testing::testServer()) {
        a.prefixo = s->server + ":";
        a.credenciais = s->credentials;
    }
    return a;
}

// The demo of the run, its dbconfig.ini pointing through the server when
// there is one.
const std::filesystem::path& demo() {
    static const std::filesystem::path feito = [] {
        const std::filesystem::path& pasta = bench::demo();
        const std::string prefixo = alvo().prefixo;
        const base::IniFile ini(pasta / "cfg" / "dbconfig.ini");
        base::IniFile novo;
        for (const std::string& chave : ini.chaves("DB")) {
            novo.escrever("DB", chave, prefixo + ini.ler("DB", chave));
        }
        novo.salvar(pasta / "cfg" / "dbconfig.ini");
        return pasta;
    }();
    return feito;
}

double mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// state.range(0): the reference code loaded at VARDIN.
void BM_CargaVersusComandosPuros(benchmark::State& state) {
    const std::string codigo = std::to_string(state.range(0));
    const Alvo a = alvo();
    db::FirebirdConnection real;
    Gravador conexao(real);
    forms::testing::DialogosGravados dialogos;
    stores::DiretorioLojas diretorio;
    Ambiente ambiente{conexao, dialogos, diretorio, demo() / "cfg"};
    TFormPrincipal f{ambiente};
    f.definirTratadorDeErro([](const std::exception_ptr& e) { std::rethrow_exception(e); });
    f.Criar();
    f.Abrir("Cálculo de Preços", a.prefixo + (demo() / "db" / "vardin.fdb").string(),
            a.credenciais.user, a.credenciais.password);
    diretorio.LerDiretorioLojas(demo() / "cfg");
    f.usuarioEscolhe("eLojas", "VARDIN");
    const auto carregar = [&] {
        f.usuarioFoca("eCodigo");
        f.usuarioDigita(codigo);
        f.usuarioTecla(forms::Tecla::de(forms::Tecla::Codigo::Enter));
        if (f.nomeDoFoco() != "eData") {
            throw std::runtime_error("a carga não terminou");
        }
        dialogos.registros.clear();
    };
    carregar();  // warm: attachments made, statements prepared
    conexao.gravando = true;
    carregar();
    conexao.gravando = false;
    Puro puro(conexao.chamadas, a.credenciais);
    puro.executar();  // warm

    std::vector<double> planilha;
    std::vector<double> comandos;
    using Relogio = std::chrono::steady_clock;
    const auto micros = [](Relogio::duration d) {
        return std::chrono::duration<double, std::micro>(d).count();
    };
    for (auto _ : state) {
        const auto t0 = Relogio::now();
        carregar();
        const auto t1 = Relogio::now();
        benchmark::DoNotOptimize(puro.executar());
        const auto t2 = Relogio::now();
        planilha.push_back(micros(t1 - t0));
        comandos.push_back(micros(t2 - t1));
    }
    const double mp = mediana(planilha);
    const double mc = mediana(comandos);
    state.counters["carga_us"] = mp;
    state.counters["puros_us"] = mc;
    state.counters["razao"] = mp / mc;
    state.counters["comandos"] = static_cast<double>(conexao.chamadas.size());
    state.SetLabel(codigo + (a.prefixo.empty() ? " embutido" : " servidor"));
}
BENCHMARK(BM_CargaVersusComandosPuros)
    ->Arg(1000101)
    ->Arg(1000104)
    ->Iterations(200)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zmv::worksheet

BENCHMARK_MAIN();
