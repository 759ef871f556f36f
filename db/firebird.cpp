#include "db/firebird.h"

#include <firebird/Interface.h>
#include <langinfo.h>

#include <fmt/format.h>
#include <array>
#include <atomic>
#include <charconv>
#include <clocale>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/numbers.h"
#include "base/win1252.h"
#include "db/error.h"

namespace zmv::db {
namespace {

namespace fb = Firebird;

// Character set id of WIN1252 in every Firebird database.
constexpr unsigned kWin1252 = 53;
constexpr unsigned kOctets = 1;
constexpr unsigned kDialect = 3;

constexpr std::string_view kMensagemBloqueio =
    "Os registros estão em uso por outro usuário: outra estação está alterando os mesmos "
    "dados neste momento e a espera terminou. Tente novamente em instantes.";

// The engine and the client library turn a file name into the bytes the
// file system sees through the process's character type locale; in the C
// locale (a program that never set one, a service) that knows no accented
// letter and a folder "lojaç" cannot be opened. Our names are UTF-8, so
// the locale's character type is made UTF-8 when it is not, before the
// library's first use.
void garantirNomesEmUtf8() {
    const char* codigo = nl_langinfo(CODESET);
    if (codigo == nullptr || std::strcmp(codigo, "UTF-8") != 0) {
        std::setlocale(LC_CTYPE, "C.UTF-8");
    }
}

fb::IMaster* master() {
    static fb::IMaster* const m = [] {
        garantirNomesEmUtf8();
        return fb::fb_get_master_interface();
    }();
    return m;
}

fb::IUtil* util() {
    return master()->getUtilInterface();
}

// A status object for one call sequence, disposed at scope end.
class Status {
  public:
    Status() : raw_(master()->getStatus()), wrapper_(raw_) {}
    ~Status() { raw_->dispose(); }
    Status(const Status&) = delete;
    Status& operator=(const Status&) = delete;
    fb::ThrowStatusWrapper* operator&() { return &wrapper_; }  // NOLINT(google-runtime-operator)

  private:
    fb::IStatus* raw_;
    fb::ThrowStatusWrapper wrapper_;
};

// Calls whose failure is of no interest (cleaning up after another failure).
class QuietStatus {
  public:
    QuietStatus() : raw_(master()->getStatus()), wrapper_(raw_) {}
    ~QuietStatus() { raw_->dispose(); }
    QuietStatus(const QuietStatus&) = delete;
    QuietStatus& operator=(const QuietStatus&) = delete;
    fb::CheckStatusWrapper* operator&() { return &wrapper_; }  // NOLINT(google-runtime-operator)
    bool failed() const { return (wrapper_.getState() & fb::IStatus::STATE_ERRORS) != 0; }

