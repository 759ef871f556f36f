#pragma once
// The working connection: one connection string at a time, credentials of
// exactly a user name and a password, SQL dialect 3.
//
// A statement given no transaction runs in a short transaction of its own
// and commits at once (a read, in the attachment's read transaction). A
// statement given a Transaction joins it; the transaction commits or rolls
// back as a whole, and one never committed rolls back when it goes out of
// scope. While a TransactionScope lives, statements given no transaction
// join its transaction instead, so that code which reads and writes
// without one (a worksheet's load) sees and is part of that transaction.
//
// The interface is abstract so that tests can put a connection that fails on
// demand in front of the real one.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "db/params.h"
#include "db/row.h"

namespace zmv::db {

struct Credentials {
    std::string user;
    std::string password;
};

class Transaction {
  public:
    class Impl {
      public:
        virtual ~Impl() = default;
        virtual void commit() = 0;
        virtual void rollback() = 0;
        virtual bool active() const = 0;
    };

    explicit Transaction(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
    Transaction(Transaction&&) noexcept = default;
    Transaction& operator=(Transaction&&) noexcept;
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    ~Transaction();

    void commit() { impl_->commit(); }
    void rollback() { impl_->rollback(); }
    bool active() const { return impl_ && impl_->active(); }
    Impl* impl() const { return impl_.get(); }

  private:
    std::unique_ptr<Impl> impl_;
};

class Connection {
  public:
    virtual ~Connection() = default;

    virtual void setConnectionString(std::string connectionString) = 0;
    // The connection string in use.
    virtual const std::string& connectionString() const = 0;
    virtual void setCredentials(Credentials credentials) = 0;
    virtual const std::string& userName() const = 0;

    virtual void connect() = 0;
    virtual void disconnect() = 0;
    virtual bool connected() const = 0;
    // Drops the attachment of the string in use and attaches anew (the way
    // out of a deadlock); disconnect/connect only park and reuse it.
    virtual void reconnect() = 0;

    virtual Transaction begin() = 0;

    // A SELECT (or a procedure that returns rows): all rows.
    virtual Rows query(std::string_view sql, const Params& params = {},
                       Transaction* tx = nullptr) = 0;
    // INSERT / UPDATE / DELETE / UPDATE OR INSERT / EXECUTE PROCEDURE:
    // the number of rows affected.
    virtual std::int64_t execute(std::string_view sql, const Params& params = {},
                                 Transaction* tx = nullptr) = 0;

    // The same as execute, for a writer that does not need the number of
    // rows affected: on a server, asking for it costs a round trip of its
    // own.
    virtual void executeWithoutCount(std::string_view sql, const Params& params = {},
                                     Transaction* tx = nullptr) {
        execute(sql, params, tx);
    }

    // A statement with no parameters, run exactly as written, in a short
    // transaction of its own: DDL, and procedure bodies whose ":name" are
    // the procedure's own variables. Not kept prepared.
    virtual void executeDefinition(std::string_view ddl) = 0;

    // The first row, or nothing when the query finds none.
    std::optional<Row> queryOne(std::string_view sql, const Params& params = {},
                                Transaction* tx = nullptr);

    // From now on statements given no transaction join `tx`, as long as it
    // is active and belongs to the database in use (nullptr: they run on
    // their own again). Used through TransactionScope. Connections that run
    // no statements of their own may keep the default, which ignores it.
    virtual void joinStatementsTo(Transaction* tx) { static_cast<void>(tx); }
};

// Statements on `connection` given no transaction join `tx` while this
// lives.
class TransactionScope {
  public:
    TransactionScope(Connection& connection, Transaction& tx) : connection_(connection) {
        connection_.joinStatementsTo(&tx);
    }
    ~TransactionScope() { connection_.joinStatementsTo(nullptr); }
    TransactionScope(const TransactionScope&) = delete;
    TransactionScope& operator=(const TransactionScope&) = delete;

  private:
    Connection& connection_;
};

}  // namespace zmv::db
