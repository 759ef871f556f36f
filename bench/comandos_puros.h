#pragma once
// The statements the worksheet runs, recorded through a connection that
// passes everything on, and the same statements executed bare: the same
// SQL and values, prepared once on warm attachments of the client library
// itself, every row fetched and nothing decoded. What is left between the
// two is what the worksheet and the working connection add.
#include <firebird/Interface.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/win1252.h"
#include "db/connection.h"
#include "db/params.h"

namespace zmv::bench {

namespace fb = Firebird;

struct Chamada {
    std::string banco;  // connection string in use
    std::string sql;
    db::Params params;
    bool escrita = false;
    int grupo = 0;  // the unit of work it belongs to (a batch row)
};

// Passes everything on to the real connection and notes each statement
// while `gravando`; writes are refused unless `aceitaEscritas`.
class Gravador final : public db::Connection {
  public:
    explicit Gravador(db::Connection& real) : real_(real) {}
    std::vector<Chamada> chamadas;
    bool gravando = false;
    bool aceitaEscritas = false;
    int grupo = 0;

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
            chamadas.push_back({real_.connectionString(), std::string(sql), p, false, grupo});
        }
        return real_.query(sql, p, tx);
    }
    std::int64_t execute(std::string_view sql, const db::Params& p, db::Transaction* tx) override {
        if (gravando) {
            if (!aceitaEscritas) {
                throw std::runtime_error("a carga gravou algo: " + std::string(sql));
            }
            chamadas.push_back({real_.connectionString(), std::string(sql), p, true, grupo});
        }
        return real_.execute(sql, p, tx);
    }
    void executeDefinition(std::string_view ddl) override { real_.executeDefinition(ddl); }

  private:
    db::Connection& real_;
};

inline void checar(fb::IStatus* st) {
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
            passos_.push_back({&b, &it->second, &c.params, c.escrita, c.grupo});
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

    // Every recorded query once, inside the attachments' read transactions,
    // every row fetched.
    std::size_t executar() {
        fb::CheckStatusWrapper s(st_);
        std::size_t linhas = 0;
        for (const Passo& passo : passos_) {
            linhas += rodar(passo, passo.banco->tra, &s);
        }
        return linhas;
    }

    // Every recorded statement once, each group (a batch row) in a write
    // transaction of its own per attachment, committed at the group's end.
    std::size_t executarPorGrupo() {
        fb::CheckStatusWrapper s(st_);
        std::size_t linhas = 0;
        std::map<Banco*, fb::ITransaction*> abertas;
        const auto fechar = [&] {
            for (auto& [b, tra] : abertas) {
                tra->commit(&s);
                checar(st_);
            }
            abertas.clear();
        };
        for (std::size_t i = 0; i < passos_.size(); ++i) {
            const Passo& passo = passos_[i];
            if (i > 0 && passo.grupo != passos_[i - 1].grupo) {
                fechar();
            }
            auto it = abertas.find(passo.banco);
            if (it == abertas.end()) {
                fb::ITransaction* tra = passo.banco->att->startTransaction(&s, 0, nullptr);
                checar(st_);
                it = abertas.emplace(passo.banco, tra).first;
            }
            linhas += rodar(passo, it->second, &s);
        }
        fechar();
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
        bool escrita;
        int grupo;
    };

    std::size_t rodar(const Passo& passo, fb::ITransaction* tra, fb::CheckStatusWrapper* s) {
        Preparado& p = *passo.preparado;
        std::vector<unsigned char> entrada(p.entrada->getMessageLength(s));
        preencher(p, *passo.params, entrada, s);
        if (passo.escrita) {
            p.stmt->execute(s, tra, p.entrada, entrada.data(), nullptr, nullptr);
            checar(st_);
            return 0;
        }
        std::size_t linhas = 0;
        std::vector<unsigned char> saida(p.saida->getMessageLength(s));
        fb::IResultSet* rs = p.stmt->openCursor(s, tra, p.entrada, entrada.data(), p.saida, 0);
        checar(st_);
        while (rs->fetchNext(s, saida.data()) == fb::IStatus::RESULT_OK) {
            ++linhas;
        }
        rs->close(s);
        checar(st_);
        return linhas;
    }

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

    template <class T>
    static void copiar(unsigned char* campo, T x) {
        std::memcpy(campo, &x, sizeof x);
    }

    // The values in the types the server described for the parameters.
    static void preencher(const Preparado& p, const db::Params& params,
                          std::vector<unsigned char>& buf, fb::CheckStatusWrapper* s) {
        fb::IUtil* util = fb::fb_get_master_interface()->getUtilInterface();
        const auto data = [&](const base::Date& d) {
            return util->encodeDate(static_cast<unsigned>(d.ano), static_cast<unsigned>(d.mes),
                                    static_cast<unsigned>(d.dia));
        };
        const auto hora = [&](const base::Time& t) {
            return util->encodeTime(static_cast<unsigned>(t.hora), static_cast<unsigned>(t.minuto),
                                    static_cast<unsigned>(t.segundo),
                                    static_cast<unsigned>(t.decimilesimos));
        };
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
                    copiar(campo, static_cast<ISC_LONG>(*n));
                } else if (tipo == SQL_SHORT) {
                    copiar(campo, static_cast<ISC_SHORT>(*n));
                } else if (tipo == SQL_INT64) {
                    copiar(campo, static_cast<ISC_INT64>(*n));
                } else if (tipo == SQL_DOUBLE) {
                    copiar(campo, static_cast<double>(*n));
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
            } else if (const auto* dia = std::get_if<base::Date>(v);
                       dia != nullptr && tipo == SQL_TYPE_DATE) {
                copiar(campo, data(*dia));
            } else if (dia != nullptr && tipo == SQL_TIMESTAMP) {
                copiar(campo, ISC_TIMESTAMP{data(*dia), 0});
            } else if (const auto* h = std::get_if<base::Time>(v);
                       h != nullptr && tipo == SQL_TYPE_TIME) {
                copiar(campo, hora(*h));
            } else if (const auto* dh = std::get_if<base::DateTime>(v);
                       dh != nullptr && tipo == SQL_TIMESTAMP) {
                copiar(campo, ISC_TIMESTAMP{data(dh->data), hora(dh->hora)});
            } else {
                throw std::runtime_error("parâmetro de tipo não previsto: " + p.nomes[i]);
            }
        }
    }

    fb::IStatus* st_ = nullptr;
    std::map<std::string, Banco> bancos_;
    std::vector<Passo> passos_;
};

}  // namespace zmv::bench
