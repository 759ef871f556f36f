/*
 * Records the statements that go through a connection and replays them directly on the Firebird
 * interfaces. Gravador wraps the real connection and hands out its own transaction objects,
 * numbered while recording, and takes the wrapping off again before passing them on. Puro turns
 * the recorded list into steps that point at prepared statements and at the recorded values, so
 * that list must stay alive and unchanged as long as Puro is used. The transaction numbers noted
 * on one side decide on the other where write transactions open and commit.
 */
#pragma once
// What the worksheet sends to the database, and the same statements run
// bare on the client library: the recorder is a connection that passes
// everything on and notes each statement; the bare side prepares the
// recorded SQL once on warm attachments of its own and runs it with the
// recorded values, every row fetched and nothing decoded. Statements that
// ran inside one of the worksheet's transactions run inside one bare write
// transaction for each of those, committed where the next one begins (a
// save is one; a batch run has one per row); the others as the working
// connection runs them (reads in a kept read-only transaction, writes in a
// transaction of their own).
#include <firebird/Interface.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/win1252.h"
#include "db/connection.h"
#include "db/params.h"

namespace zmv::bench {

namespace fb = Firebird;

// One statement as it was issued, with copies of its text and values, so that it can be replayed
// after the caller's own are gone. The position in the list is the order of execution, which the
// replay keeps.
struct Chamada {
    std::string banco;  // connection string in use
    std::string sql;
    db::Params params;
    bool escrita = false;  // execute(), not query()
    int transacao = 0;     // the worksheet's transaction it ran in, 1, 2, …; 0: none
    std::chrono::steady_clock::duration duracao{};  // inside the real connection
};

// Passes everything on to the real connection and, while `gravando`, notes
// each statement with its time, each transaction begun, each commit and
// rollback with theirs; while `cronometrando`, adds up the time spent
// inside the real connection's statements.
class Gravador final : public db::Connection {
  public:
    // Keeps a reference, so the real connection must outlive this object.
    explicit Gravador(db::Connection& real) : real_(real) {}
    std::vector<Chamada> chamadas;
    bool gravando = false;
    // Looked at only while gravando is on: execute and executeWithoutCount then throw before the
    // statement is noted or reaches the database.
    bool escritaPermitida = true;
    int transacoes = 0;
    int commits = 0;
    int rollbacks = 0;
    // Of the transactions' begins, commits and rollbacks, while `gravando`.
    std::chrono::steady_clock::duration tempoEmTransacoes{};
    bool cronometrando = false;
    std::chrono::steady_clock::duration tempoNosComandos{};
    // Called before each statement with its SQL and before each begin,
    // commit and rollback with "BEGIN", "COMMIT", "ROLLBACK" (a profile marks
    // its trace with it).
    std::function<void(std::string_view)> antes;

    // Leaves the switches, the callback and tempoNosComandos as they are. Numbering starts again
    // at 1, so call it with no recorded transaction still open, or an old and a new one could
    // share a number. A Puro built from chamadas must not be run after this, as its steps point
    // into the cleared list.
    void limpar() {
        chamadas.clear();
        transacoes = 0;
        commits = 0;
        rollbacks = 0;
        tempoEmTransacoes = {};
    }