  private:
    fb::IStatus* raw_;
    fb::CheckStatusWrapper wrapper_;
};

std::vector<long> codigosDe(const fb::IStatus* status) {
    std::vector<long> codigos;
    const intptr_t* v = status->getErrors();
    while (v != nullptr && *v != isc_arg_end) {
        const intptr_t arg = *v++;
        if (arg == isc_arg_gds) {
            codigos.push_back(static_cast<long>(*v++));
        } else if (arg == isc_arg_cstring) {
            v += 2;
        } else {
            ++v;
        }
    }
    return codigos;
}

ErrorKind tipoDe(const std::vector<long>& codigos) {
    for (const long c : codigos) {
        switch (c) {
            case isc_login:
                return ErrorKind::WrongLogin;
            case isc_lock_conflict:
            case isc_deadlock:
            case isc_update_conflict:
            case isc_lock_timeout:
                return ErrorKind::LockConflict;
            case isc_network_error:
            case isc_net_read_err:
            case isc_net_write_err:
            case isc_conn_lost:
            case isc_lost_db_connection:
            case isc_att_shutdown:
            case isc_shutdown:
                return ErrorKind::ConnectionLost;
            default:
                break;
        }
    }
    return ErrorKind::Other;
}

Error erroDe(const fb::FbException& e) {
    const fb::IStatus* status = e.getStatus();
    char texto[4096];
    util()->formatStatus(texto, sizeof texto, const_cast<fb::IStatus*>(status));
    std::vector<long> codigos = codigosDe(status);
    const ErrorKind kind = tipoDe(codigos);
    // The connection character set is WIN1252: names and values quoted in a
    // message come in that code page.
    std::string mensagem = base::deWin1252(texto);
    if (kind == ErrorKind::LockConflict) {
        // The client's text (lock time-out, deadlock, update conflict) says
        // nothing to a clerk; it follows the plain statement of what
        // happened. Its "deadlock" keeps the error reporter's reconnection.
        mensagem = fmt::format("{}\r({})", kMensagemBloqueio, mensagem);
    }
    return Error(kind, mensagem, std::move(codigos));
}

// A parameter block with exactly the user name and password, the
// character set text travels in, and the dialect.
std::vector<unsigned char> blocoDeConexao(const Credentials& cred, bool criar, int pageSize,
                                          int connectTimeoutSeconds = 0) {
    Status st;
    fb::IXpbBuilder* dpb = util()->getXpbBuilder(&st, fb::IXpbBuilder::DPB, nullptr, 0);
    // The connection string, user name and password are UTF-8, as is every
    // text of ours; saying so keeps the client library from reading them in
    // the process's locale (a C locale knows no accented letter).
    dpb->insertTag(&st, isc_dpb_utf8_filename);
    dpb->insertString(&st, isc_dpb_user_name, cred.user.c_str());
    dpb->insertString(&st, isc_dpb_password, cred.password.c_str());
    dpb->insertString(&st, isc_dpb_lc_ctype, "WIN1252");
    dpb->insertInt(&st, isc_dpb_sql_dialect, static_cast<int>(kDialect));
    if (connectTimeoutSeconds > 0) {
        // A server that accepts the connection and then says nothing.
        dpb->insertInt(&st, isc_dpb_connect_timeout, connectTimeoutSeconds);
    }
    if (criar) {
        dpb->insertString(&st, isc_dpb_set_db_charset, "WIN1252");
        dpb->insertInt(&st, isc_dpb_page_size, pageSize);
    }
    const auto* p = dpb->getBuffer(&st);
    std::vector<unsigned char> bytes(p, p + dpb->getBufferLength(&st));
    dpb->dispose();
    return bytes;
}

std::vector<unsigned char> blocoDeTransacao(int lockTimeoutSeconds) {
    Status st;
    fb::IXpbBuilder* tpb = util()->getXpbBuilder(&st, fb::IXpbBuilder::TPB, nullptr, 0);
    tpb->insertTag(&st, isc_tpb_write);
    tpb->insertTag(&st, isc_tpb_read_committed);
    tpb->insertTag(&st, isc_tpb_rec_version);
    tpb->insertTag(&st, isc_tpb_wait);
    tpb->insertInt(&st, isc_tpb_lock_timeout, lockTimeoutSeconds);
    const auto* p = tpb->getBuffer(&st);
    std::vector<unsigned char> bytes(p, p + tpb->getBufferLength(&st));
    tpb->dispose();
    return bytes;
}

// Reads: read-only, read committed (record version), kept open on each
// attachment. Firebird lets such a transaction stay open without holding
// back garbage collection, and each statement sees what others committed
// before it started; a read thus costs no transaction of its own and no
// commit, which on an embedded database writes to disk.
std::vector<unsigned char> blocoDeLeitura() {
    Status st;
    fb::IXpbBuilder* tpb = util()->getXpbBuilder(&st, fb::IXpbBuilder::TPB, nullptr, 0);
    tpb->insertTag(&st, isc_tpb_read);
    tpb->insertTag(&st, isc_tpb_read_committed);
    tpb->insertTag(&st, isc_tpb_rec_version);
    tpb->insertTag(&st, isc_tpb_nowait);
    const auto* p = tpb->getBuffer(&st);
    std::vector<unsigned char> bytes(p, p + tpb->getBufferLength(&st));
    tpb->dispose();
    return bytes;
}

fb::IAttachment* anexar(const std::string& conexao, const std::vector<unsigned char>& dpb) {
    Status st;
    fb::IProvider* prov = master()->getDispatcher();
    try {
        fb::IAttachment* att = prov->attachDatabase(&st, conexao.c_str(),
                                                    static_cast<unsigned>(dpb.size()), dpb.data());
        prov->release();
        return att;
    } catch (...) {
        prov->release();
        throw;
    }
}

void liberarTransacao(fb::ITransaction* tra, bool rollback) {
    QuietStatus qs;
    if (rollback) {
        tra->rollback(&qs);
    }
    if (!rollback || qs.failed()) {
        tra->release();
    }
}

// ---- statements ------------------------------------------------------------

char assinatura(const Value& v) {
    return static_cast<char>('0' + v.index());
}

// 10^n as a double, exact for n up to 22.
double potenciaExata10(int n) {
    static constexpr std::array<double, 23> kPotencias = {
        1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    return n >= 0 && n < static_cast<int>(kPotencias.size())
               ? kPotencias[static_cast<std::size_t>(n)]
               : std::pow(10.0, n);
}

// A NUMERIC/DECIMAL value: the scaled integer divided by the exact power of
// ten gives the double nearest to the stored decimal, so 190 at scale -2
// reads as 1.9 itself (multiplying by 0.01 would give 1.9000000000000001).
double deEscalado(std::int64_t v, int scale) {
    return scale < 0 ? static_cast<double>(v) / potenciaExata10(-scale)
                     : static_cast<double>(v) * potenciaExata10(scale);
}

// The scaled integer a double is stored as in a NUMERIC/DECIMAL of `casas`
// decimals: the value rounded as the worksheet's fields round (halves away
// from zero on the exact decimal value), so the column keeps what a field
// of those decimals shows.
std::int64_t paraEscalado(double v, int casas) {
    const double arredondado = base::arredondar(v, casas) * potenciaExata10(casas);
    if (!std::isfinite(arredondado) || std::fabs(arredondado) >= 9.2e18) {
        throw Error(ErrorKind::Other,
                    fmt::format("O valor {} não cabe numa coluna de {} casas decimais", v, casas));
    }
    return std::llround(arredondado);
}

bool inteiroEscalado(unsigned type, int scale) {
    return scale < 0 && (type == SQL_SHORT || type == SQL_LONG || type == SQL_INT64);
}

// Where one column of an output message lives and how to read it.
struct Campo {
    unsigned type = 0;
    unsigned offset = 0;
    unsigned nullOffset = 0;
    unsigned length = 0;
    unsigned charset = 0;
    int scale = 0;
    std::string nome;
};

// Where one parameter of an input message lives.
struct Posicao {
    unsigned offset = 0;
    unsigned nullOffset = 0;
};

struct MensagemEntrada {
    fb::IMessageMetadata* meta = nullptr;
    unsigned length = 0;
    std::vector<Posicao> posicoes;
};

struct Prepared {
    fb::IStatement* stmt = nullptr;
    std::vector<std::string> names;
    fb::IMessageMetadata* inMeta = nullptr;   // as the server describes the parameters
    fb::IMessageMetadata* outMeta = nullptr;  // as the server describes the columns
    std::shared_ptr<const Columns> columns;
    std::vector<Campo> campos;
    // Per parameter: the decimals of a NUMERIC/DECIMAL the statement
    // expects there, 0 for any other type.
    std::vector<int> casasEntrada;
    unsigned type = 0;
    unsigned outLength = 0;
    // Input messages built for the kinds values were bound with, by signature.
    std::unordered_map<std::string, MensagemEntrada> bound;

    Prepared() = default;
    Prepared(const Prepared&) = delete;
    Prepared& operator=(const Prepared&) = delete;

    void release(bool free) {
        for (auto& [sig, m] : bound) {
            m.meta->release();
        }
        bound.clear();
        if (inMeta != nullptr) {
            inMeta->release();
        }
        if (outMeta != nullptr) {
            outMeta->release();
        }
        if (stmt != nullptr) {
            QuietStatus qs;
            if (free) {
                stmt->free(&qs);
            }
            if (!free || qs.failed()) {
                stmt->release();
            }
        }
        stmt = nullptr;
        inMeta = outMeta = nullptr;
    }
};

// Bounds every call into the client library: a server that stops
// answering (a frozen process, a pulled cable) would otherwise hold the
// clerk's screen for as long as it stays so. A thread of its own waits for
// the deadline of the call in progress and, once it passes, aborts that
// attachment from outside (the client library allows exactly this from
// another thread); the call then fails and the attachment is dropped.
class Vigia {
  public:
    explicit Vigia(int segundos) : limite_(segundos) {}
    ~Vigia() {
        {
            std::lock_guard<std::mutex> trava(mutex_);
            fim_ = true;
        }
        mudou_.notify_all();
        if (thread_.joinable()) {
            thread_.join();
        }
    }
    Vigia(const Vigia&) = delete;
    Vigia& operator=(const Vigia&) = delete;

    int segundos() const { return limite_; }

    // One guarded call at a time (everything runs on one thread).
    class Chamada {
      public:
        Chamada(Vigia& v, fb::IAttachment* att) : v_(v) { v_.armar(att); }
        ~Chamada() { v_.desarmar(); }
        Chamada(const Chamada&) = delete;
        Chamada& operator=(const Chamada&) = delete;
        // Ends the watch before the attachment may be dropped; what the
        // watchdog did so far stays known.
        void encerrar() { v_.desarmar(); }
        // The deadline passed and the attachment was aborted.
        bool disparou() const { return v_.disparou_; }

      private:
        Vigia& v_;
    };

  private:
    // Arming costs a lock and no wake-up: the watchdog sleeps until the
    // deadline it last saw and only then looks again, so a run of quick
    // calls wakes it once per bound, not twice per call. It is woken only
    // when it sleeps without a deadline.
    void armar(fb::IAttachment* att) {
        if (limite_ <= 0) {
            return;
        }
        std::lock_guard<std::mutex> trava(mutex_);
        if (!thread_.joinable()) {
            thread_ = std::thread([this] { vigiar(); });
        }
        alvo_ = att;
        disparou_ = false;
        prazo_ = std::chrono::steady_clock::now() + std::chrono::seconds(limite_);
        if (ocioso_) {
            mudou_.notify_all();
        }
    }
    void desarmar() {
        if (limite_ <= 0) {
            return;
        }
        std::lock_guard<std::mutex> trava(mutex_);
        alvo_ = nullptr;
    }
    void vigiar() {
        std::unique_lock<std::mutex> trava(mutex_);
        while (!fim_) {
            if (alvo_ == nullptr) {
                ocioso_ = true;
                mudou_.wait(trava);
                ocioso_ = false;
                continue;
            }
            // A call armed later moved the deadline on: sleep on to it.
            const auto prazo = prazo_;
            mudou_.wait_until(trava, prazo);
            if (!fim_ && alvo_ != nullptr && std::chrono::steady_clock::now() >= prazo_) {
                QuietStatus qs;
                alvo_->cancelOperation(&qs, fb_cancel_abort);
                disparou_ = true;
                alvo_ = nullptr;
            }
        }
    }

    const int limite_;
    std::mutex mutex_;
    std::condition_variable mudou_;
    std::thread thread_;
    fb::IAttachment* alvo_ = nullptr;
    std::chrono::steady_clock::time_point prazo_;
    bool ocioso_ = false;  // asleep without a deadline: arming must wake it
    bool fim_ = false;
    std::atomic<bool> disparou_ = false;
};

// What a failed call becomes: the client's error, or, when the watchdog
// aborted the attachment meanwhile, a plain statement of that naming the
// database.
Error erroVigiado(const fb::FbException& e, const Vigia& vigia, bool disparou,
                  const std::string& conexao) {
    Error erro = erroDe(e);
    if (!disparou) {
        if (erro.kind() != ErrorKind::ConnectionLost) {
            return erro;
        }
        // An attachment that was working and died: the server was stopped,
        // restarted or killed, or the network went away.
        return Error(ErrorKind::ConnectionLost,
                     fmt::format("A conexão com o banco de dados {} foi perdida (servidor "
                                 "parado ou reiniciado, ou rede interrompida). A próxima ação "
                                 "conecta de novo.\r({})",
                                 conexao, erro.what()),
                     erro.codes());
    }
    return Error(ErrorKind::ConnectionLost,
                 fmt::format("O banco de dados {} não respondeu em {} segundos e a conexão foi "
                             "encerrada.\r({})",
                             conexao, vigia.segundos(), erro.what()),
                 erro.codes());
}

class FbTransaction;
struct Attachment;

// Drops an attachment found dead, with everything on it (defined with the
// connection's state below).
void descartarMorto(FirebirdConnection::State& dono, Attachment* a);

struct Attachment {
    FirebirdConnection::State* dono = nullptr;
    std::string conexao;
    fb::IAttachment* att = nullptr;
    // The read transaction, started with the first read.
    fb::ITransaction* leitura = nullptr;
    Vigia* vigia = nullptr;
    std::unordered_map<std::string, std::unique_ptr<Prepared>> statements;
    std::unordered_set<FbTransaction*> transactions;
    // Another attachment to the same server was found dead: this one most
    // likely died with it and is checked before its next use.
    bool suspeito = false;
};

// The server part of a connection string ("host", "host/port",
// "inet://host"); empty for a database opened in this process.
std::string servidorDe(const std::string& conexao) {
    if (const auto esquema = conexao.find("://"); esquema != std::string::npos) {
        return conexao.substr(0, conexao.find('/', esquema + 3));
    }
    const auto doisPontos = conexao.find(':');
    // "C:\..." is a drive letter, not a host.
    if (doisPontos == std::string::npos || doisPontos <= 1) {
        return {};
    }
    return conexao.substr(0, doisPontos);
}

class FbTransaction final : public Transaction::Impl {
  public:
    FbTransaction(Attachment* a, fb::ITransaction* tra) : att_(a), tra_(tra) {
        att_->transactions.insert(this);
    }
    ~FbTransaction() override {
        if (tra_ != nullptr) {
            liberarTransacao(tra_, true);
        }
        desligar();
    }
    FbTransaction(const FbTransaction&) = delete;
    FbTransaction& operator=(const FbTransaction&) = delete;

    // A commit or rollback that finds the attachment dead drops it, as a
    // failed statement does: the next action attaches afresh instead of
    // running into the dead one.
    void commit() override {
        exigirAtiva();
        Attachment* a = att_;
        Vigia::Chamada chamada(*a->vigia, a->att);
        try {
            Status st;
            tra_->commit(&st);
            tra_ = nullptr;
            desligar();
        } catch (const fb::FbException& e) {
            chamada.encerrar();
            Error erro = erroVigiado(e, *a->vigia, chamada.disparou(), a->conexao);
            if (erro.kind() == ErrorKind::ConnectionLost) {
                descartarMorto(*a->dono, a);
            }
            throw erro;
        }
    }
    void rollback() override {
        exigirAtiva();
        Attachment* a = att_;
        Vigia::Chamada chamada(*a->vigia, a->att);
        fb::ITransaction* tra = std::exchange(tra_, nullptr);
        desligar();
        try {
            Status st;
            tra->rollback(&st);
        } catch (const fb::FbException& e) {
            tra->release();
            chamada.encerrar();
            Error erro = erroVigiado(e, *a->vigia, chamada.disparou(), a->conexao);
            if (erro.kind() == ErrorKind::ConnectionLost) {
                descartarMorto(*a->dono, a);
            }
            throw erro;
        }
    }
    bool active() const override { return tra_ != nullptr; }

    fb::ITransaction* handle() const { return tra_; }
    Attachment* attachment() const { return att_; }

    // The attachment is going away under the transaction (dead or closed).
    void abandonar(bool dead) {
        if (tra_ != nullptr) {
            if (dead) {
                tra_->release();
            } else {
                liberarTransacao(tra_, true);
            }
            tra_ = nullptr;
        }
        att_ = nullptr;
    }

  private:
    void exigirAtiva() const {
        if (tra_ == nullptr) {
            throw Error(ErrorKind::Other, "A transação já foi encerrada");
        }
    }
    void desligar() {
        if (att_ != nullptr) {
            att_->transactions.erase(this);
            att_ = nullptr;
        }
    }

    Attachment* att_;
    fb::ITransaction* tra_;
};

// ---- reading and writing message buffers ----------------------------------

std::string lerBlob(fb::IAttachment* att, fb::ITransaction* tra, ISC_QUAD id) {
    Status st;
    fb::IBlob* blob = att->openBlob(&st, tra, &id, 0, nullptr);
    std::string bytes;
    char pedaco[8192];
    try {
        for (;;) {
            unsigned lidos = 0;
            const int r = blob->getSegment(&st, sizeof pedaco, pedaco, &lidos);
            if (r == fb::IStatus::RESULT_OK || r == fb::IStatus::RESULT_SEGMENT) {
                bytes.append(pedaco, lidos);
            } else {
                break;
            }
        }
        blob->close(&st);
    } catch (...) {
        blob->release();
        throw;
    }
    return bytes;
}

// A single-precision column holds the float nearest to what was stored:
// 21.17 comes back as 21.1700000762939453125. Its shortest decimal, the one
// that reads back as that same float, is the value that was meant, so it
// reads as the double nearest to that decimal, as a NUMERIC does.
double deFloat(float f) {
    std::array<char, 32> buf{};
    const auto [fim, erro] = std::to_chars(buf.data(), buf.data() + buf.size(), f);
    double d = f;
    if (erro == std::errc{}) {
        std::from_chars(buf.data(), fim, d);
    }
    return d;
}

Value lerColuna(const Campo& campo, const unsigned char* buf, fb::IAttachment* att,
                fb::ITransaction* tra) {
    if (*reinterpret_cast<const short*>(buf + campo.nullOffset) != 0) {
        return Null{};
    }
    const unsigned char* p = buf + campo.offset;
    const unsigned type = campo.type;
    const int scale = campo.scale;
    auto inteiro = [&](std::int64_t v) -> Value {
        if (scale == 0) {
            return v;
        }
        return deEscalado(v, scale);
    };
    switch (type) {
        case SQL_TEXT: {
            std::string_view s(reinterpret_cast<const char*>(p), campo.length);
            if (campo.charset != kOctets) {
                while (!s.empty() && s.back() == ' ') {
                    s.remove_suffix(1);
                }
            }
            return base::deWin1252(s);
        }
        case SQL_VARYING: {
            const auto len = *reinterpret_cast<const std::uint16_t*>(p);
            return base::deWin1252(std::string_view(reinterpret_cast<const char*>(p + 2), len));
        }
        case SQL_SHORT:
            return inteiro(*reinterpret_cast<const ISC_SHORT*>(p));
        case SQL_LONG:
            return inteiro(*reinterpret_cast<const ISC_LONG*>(p));
        case SQL_INT64:
            return inteiro(*reinterpret_cast<const ISC_INT64*>(p));
        case SQL_FLOAT:
            return deFloat(*reinterpret_cast<const float*>(p));
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
            return *reinterpret_cast<const double*>(p);
        case SQL_BOOLEAN:
            return static_cast<std::int64_t>(*p != 0 ? 1 : 0);
        case SQL_TYPE_DATE: {
            unsigned y = 0, m = 0, d = 0;
            util()->decodeDate(*reinterpret_cast<const ISC_DATE*>(p), &y, &m, &d);
            return base::Date{static_cast<int>(y), static_cast<int>(m), static_cast<int>(d)};
        }
        case SQL_TYPE_TIME: {
            unsigned h = 0, mi = 0, s = 0, f = 0;
            util()->decodeTime(*reinterpret_cast<const ISC_TIME*>(p), &h, &mi, &s, &f);
            return base::Time{static_cast<int>(h), static_cast<int>(mi), static_cast<int>(s),
                              static_cast<int>(f)};
        }
        case SQL_TIMESTAMP: {
            const auto* ts = reinterpret_cast<const ISC_TIMESTAMP*>(p);
            unsigned y = 0, m = 0, d = 0, h = 0, mi = 0, s = 0, f = 0;
            util()->decodeDate(ts->timestamp_date, &y, &m, &d);
            util()->decodeTime(ts->timestamp_time, &h, &mi, &s, &f);
            return base::DateTime{{static_cast<int>(y), static_cast<int>(m), static_cast<int>(d)},
                                  {static_cast<int>(h), static_cast<int>(mi), static_cast<int>(s),
                                   static_cast<int>(f)}};
        }
        case SQL_BLOB: {
            std::string bytes = lerBlob(att, tra, *reinterpret_cast<const ISC_QUAD*>(p));
            return base::deWin1252(bytes);
        }
        default:
            throw Error(
                ErrorKind::Other,
                fmt::format("Tipo de coluna não suportado ({}) na coluna {}", type, campo.nome));
    }
}

template <class T>
void escrever(unsigned char* p, const T& v) {
    std::memcpy(p, &v, sizeof v);
}

// Sets the message field for one bound value's kind.
// A double bound where the statement expects a NUMERIC/DECIMAL (`casas` > 0)
// travels as that column's scaled integer.
void descreverParametro(fb::IMetadataBuilder* b, unsigned i, const Value& v, std::size_t bytesTexto,
                        int casas) {
    Status st;
    auto tipo = [&](unsigned t, unsigned len) {
        b->setType(&st, i, t);
        b->setSubType(&st, i, 0);
        b->setLength(&st, i, len);
        b->setScale(&st, i, 0);
    };
    switch (v.index()) {
        case 0:  // null: the described type stays, only the null flag is set
            break;
        case 1:
            tipo(SQL_INT64, sizeof(ISC_INT64));
            break;
        case 2:
            if (casas > 0) {
                tipo(SQL_INT64, sizeof(ISC_INT64));
                b->setScale(&st, i, -casas);
            } else {
                tipo(SQL_DOUBLE, sizeof(double));
            }
            break;
        case 3:
            tipo(SQL_VARYING, static_cast<unsigned>(std::max<std::size_t>(bytesTexto, 1)));
            b->setCharSet(&st, i, kWin1252);
            break;
        case 4:
            tipo(SQL_TYPE_DATE, sizeof(ISC_DATE));
            break;
        case 5:
            tipo(SQL_TIMESTAMP, sizeof(ISC_TIMESTAMP));
            break;
        case 6:
            tipo(SQL_TYPE_TIME, sizeof(ISC_TIME));
            break;
        default:
            break;
    }
}

ISC_DATE codificarData(const base::Date& d) {
    return util()->encodeDate(static_cast<unsigned>(d.ano), static_cast<unsigned>(d.mes),
                              static_cast<unsigned>(d.dia));
}

ISC_TIME codificarHora(const base::Time& t) {
    return util()->encodeTime(static_cast<unsigned>(t.hora), static_cast<unsigned>(t.minuto),
                              static_cast<unsigned>(t.segundo),
                              static_cast<unsigned>(t.decimilesimos));
}

void gravarParametro(unsigned char* p, const Value& v, const std::string& texto, int casas) {
    switch (v.index()) {
        case 1:
            escrever<ISC_INT64>(p, std::get<std::int64_t>(v));
            break;
        case 2:
            if (casas > 0) {
                escrever<ISC_INT64>(p, paraEscalado(std::get<double>(v), casas));
            } else {
                escrever(p, std::get<double>(v));
            }
            break;
        case 3: {
            escrever(p, static_cast<std::uint16_t>(texto.size()));
            // A VARCHAR value: its length, then its bytes, no terminator.
            // NOLINTNEXTLINE(bugprone-not-null-terminated-result)
            std::memcpy(p + 2, texto.data(), texto.size());
            break;
        }
        case 4:
            escrever(p, codificarData(std::get<base::Date>(v)));
            break;
        case 5: {
            const auto& dt = std::get<base::DateTime>(v);
            ISC_TIMESTAMP ts{codificarData(dt.data), codificarHora(dt.hora)};
            escrever(p, ts);
            break;
        }
        case 6:
            escrever(p, codificarHora(std::get<base::Time>(v)));
            break;
        default:
            break;
    }
}

}  // namespace

// ---- the connection --------------------------------------------------------

struct FirebirdConnection::State {
    FirebirdSettings settings;
    std::string conexao;
    Credentials credenciais;
    std::vector<unsigned char> tpb;
    std::vector<unsigned char> tpbLeitura;
    std::unique_ptr<Vigia> vigia;
    std::unordered_map<std::string, std::unique_ptr<Attachment>> pool;
    Attachment* atual = nullptr;
    // What statements given no transaction join (TransactionScope).
    Transaction* escopo = nullptr;
    // Connected as the caller sees it: stays true when a dead attachment was
    // dropped, so that the next statement attaches afresh.
    bool conectado = false;
    FirebirdStats stats;

