/*
 * Runs a test's callbacks around the steps of a transaction while the real connection does the
 * work. begin() wraps the real transaction, so that its commit can be observed too. The statement
 * methods unwrap it again through real() before they pass the call on.
 */
#include "db/tests/conexao_observada.h"

namespace zmv::db::testing {
namespace {

class Observada final : public Transaction::Impl {
  public:
    // Both callbacks are references to the connection's own members: one assigned after begin()
    // still takes effect, and the connection must outlive the transaction.
    Observada(Transaction real, const std::function<void(Passo)>& antes,
              const std::function<void()>& depois)
        : real_(std::move(real)), antes_(antes), depois_(depois) {}

    void commit() override {
        if (antes_) {
            // A throw here leaves the real transaction uncommitted; a throw from the real commit
            // skips depois_.
            antes_(Passo::Commit);
        }
        real_.commit();
        if (depois_) {
            depois_();
        }
    }
    void rollback() override { real_.rollback(); }
    bool active() const override { return real_.active(); }
    Transaction& real() { return real_; }

  private:
    Transaction real_;
    const std::function<void(Passo)>& antes_;
    const std::function<void()>& depois_;
};

}  // namespace

Transaction* ConexaoObservada::real(Transaction* tx) {
    if (tx == nullptr) {
        return nullptr;
    }
    auto* nossa = dynamic_cast<Observada*>(tx->impl());
    // A transaction that is not a wrapper passes through as it is.
    return nossa != nullptr ? &nossa->real() : tx;
}

Transaction ConexaoObservada::begin() {
    // Comes first, so a callback that throws leaves no real transaction started.
    aviso(Passo::Inicio);
    return Transaction(std::make_unique<Observada>(real_.begin(), antes, depoisDoCommit));
}

Rows ConexaoObservada::query(std::string_view sql, const Params& params, Transaction* tx) {
    if (tx != nullptr || escopo_ != nullptr) {
        aviso(Passo::Comando);
    }
    return real_.query(sql, params, real(tx));
}

std::int64_t ConexaoObservada::execute(std::string_view sql, const Params& params,
                                       Transaction* tx) {
    if (tx != nullptr || escopo_ != nullptr) {
        aviso(Passo::Comando);
    }
    return real_.execute(sql, params, real(tx));
}

void ConexaoObservada::executeWithoutCount(std::string_view sql, const Params& params,
                                           Transaction* tx) {
    if (tx != nullptr) {
        aviso(Passo::Comando);
    }
    real_.executeWithoutCount(sql, params, real(tx));
}

}  // namespace zmv::db::testing