    void setConnectionString(std::string s) override { real_.setConnectionString(std::move(s)); }
    const std::string& connectionString() const override { return real_.connectionString(); }
    void setCredentials(db::Credentials c) override { real_.setCredentials(std::move(c)); }
    const std::string& userName() const override { return real_.userName(); }
    void connect() override { real_.connect(); }
    void disconnect() override { real_.disconnect(); }
    bool connected() const override { return real_.connected(); }
    void reconnect() override { real_.reconnect(); }
    db::Transaction begin() override {
        int id = 0;
        avisar("BEGIN");
        const auto inicio = std::chrono::steady_clock::now();
        db::Transaction real = real_.begin();
        if (gravando) {
            // Numbers start at 1, leaving 0 for "no transaction". A transaction begun while
            // recording is off keeps 0 for life, and statements run in it later are noted as if
            // they had none.
            id = ++transacoes;
            tempoEmTransacoes += std::chrono::steady_clock::now() - inicio;
        }
        return db::Transaction(std::make_unique<Contada>(std::move(real), *this, id));
    }
    db::Rows query(std::string_view sql, const db::Params& p, db::Transaction* tx) override {
        // Noting comes before the clock starts, so copying the text and values is not counted as
        // database time. The timer is a local object and stops as the function is left, also by an
        // exception; a statement that fails therefore still has its record and time.
        Chamada* c = anotar(sql, p, false, tx);
        const Cronometro cr(*this, c);
        return real_.query(sql, p, desembrulhar(tx));
    }
    std::int64_t execute(std::string_view sql, const db::Params& p, db::Transaction* tx) override {
        if (gravando && !escritaPermitida) {
            throw std::runtime_error("gravou algo onde só se lê: " + std::string(sql));
        }
        Chamada* c = anotar(sql, p, true, tx);
        const Cronometro cr(*this, c);
        return real_.execute(sql, p, desembrulhar(tx));
    }
    void executeWithoutCount(std::string_view sql, const db::Params& p,
                             db::Transaction* tx) override {
        if (gravando && !escritaPermitida) {
            throw std::runtime_error("gravou algo onde só se lê: " + std::string(sql));
        }
        Chamada* c = anotar(sql, p, true, tx);
        const Cronometro cr(*this, c);
        real_.executeWithoutCount(sql, p, desembrulhar(tx));
    }
    void executeDefinition(std::string_view ddl) override { real_.executeDefinition(ddl); }
    // Statements without a transaction join the scope's on the database it
    // was opened on, as on the real connection; they are noted with it.
    void joinStatementsTo(db::Transaction* tx) override {
        // Borrowed, not owned: the scope has to be ended with a null pointer before the
        // transaction is destroyed, because anotar asks it whether it is active.
        escopo_ = tx;
        bancoDoEscopo_ = tx == nullptr ? std::string() : real_.connectionString();
        real_.joinStatementsTo(desembrulhar(tx));
    }

  private:
    // The time of one statement, added when it returns or throws; noted
    // in its record when it has one.
    class Cronometro {
      public:
        // The clock is read only if someone wants the result, so that a connection doing neither
        // recording nor timing adds little. The switches should stay as they are while a statement
        // runs: turning cronometrando on midway would measure from an empty start time.
        Cronometro(Gravador& dono, Chamada* chamada)
            : dono_(dono),
              chamada_(chamada),
              inicio_(dono.cronometrando || chamada != nullptr
                          ? std::chrono::steady_clock::now()
                          : std::chrono::steady_clock::time_point{}) {}
        ~Cronometro() {
            if (!dono_.cronometrando && chamada_ == nullptr) {
                return;
            }
            const auto d = std::chrono::steady_clock::now() - inicio_;
            if (dono_.cronometrando) {
                dono_.tempoNosComandos += d;
            }
            if (chamada_ != nullptr) {
                // The record is still where it was, since nothing is appended to chamadas between
                // noting a statement and its end.
                chamada_->duracao = d;
            }
        }
        Cronometro(const Cronometro&) = delete;
        Cronometro& operator=(const Cronometro&) = delete;

      private:
        Gravador& dono_;
        Chamada* chamada_;
        std::chrono::steady_clock::time_point inicio_;
    };

    // The real transaction, with its commits counted.
    class Contada final : public db::Transaction::Impl {
      public:
        // Takes over the real transaction but only refers to the recorder, which must therefore
        // outlive the transactions it hands out.
        Contada(db::Transaction real, Gravador& dono, int id)
            : real_(std::move(real)), dono_(dono), id_(id) {}
        void commit() override {
            dono_.avisar("COMMIT");
            const auto inicio = std::chrono::steady_clock::now();
            // The real call comes before the counting, so a commit that throws is not counted. A
            // transaction dropped without commit or rollback shows up in neither counter.
            real_.commit();
            if (dono_.gravando) {
                ++dono_.commits;
                dono_.tempoEmTransacoes += std::chrono::steady_clock::now() - inicio;
            }
        }
        void rollback() override {
            dono_.avisar("ROLLBACK");
            const auto inicio = std::chrono::steady_clock::now();
            real_.rollback();
            if (dono_.gravando) {
                ++dono_.rollbacks;
                dono_.tempoEmTransacoes += std::chrono::steady_clock::now() - inicio;
            }
        }
        bool active() const override { return real_.active(); }
        db::Transaction& real() { return real_; }
        int id() const { return id_; }

      private:
        db::Transaction real_;
        Gravador& dono_;
        int id_;
    };

    // The cast is unchecked: a transaction passed to this connection must come from its own
    // begin(), not from the real connection's. Null stays null, which leaves the choice of
    // transaction to the real connection.
    static db::Transaction* desembrulhar(db::Transaction* tx) {
        return tx == nullptr ? nullptr : &static_cast<Contada*>(tx->impl())->real();
    }