    // Forgets an attachment: its statements, its open transactions and the
    // attachment itself. A dead one is only released, not detached.
    void descartar(Attachment* a, bool dead) {
        for (FbTransaction* t :
             std::vector<FbTransaction*>(a->transactions.begin(), a->transactions.end())) {
            t->abandonar(dead);
        }
        a->transactions.clear();
        if (a->leitura != nullptr) {
            if (dead) {
                a->leitura->release();
            } else {
                liberarTransacao(a->leitura, true);
            }
            a->leitura = nullptr;
        }
        for (auto& [sql, p] : a->statements) {
            p->release(!dead);
        }
        a->statements.clear();
        if (a->att != nullptr) {
            QuietStatus qs;
            if (!dead) {
                a->att->detach(&qs);
            }
            if (dead || qs.failed()) {
                a->att->release();
            }
            a->att = nullptr;
        }
        if (atual == a) {
            atual = nullptr;
        }
        const std::string servidor = dead ? servidorDe(a->conexao) : std::string();
        pool.erase(a->conexao);
        if (!servidor.empty()) {
            // A server that went away took every attachment to it along.
            for (auto& [conexaoKept, outra] : pool) {
                if (servidorDe(conexaoKept) == servidor) {
                    outra->suspeito = true;
                }
            }
        }
    }

