#pragma once
// A connection that lets a test act at every step of a transaction's life:
// before it starts, before each statement that joins it, before and after
// its commit. The steps reach the real connection unchanged; a test uses
// them to stop the server at a chosen moment or to note when a commit
// went out.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "db/connection.h"

namespace zmv::db::testing {

enum class Passo {
    Inicio,   // begin()
    Comando,  // a statement run in a transaction
    Commit,   // the transaction's commit
};

class ConexaoObservada final : public Connection {
  public:
    explicit ConexaoObservada(Connection& real) : real_(real) {}

    // Called before each step; may throw or act on the world.
    std::function<void(Passo)> antes;
    // Called once a commit has returned successfully.
    std::function<void()> depoisDoCommit;

    void setConnectionString(std::string connectionString) override {
        real_.setConnectionString(std::move(connectionString));
    }
    const std::string& connectionString() const override { return real_.connectionString(); }
    void setCredentials(Credentials credentials) override {
        real_.setCredentials(std::move(credentials));
    }
    const std::string& userName() const override { return real_.userName(); }
    void connect() override { real_.connect(); }
    void disconnect() override { real_.disconnect(); }
    bool connected() const override { return real_.connected(); }
    void reconnect() override { real_.reconnect(); }
    Transaction begin() override;
    Rows query(std::string_view sql, const Params& params = {}, Transaction* tx = nullptr) override;
    std::int64_t execute(std::string_view sql, const Params& params = {},
                         Transaction* tx = nullptr) override;
    void executeWithoutCount(std::string_view sql, const Params& params = {},
                             Transaction* tx = nullptr) override;
    void executeDefinition(std::string_view ddl) override { real_.executeDefinition(ddl); }
    // A statement that joins the scope's transaction is a step of it too.
    void joinStatementsTo(Transaction* tx) override {
        escopo_ = tx;
        real_.joinStatementsTo(real(tx));
    }

  private:
    void aviso(Passo p) const {
        if (antes) {
            antes(p);
        }
    }
    // The real transaction inside one of ours.
    static Transaction* real(Transaction* tx);

    Connection& real_;
    Transaction* escopo_ = nullptr;
};

}  // namespace zmv::db::testing