    void avisar(std::string_view o) const {
        // Calling an empty std::function throws, hence the test.
        if (antes) {
            antes(o);
        }
    }

    // Returns the new record, or null when not recording. The pointer holds until the next
    // statement is appended, as the vector may then move its elements. The callback is told first,
    // so it hears of statements even when nothing is recorded.
    Chamada* anotar(std::string_view sql, const db::Params& p, bool escrita, db::Transaction* tx) {
        avisar(sql);
        if (!gravando) {
            return nullptr;
        }
        // Finds the transaction the statement will really run in when none was given. With a scope
        // opened on database A and the connection since switched to B, the strings differ and the
        // statement is noted with 0, as outside the scope.
        if (tx == nullptr && escopo_ != nullptr && escopo_->active() &&
            real_.connectionString() == bancoDoEscopo_) {
            tx = escopo_;
        }
        const int id = tx == nullptr ? 0 : static_cast<Contada*>(tx->impl())->id();
        chamadas.push_back({real_.connectionString(), std::string(sql), p, escrita, id, {}});
        return &chamadas.back();
    }

    db::Transaction* escopo_ = nullptr;
    std::string bancoDoEscopo_;
    db::Connection& real_;
};

// Calls through the status wrapper report failure in the status instead of throwing, so this must
// follow them before their result is relied on. Warnings alone pass. The size given to
// formatStatus keeps a long message within the buffer.
inline void checar(fb::IStatus* st) {
    if ((st->getState() & fb::IStatus::STATE_ERRORS) != 0) {
        char texto[1024];
        fb::fb_get_master_interface()->getUtilInterface()->formatStatus(texto, sizeof texto, st);
        throw std::runtime_error(texto);
    }
}

// Preparing happens in the constructor and running in executar, so that repeated runs measure
// execution alone. The object owns its attachments, transactions and statements, and its steps
// point into its own maps, which is why it cannot be copied.
class Puro {
  public:
    // umAUm: every write in a transaction of its own, committed at once,
    // as if the worksheet's transaction were not there.
    Puro(const std::vector<Chamada>& chamadas, const db::Credentials& cred, bool umAUm = false,
         int lockTimeoutSegundos = 5)
        : lockTimeout_(lockTimeoutSegundos) {
        fb::IMaster* master = fb::fb_get_master_interface();
        st_ = master->getStatus();
        fb::CheckStatusWrapper s(st_);
        for (const Chamada& c : chamadas) {
            Banco& b = banco(c.banco, cred, master, &s);
            // Looked up by the recorded text within one database: a statement repeated a hundred
            // times is prepared once, while the same text on two databases is prepared on each.
            auto it = b.preparados.find(c.sql);
            if (it == b.preparados.end()) {
                const db::ParsedSql parsed = db::parseNamedParameters(c.sql);
                // The attachment speaks WIN1252, so the statement text has to be in that encoding
                // as well.
                const std::string texto = base::paraWin1252(parsed.sql);
                Preparado p;
                p.nomes = parsed.names;
                // Length 0 means the text ends at its terminator, and 3 is the SQL dialect.
                // Prefetching brings the parameter and column descriptions along with the prepare.
                // The read transaction serves for preparing even a write, which later runs in
                // another one.
                p.stmt = b.att->prepare(&s, b.leitura, 0, texto.c_str(), 3,
                                        fb::IStatement::PREPARE_PREFETCH_METADATA);
                checar(st_);
                p.tipo = p.stmt->getType(&s);
                p.entrada = p.stmt->getInputMetadata(&s);
                p.saida = p.stmt->getOutputMetadata(&s);
                checar(st_);
                it = b.preparados.emplace(c.sql, std::move(p)).first;
            }
            // These addresses stay good while more databases and statements are added, because
            // std::map does not move its elements. With umAUm a write gets number 0 and thus a
            // transaction of its own, while reads keep theirs: a read and two writes noted in
            // transaction 1 then use three transactions instead of one.
            passos_.push_back(
                {&b, &it->second, &c.params, c.escrita, umAUm && c.escrita ? 0 : c.transacao});
        }
    }
    // Goes from the inside out: descriptions and statements, then the transaction they were
    // prepared in, then the attachment, and last the status that those calls write to. Results are
    // not checked, since a destructor should not throw.
    ~Puro() {
        fb::CheckStatusWrapper s(st_);
        for (auto& [nome, b] : bancos_) {
            for (auto& [sql, p] : b.preparados) {
                p.entrada->release();
                p.saida->release();
                p.stmt->free(&s);
            }
            b.leitura->commit(&s);
            b.att->detach(&s);
        }
        st_->dispose();
    }
    Puro(const Puro&) = delete;
    Puro& operator=(const Puro&) = delete;