    // A suspect attachment answers a ping, guarded like any call, or is
    // dropped as dead.
    bool respondeu(Attachment& a) {
        Vigia::Chamada chamada(*vigia, a.att);
        try {
            Status st;
            a.att->ping(&st);
            a.suspeito = false;
            return true;
        } catch (const fb::FbException&) {
            chamada.encerrar();
            descartar(&a, true);
            return false;
        }
    }

    Attachment& exigirConectado() {
        if (!conectado) {
            throw Error(ErrorKind::Other,
                        fmt::format("A conexão com o banco {} não está aberta", conexao));
        }
        if (atual == nullptr || atual->conexao != conexao || atual->suspeito) {
            anexarAtual();
        }
        return *atual;
    }

    // Points at the kept attachment of the string in use, or makes one.
    void anexarAtual() {
        if (auto it = pool.find(conexao); it != pool.end()) {
            if (!it->second->suspeito || respondeu(*it->second)) {
                atual = it->second.get();
                return;
            }
        }
        atual = nullptr;
        if (conexao.empty()) {
            throw Error(ErrorKind::Other, "Nenhum banco de dados foi indicado para a conexão");
        }
        try {
            auto a = std::make_unique<Attachment>();
            a->dono = this;
            a->conexao = conexao;
            a->att = anexar(conexao, blocoDeConexao(credenciais, false, 0, vigia->segundos()));
            a->vigia = vigia.get();
            ++stats.attachments;
            atual = a.get();
            pool.emplace(conexao, std::move(a));
        } catch (const fb::FbException& e) {
            throw erroDe(e);
        }
    }

