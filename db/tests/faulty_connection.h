#pragma once
// A connection that puts the outside world's failures in front of a real
// one, on demand: the Nth statement from now fails, or the attachment is
// found dead. Everything else passes through unchanged.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "db/connection.h"
#include "db/error.h"

namespace zmv::db::testing {

class FaultyConnection final : public Connection {
  public:
    explicit FaultyConnection(Connection& real) : real_(real) {}

    // The nth statement from now (1 = the next one) fails with an error of
    // this kind and message, before it reaches the database.
    void failStatement(int nth, ErrorKind kind = ErrorKind::Other,
                       std::string message = "falha injetada");
    // The next connect() fails as the client library would for a database
    // it cannot reach.
    void failNextConnect(std::string message = "falha injetada ao conectar") {
        failNextConnects(1, std::move(message));
    }
    // The next n connect() calls fail so.
    void failNextConnects(int n, std::string message = "falha injetada ao conectar");
    int statementsRun() const { return statements_; }
    // Every write (execute) that reached the real connection, with its
    // parameters, in order.
    struct Escrita {
        std::string sql;
        Params params;
    };
    const std::vector<Escrita>& writes() const { return writes_; }
    void clearWrites() { writes_.clear(); }
    void clear() {
        countdown_ = 0;
        failConnects_ = 0;
    }

    void setConnectionString(std::string connectionString) override {
        real_.setConnectionString(std::move(connectionString));
    }
    const std::string& connectionString() const override { return real_.connectionString(); }
    void setCredentials(Credentials credentials) override {
        real_.setCredentials(std::move(credentials));
    }
    const std::string& userName() const override { return real_.userName(); }
    void connect() override;
    void disconnect() override { real_.disconnect(); }
    bool connected() const override { return real_.connected(); }
    void reconnect() override { real_.reconnect(); }
    Transaction begin() override { return real_.begin(); }
    Rows query(std::string_view sql, const Params& params = {}, Transaction* tx = nullptr) override;
    std::int64_t execute(std::string_view sql, const Params& params = {},
                         Transaction* tx = nullptr) override;
    void executeWithoutCount(std::string_view sql, const Params& params = {},
                             Transaction* tx = nullptr) override;
    void executeDefinition(std::string_view ddl) override;
    void joinStatementsTo(Transaction* tx) override { real_.joinStatementsTo(tx); }

  private:
    void talvezFalhar();

    Connection& real_;
    int countdown_ = 0;
    ErrorKind kind_ = ErrorKind::Other;
    std::string message_;
    int failConnects_ = 0;
    std::string connectMessage_;
    int statements_ = 0;
    std::vector<Escrita> writes_;
};

}  // namespace zmv::db::testing