    // Every recorded statement once; returns the rows fetched.
    std::size_t executar() {
        fb::CheckStatusWrapper s(st_);
        std::size_t linhas = 0;
        // The bare transactions of the worksheet's transaction in progress,
        // one per attachment it reached.
        int emCurso = 0;
        std::map<Banco*, fb::ITransaction*> abertas;
        // Commits the open transactions one attachment after another. The map must be emptied
        // afterwards, as the pointers are finished with and the next group needs new transactions.
        const auto fechar = [&] {
            for (auto& [b, tra] : abertas) {
                tra->commit(&s);
                checar(st_);
            }
            abertas.clear();
        };
        for (const Passo& passo : passos_) {
            fb::ITransaction* tra = passo.banco->leitura;
            bool propria = false;
            // With steps numbered 1, 1, 0, 2, the first opens a transaction, the second joins it,
            // the 0 runs outside and leaves it open, and the 2 commits it and opens the next.
            // Numbers are compared with the current one only, so they should come in runs: 1, 2, 1
            // would make three transactions.
            if (passo.transacao != 0) {
                if (passo.transacao != emCurso) {
                    fechar();
                    emCurso = passo.transacao;
                }
                // Opened on first use, so a database that the group does not touch gets no
                // transaction.
                auto it = abertas.find(passo.banco);
                if (it == abertas.end()) {
                    it = abertas.emplace(passo.banco, escrita(passo.banco->att, &s)).first;
                }
                tra = it->second;
            } else if (passo.escrita) {
                // A write noted outside a transaction cannot use the kept one, which is read-only;
                // it is committed right after it runs.
                tra = escrita(passo.banco->att, &s);
                propria = true;
            }
            linhas += rodar(*passo.preparado, *passo.params, tra, &s);
            if (propria) {
                tra->commit(&s);
                checar(st_);
            }
        }
        // Nothing follows the last group to trigger its commit, so it is done here. Without it the
        // transaction would stay open, with its locks, after the run.
        fechar();
        return linhas;
    }

  private:
    // Plain pointers without a destructor, so moving one into the map releases nothing; ~Puro does
    // that once for each statement.
    struct Preparado {
        fb::IStatement* stmt = nullptr;
        fb::IMessageMetadata* entrada = nullptr;
        fb::IMessageMetadata* saida = nullptr;
        unsigned tipo = 0;
        std::vector<std::string> nomes;
    };
    struct Banco {
        fb::IAttachment* att = nullptr;
        fb::ITransaction* leitura = nullptr;
        std::map<std::string, Preparado> preparados;
    };
    // Owns nothing: banco and preparado point into bancos_, and params into the list of calls
    // given to the constructor.
    struct Passo {
        Banco* banco;
        Preparado* preparado;
        const db::Params* params;
        bool escrita;
        int transacao;
    };

    // Returns the number of rows fetched, 0 for a statement run without a cursor. Both buffers
    // take their size from the server's description of the message, which the field offsets in
    // preencher refer to.
    std::size_t rodar(Preparado& p, const db::Params& params, fb::ITransaction* tra,
                      fb::CheckStatusWrapper* s) {
        std::vector<unsigned char> entrada(p.entrada->getMessageLength(s));
        preencher(p, params, entrada, s);
        std::vector<unsigned char> saida(p.saida->getMessageLength(s));
        std::size_t linhas = 0;
        if (p.tipo == isc_info_sql_stmt_select || p.tipo == isc_info_sql_stmt_select_for_upd) {
            fb::IResultSet* rs = p.stmt->openCursor(s, tra, p.entrada, entrada.data(), p.saida, 0);
            checar(st_);
            // Each row overwrites the one before in the same buffer, so the memory needed does not
            // grow with the result.
            while (rs->fetchNext(s, saida.data()) == fb::IStatus::RESULT_OK) {
                ++linhas;
            }
            rs->close(s);
        } else {
            // A statement run without a cursor can still return one row, as INSERT with RETURNING
            // does. Where there are no output columns, both the description and the buffer are
            // passed as null.
            const bool comSaida = p.saida->getCount(s) > 0;
            p.stmt->execute(s, tra, p.entrada, entrada.data(), comSaida ? p.saida : nullptr,
                            comSaida ? saida.data() : nullptr);
        }
        checar(st_);
        return linhas;
    }