    Prepared& preparar(Attachment& a, std::string_view sql, fb::ITransaction* tra) {
        const std::string chave(sql);
        if (auto it = a.statements.find(chave); it != a.statements.end()) {
            return *it->second;
        }
        ParsedSql parsed = parseNamedParameters(sql);
        Status st;
        auto p = std::make_unique<Prepared>();
        p->names = std::move(parsed.names);
        try {
            // The statement's own text (literals too) travels in the
            // connection's character set.
            const std::string texto = base::paraWin1252(parsed.sql);
            p->stmt = a.att->prepare(&st, tra, static_cast<unsigned>(texto.size()), texto.c_str(),
                                     kDialect, fb::IStatement::PREPARE_PREFETCH_METADATA);
            ++stats.prepares;
            p->type = p->stmt->getType(&st);
            p->inMeta = p->stmt->getInputMetadata(&st);
            p->outMeta = p->stmt->getOutputMetadata(&st);
            const unsigned n = p->outMeta->getCount(&st);
            std::vector<std::string> nomes;
            nomes.reserve(n);
            for (unsigned i = 0; i < n; ++i) {
                Campo c;
                c.type = p->outMeta->getType(&st, i);
                c.offset = p->outMeta->getOffset(&st, i);
                c.nullOffset = p->outMeta->getNullOffset(&st, i);
                c.length = p->outMeta->getLength(&st, i);
                c.charset = p->outMeta->getCharSet(&st, i);
                c.scale = p->outMeta->getScale(&st, i);
                c.nome = base::deWin1252(p->outMeta->getAlias(&st, i));
                nomes.push_back(c.nome);
                p->campos.push_back(std::move(c));
            }
            p->columns = std::make_shared<const Columns>(std::move(nomes));
            p->outLength = p->outMeta->getMessageLength(&st);
        } catch (...) {
            p->release(true);
            throw;
        }
        if (p->inMeta->getCount(&st) != p->names.size()) {
            p->release(true);
            throw Error(ErrorKind::Other,
                        "Use parâmetros nomeados (:Nome) e não marcadores '?' no comando SQL");
        }
        for (unsigned i = 0; i < p->names.size(); ++i) {
            const int scale = p->inMeta->getScale(&st, i);
            p->casasEntrada.push_back(inteiroEscalado(p->inMeta->getType(&st, i), scale) ? -scale
                                                                                         : 0);
        }
        auto& ref = *p;
        a.statements.emplace(chave, std::move(p));
        return ref;
    }

    // Builds the input message for the values bound to the statement.
    fb::IMessageMetadata* mensagemEntrada(Prepared& p, const Params& params,
                                          std::vector<unsigned char>& buffer) {
        Status st;
        std::vector<const Value*> valores;
        std::vector<std::string> textos(p.names.size());
        std::vector<std::size_t> capacidades(p.names.size(), 0);
        std::vector<int> casas(p.names.size(), 0);
        std::string sig;
        valores.reserve(p.names.size());
        for (std::size_t i = 0; i < p.names.size(); ++i) {
            const Value* v = params.find(p.names[i]);
            if (v == nullptr) {
                throw Error(ErrorKind::Other,
                            fmt::format("Falta o valor do parâmetro :{}", p.names[i]));
            }
            valores.push_back(v);
            sig.push_back(assinatura(*v));
            if (std::holds_alternative<double>(*v)) {
                casas[i] = p.casasEntrada[i];
            }
            if (const auto* s = std::get_if<std::string>(v)) {
                textos[i] = base::paraWin1252(*s);
                // Text lengths differ from call to call: a message is built
                // for a rounded-up capacity and reused up to it.
                std::size_t cap = 32;
                while (cap < textos[i].size()) {
                    cap *= 2;
                }
                capacidades[i] = cap;
                sig += fmt::format("{}", cap);
            }
            sig.push_back(';');
        }
        const MensagemEntrada* msg = nullptr;
        if (auto it = p.bound.find(sig); it != p.bound.end()) {
            msg = &it->second;
        } else {
            fb::IMessageMetadata* meta = nullptr;
            fb::IMetadataBuilder* b = p.inMeta->getBuilder(&st);
            try {
                for (unsigned i = 0; i < valores.size(); ++i) {
                    descreverParametro(b, i, *valores[i], capacidades[i], casas[i]);
                }
                meta = b->getMetadata(&st);
            } catch (...) {
                b->release();
                throw;
            }
            b->release();
            MensagemEntrada m;
            m.meta = meta;
            try {
                m.length = meta->getMessageLength(&st);
                for (unsigned i = 0; i < valores.size(); ++i) {
                    m.posicoes.push_back({meta->getOffset(&st, i), meta->getNullOffset(&st, i)});
                }
            } catch (...) {
                meta->release();
                throw;
            }
            msg = &p.bound.emplace(sig, std::move(m)).first->second;
        }
        buffer.assign(msg->length, 0);
        for (unsigned i = 0; i < valores.size(); ++i) {
            const short nulo = isNull(*valores[i]) ? -1 : 0;
            escrever(buffer.data() + msg->posicoes[i].nullOffset, nulo);
            if (nulo == 0) {
                gravarParametro(buffer.data() + msg->posicoes[i].offset, *valores[i], textos[i],
                                casas[i]);
            }
        }
        return msg->meta;
    }