    // Starts a read-committed write transaction that waits for a locked record, but for no more
    // than lockTimeout_ seconds (5 by default) before the statement fails. The timeout goes
    // together with the wait tag. The caller has to commit the result.
    fb::ITransaction* escrita(fb::IAttachment* att, fb::CheckStatusWrapper* s) {
        fb::IXpbBuilder* tpb = fb::fb_get_master_interface()->getUtilInterface()->getXpbBuilder(
            s, fb::IXpbBuilder::TPB, nullptr, 0);
        tpb->insertTag(s, isc_tpb_write);
        tpb->insertTag(s, isc_tpb_read_committed);
        tpb->insertTag(s, isc_tpb_rec_version);
        tpb->insertTag(s, isc_tpb_wait);
        tpb->insertInt(s, isc_tpb_lock_timeout, lockTimeout_);
        fb::ITransaction* tra =
            att->startTransaction(s, tpb->getBufferLength(s), tpb->getBuffer(s));
        // Disposed after the start, because the parameters passed to it lie in the builder's own
        // buffer. This call leaves the status alone, so the check after it still sees the outcome
        // of startTransaction.
        tpb->dispose();
        checar(st_);
        return tra;
    }

    Banco& banco(const std::string& conexao, const db::Credentials& cred, fb::IMaster* master,
                 fb::CheckStatusWrapper* s) {
        // One attachment per connection string, made on first use and kept until the destructor,
        // so connecting costs nothing during a run.
        if (auto it = bancos_.find(conexao); it != bancos_.end()) {
            return it->second;
        }
        fb::IXpbBuilder* dpb =
            master->getUtilInterface()->getXpbBuilder(s, fb::IXpbBuilder::DPB, nullptr, 0);
        dpb->insertTag(s, isc_dpb_utf8_filename);
        dpb->insertString(s, isc_dpb_user_name, cred.user.c_str());
        dpb->insertString(s, isc_dpb_password, cred.password.c_str());
        // Has to match paraWin1252, which converts both the statement texts and the string values;
        // with another character set, accented letters would arrive wrong.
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
        // Kept open for the life of the object. Being read committed, it sees what the write
        // transactions have committed in the meantime, so a read that follows a committed write
        // finds its result.
        tpb->insertTag(s, isc_tpb_read);
        tpb->insertTag(s, isc_tpb_read_committed);
        tpb->insertTag(s, isc_tpb_rec_version);
        b.leitura = b.att->startTransaction(s, tpb->getBufferLength(s), tpb->getBuffer(s));
        tpb->dispose();
        checar(st_);
        return bancos_.emplace(conexao, std::move(b)).first->second;
    }

    // Brings the three kinds of date and time values to one form, filling the part that is absent
    // with its default. The empty result for other kinds sends preencher to its final error.
    static std::optional<base::DateTime> momentoDe(const db::Value& v) {
        if (const auto* d = std::get_if<base::Date>(&v)) {
            return base::DateTime{*d, {}};
        }
        if (const auto* dh = std::get_if<base::DateTime>(&v)) {
            return *dh;
        }
        if (const auto* h = std::get_if<base::Time>(&v)) {
            return base::DateTime{{}, *h};
        }
        return std::nullopt;
    }

    template <typename T>
    static void copiar(unsigned char* campo, T x) {
        // Copied byte by byte because a field's offset need not suit the alignment of T. The size
        // of T decides how much is written, so callers convert to the exact type of the field
        // first.
        std::memcpy(campo, &x, sizeof x);
    }