    Row lerLinha(Prepared& p, const std::vector<unsigned char>& buf, fb::IAttachment* att,
                 fb::ITransaction* tra) {
        std::vector<Value> valores;
        valores.reserve(p.columns->size());
        for (const Campo& campo : p.campos) {
            valores.push_back(lerColuna(campo, buf.data(), att, tra));
        }
        return Row(p.columns, std::move(valores));
    }

    // The attachment's read transaction, started when first needed.
    fb::ITransaction* leituraDe(Attachment& a) {
        if (a.leitura == nullptr) {
            Status st;
            a.leitura = a.att->startTransaction(&st, static_cast<unsigned>(tpbLeitura.size()),
                                                tpbLeitura.data());
            ++stats.readTransactions;
        }
        return a.leitura;
    }

    // What a failed call becomes: the client's error, or, when the watchdog
    // aborted the attachment, a plain statement of that. Either way a dead
    // attachment is dropped, so the next action attaches afresh.
    Error falhaDe(Attachment& a, const fb::FbException& e, Vigia::Chamada& chamada) {
        chamada.encerrar();
        Error erro = erroVigiado(e, *vigia, chamada.disparou(), a.conexao);
        if (erro.kind() == ErrorKind::ConnectionLost) {
            descartar(&a, true);
        }
        return erro;
    }

    // Runs a body in the given transaction, or, when there is none, in the
    // attachment's read transaction (`leitura` true) or in a short write
    // transaction of its own that commits at once.
    template <class F>
    auto executarEm(Transaction* tx, F&& corpo) {
        Attachment& a = exigirConectado();
        Vigia::Chamada chamada(*vigia, a.att);
        try {
            if (tx != nullptr) {
                auto* impl = dynamic_cast<FbTransaction*>(tx->impl());
                if (impl == nullptr || !impl->active()) {
                    throw Error(ErrorKind::Other, "A transação já foi encerrada");
                }
                if (impl->attachment() != &a) {
                    throw Error(ErrorKind::Other,
                                "A transação pertence a outro banco de dados que não o atual");
                }
                return corpo(a, impl->handle());
            }
            return corpo(a, nullptr);
        } catch (const fb::FbException& e) {
            throw falhaDe(a, e, chamada);
        }
    }

    // A short write transaction around `corpo(tra)`, committed at once.
    template <class F>
    auto emTransacaoPropria(Attachment& a, F&& corpo) {
        Status st;
        fb::ITransaction* tra =
            a.att->startTransaction(&st, static_cast<unsigned>(tpb.size()), tpb.data());
        ++stats.writeTransactions;
        try {
            auto r = corpo(tra);
            tra->commit(&st);
            return r;
        } catch (...) {
            liberarTransacao(tra, true);
            throw;
        }
    }

    // The transaction of a TransactionScope, when it is still active and
    // belongs to the attachment in use; nothing otherwise.
    Transaction* doEscopo() {
        if (escopo == nullptr || !escopo->active()) {
            return nullptr;
        }
        const auto* impl = dynamic_cast<const FbTransaction*>(escopo->impl());
        return impl != nullptr && impl->attachment() == &exigirConectado() ? escopo : nullptr;
    }

    Rows rodar(std::string_view sql, const Params& params, Transaction* tx,
               std::int64_t* afetadas) {
        if (tx == nullptr) {
            tx = doEscopo();
        }
        return executarEm(tx, [&](Attachment& a, fb::ITransaction* dada) {
            Prepared& p = preparar(a, sql, dada != nullptr ? dada : leituraDe(a));
            const bool leitura = p.type == isc_info_sql_stmt_select;
            if (dada != nullptr) {
                return rodarPreparado(a, p, params, dada, afetadas);
            }
            if (leitura) {
                return rodarPreparado(a, p, params, leituraDe(a), afetadas);
            }
            return emTransacaoPropria(a, [&](fb::ITransaction* tra) {
                return rodarPreparado(a, p, params, tra, afetadas);
            });
        });
    }