    // The values in the types the server described for the parameters.
    static void preencher(const Preparado& p, const db::Params& params,
                          std::vector<unsigned char>& buf, fb::CheckStatusWrapper* s) {
        fb::IUtil* util = fb::fb_get_master_interface()->getUtilInterface();
        // Position i in the names is parameter i of the message. The value is looked up for each
        // position, so a name that occurs twice is filled in twice.
        for (unsigned i = 0; i < p.nomes.size(); ++i) {
            // A parameter without a recorded value is sent as null, like one whose value is null.
            // The indicator is then -1 and the field keeps the zeros the buffer was created with.
            const db::Value* v = params.find(p.nomes[i]);
            unsigned char* campo = buf.data() + p.entrada->getOffset(s, i);
            auto* nulo = reinterpret_cast<short*>(buf.data() + p.entrada->getNullOffset(s, i));
            *nulo = (v == nullptr || db::isNull(*v)) ? -1 : 0;
            if (*nulo != 0) {
                continue;
            }
            // The lowest bit of the type tells whether the field may be null and is removed before
            // comparing: a nullable SQL_LONG arrives as 497 and becomes 496.
            const unsigned tipo = p.entrada->getType(s, i) & ~1u;
            const unsigned tamanho = p.entrada->getLength(s, i);
            if (const auto* n = std::get_if<std::int64_t>(v)) {
                if (tipo == SQL_LONG) {
                    // The server's type decides the width, not the recorded 64-bit value. The
                    // conversion does not check the range, so the number has to fit the field.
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
                // Converted before measuring, since the field's length counts bytes in WIN1252:
                // "ção" takes 5 bytes in UTF-8 but 3 here.
                const std::string bytes = base::paraWin1252(*t);
                const auto len =
                    static_cast<std::uint16_t>(std::min<std::size_t>(bytes.size(), tamanho));
                // A VARCHAR is its length and its bytes, a CHAR its bytes
                // padded with blanks: neither has a terminator.
                if (tipo == SQL_VARYING) {
                    // The length takes the first two bytes of the field, which is why the text
                    // starts at campo + 2.
                    std::memcpy(campo, &len, sizeof len);
                    // NOLINTNEXTLINE(bugprone-not-null-terminated-result)
                    std::memcpy(campo + 2, bytes.data(), len);
                } else if (tipo == SQL_TEXT) {
                    // Blanks first, then the text over them: "AB" in a CHAR(5) becomes "AB" and
                    // three blanks.
                    std::memset(campo, ' ', tamanho);
                    // NOLINTNEXTLINE(bugprone-not-null-terminated-result)
                    std::memcpy(campo, bytes.data(), len);
                } else {
                    throw std::runtime_error("tipo de parâmetro de texto não previsto");
                }
            } else if (const auto* d = std::get_if<double>(v);
                       d != nullptr && (tipo == SQL_DOUBLE || tipo == SQL_FLOAT)) {
                // A double meets only floating-point fields here. For another field type the
                // condition above fails, the value is no date either, and the last branch throws.
                if (tipo == SQL_DOUBLE) {
                    copiar(campo, *d);
                } else {
                    copiar(campo, static_cast<float>(*d));
                }
            } else if (const auto momento = momentoDe(*v);
                       momento &&
                       (tipo == SQL_TYPE_DATE || tipo == SQL_TIMESTAMP || tipo == SQL_TYPE_TIME)) {
                // Dates and times as the server stores them; a date and time
                // into a DATE keeps its day, a date into a TIMESTAMP is at 0 h.
                const base::Date& dia = momento->data;
                const base::Time& h = momento->hora;
                ISC_TIMESTAMP ts;
                ts.timestamp_date =
                    util->encodeDate(static_cast<unsigned>(dia.ano), static_cast<unsigned>(dia.mes),
                                     static_cast<unsigned>(dia.dia));
                // The server counts time in ten-thousandths of a second since midnight, so one
                // second and 5000 decimilesimos give 15000.
                ts.timestamp_time = util->encodeTime(
                    static_cast<unsigned>(h.hora), static_cast<unsigned>(h.minuto),
                    static_cast<unsigned>(h.segundo), static_cast<unsigned>(h.decimilesimos));
                // Both halves are encoded beforehand and the field type picks what is copied: four
                // bytes for a date or a time, eight for the two together.
                if (tipo == SQL_TYPE_DATE) {
                    copiar(campo, ts.timestamp_date);
                } else if (tipo == SQL_TYPE_TIME) {
                    copiar(campo, ts.timestamp_time);
                } else {
                    copiar(campo, ts);
                }
            } else {
                // Also reached by a known kind of value that does not suit its field, such as a
                // date for an integer parameter. Throwing stops the run instead of replaying a
                // statement with a value other than the recorded one.
                throw std::runtime_error("parâmetro de tipo não previsto: " + p.nomes[i]);
            }
        }
    }

    int lockTimeout_;
    // One status shared by the calls of this object and read by checar after them, so a Puro
    // belongs to one thread at a time.
    fb::IStatus* st_ = nullptr;
    std::map<std::string, Banco> bancos_;
    // The recorded statements in their original order, with lookups already done, so that executar
    // spends its time on the database.
    std::vector<Passo> passos_;
};

}  // namespace zmv::bench