    Rows rodarPreparado(Attachment& a, Prepared& p, const Params& params, fb::ITransaction* tra,
                        std::int64_t* afetadas) {
        {
            Status st;
            std::vector<unsigned char> entrada;
            fb::IMessageMetadata* meta = mensagemEntrada(p, params, entrada);
            std::vector<unsigned char> saida(p.outLength);
            Rows rows;
            ++stats.executions;
            if (p.type == isc_info_sql_stmt_select || p.type == isc_info_sql_stmt_select_for_upd) {
                fb::IResultSet* rs =
                    p.stmt->openCursor(&st, tra, meta, entrada.data(), p.outMeta, 0);
                try {
                    while (rs->fetchNext(&st, saida.data()) == fb::IStatus::RESULT_OK) {
                        rows.push_back(lerLinha(p, saida, a.att, tra));
                    }
                    rs->close(&st);
                } catch (...) {
                    rs->release();
                    throw;
                }
            } else {
                const bool comSaida = p.columns->size() > 0;
                p.stmt->execute(&st, tra, meta, entrada.data(), comSaida ? p.outMeta : nullptr,
                                comSaida ? saida.data() : nullptr);
                if (comSaida) {
                    rows.push_back(lerLinha(p, saida, a.att, tra));
                }
            }
            if (afetadas != nullptr) {
                *afetadas = static_cast<std::int64_t>(p.stmt->getAffectedRecords(&st));
            }
            return rows;
        }
    }
};

namespace {

void descartarMorto(FirebirdConnection::State& dono, Attachment* a) {
    dono.descartar(a, true);
}

}  // namespace

FirebirdConnection::FirebirdConnection(FirebirdSettings settings)
    : state_(std::make_unique<State>()) {
    state_->settings = settings;
    state_->vigia = std::make_unique<Vigia>(settings.callTimeoutSeconds);
    try {
        state_->tpb = blocoDeTransacao(settings.lockTimeoutSeconds);
        state_->tpbLeitura = blocoDeLeitura();
    } catch (const fb::FbException& e) {
        throw erroDe(e);
    }
}

FirebirdConnection::~FirebirdConnection() {
    closeAll();
}

void FirebirdConnection::setConnectionString(std::string connectionString) {
    if (connectionString != state_->conexao) {
        // Pointing elsewhere leaves the connection disconnected, as closing
        // it first would; the attachment stays kept for a way back.
        disconnect();
        state_->conexao = std::move(connectionString);
    }
}

const std::string& FirebirdConnection::connectionString() const {
    return state_->conexao;
}

void FirebirdConnection::setCredentials(Credentials credentials) {
    if (credentials.user != state_->credenciais.user ||
        credentials.password != state_->credenciais.password) {
        // Attachments made under other credentials are not reused.
        closeAll();
    }
    state_->credenciais = std::move(credentials);
}

const std::string& FirebirdConnection::userName() const {
    return state_->credenciais.user;
}

void FirebirdConnection::connect() {
    State& s = *state_;
    s.conectado = false;
    s.anexarAtual();
    s.conectado = true;
}

void FirebirdConnection::disconnect() {
    state_->atual = nullptr;
    state_->conectado = false;
}

bool FirebirdConnection::connected() const {
    return state_->conectado;
}

void FirebirdConnection::reconnect() {
    State& s = *state_;
    if (auto it = s.pool.find(s.conexao); it != s.pool.end()) {
        s.descartar(it->second.get(), false);
    }
    connect();
}

Transaction FirebirdConnection::begin() {
    Attachment& a = state_->exigirConectado();
    Vigia::Chamada chamada(*state_->vigia, a.att);
    try {
        Status st;
        fb::ITransaction* tra = a.att->startTransaction(
            &st, static_cast<unsigned>(state_->tpb.size()), state_->tpb.data());
        ++state_->stats.writeTransactions;
        return Transaction(std::make_unique<FbTransaction>(&a, tra));
    } catch (const fb::FbException& e) {
        throw state_->falhaDe(a, e, chamada);
    }
}

Rows FirebirdConnection::query(std::string_view sql, const Params& params, Transaction* tx) {
    return state_->rodar(sql, params, tx, nullptr);
}

std::int64_t FirebirdConnection::execute(std::string_view sql, const Params& params,
                                         Transaction* tx) {
    std::int64_t afetadas = 0;
    state_->rodar(sql, params, tx, &afetadas);
    return afetadas;
}

void FirebirdConnection::joinStatementsTo(Transaction* tx) {
    state_->escopo = tx;
}

void FirebirdConnection::executeWithoutCount(std::string_view sql, const Params& params,
                                             Transaction* tx) {
    state_->rodar(sql, params, tx, nullptr);
}

void FirebirdConnection::executeDefinition(std::string_view ddl) {
    const std::string texto = base::paraWin1252(ddl);
    state_->executarEm(nullptr, [&](Attachment& a, fb::ITransaction*) {
        return state_->emTransacaoPropria(a, [&](fb::ITransaction* tra) {
            Status st;
            a.att->execute(&st, tra, static_cast<unsigned>(texto.size()), texto.c_str(), kDialect,
                           nullptr, nullptr, nullptr, nullptr);
            ++state_->stats.executions;
            return 0;
        });
    });
}

void FirebirdConnection::closeAll() {
    State& s = *state_;
    while (!s.pool.empty()) {
        s.descartar(s.pool.begin()->second.get(), false);
    }
    s.atual = nullptr;
    s.conectado = false;
}

std::size_t FirebirdConnection::keptAttachments() const {
    return state_->pool.size();
}

const FirebirdSettings& FirebirdConnection::settings() const {
    return state_->settings;
}

const FirebirdStats& FirebirdConnection::stats() const {
    return state_->stats;
}

void FirebirdConnection::createDatabase(const std::string& connectionString,
                                        const Credentials& credentials, int pageSize) {
    try {
        Status st;
        const auto dpb = blocoDeConexao(credentials, true, pageSize);
        fb::IProvider* prov = master()->getDispatcher();
        fb::IAttachment* att = nullptr;
        try {
            att = prov->createDatabase(&st, connectionString.c_str(),
                                       static_cast<unsigned>(dpb.size()), dpb.data());
        } catch (...) {
            prov->release();
            throw;
        }
        prov->release();
        att->detach(&st);
    } catch (const fb::FbException& e) {
        throw erroDe(e);
    }
}

void FirebirdConnection::dropDatabase(const std::string& connectionString,
                                      const Credentials& credentials) {
    try {
        Status st;
        fb::IAttachment* att = anexar(connectionString, blocoDeConexao(credentials, false, 0));
        try {
            att->dropDatabase(&st);
        } catch (...) {
            QuietStatus qs;
            att->detach(&qs);
            if (qs.failed()) {
                att->release();
            }
            throw;
        }
    } catch (const fb::FbException& e) {
        throw erroDe(e);
    }
}

}  // namespace zmv::db
