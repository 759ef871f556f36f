#pragma once
// The working connection on the Firebird client library (OO API).
//
// A plain file path as connection string opens the database embedded, in
// this process; "host:path" or "host/port:path" goes to a server.
//
// Attachments are kept per connection string: switching to another database
// and back reuses the attachment made the first time, and statements are
// prepared once per attachment and kept by their SQL text. An attachment
// that fails as dead (server restarted, network lost), in a statement or in
// a commit, is dropped along with the failure, so the next action attaches
// afresh; nothing is retried. The attachments kept for other databases of
// that server most likely died with it: each answers a ping before its next
// use, or is dropped and made anew.
//
// A lock conflict (a row another transaction holds, past the lock timeout)
// and a connection lost while working say so in Portuguese first, with the
// client's own text after it.
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "db/connection.h"

namespace zmv::db {

struct FirebirdSettings {
    // How long a statement waits for a row locked by somebody else before it
    // fails with a lock conflict.
    int lockTimeoutSeconds = 5;
    // The longest any one call into the database may take before its
    // attachment is aborted (a server that stopped answering); 0: no bound.
    int callTimeoutSeconds = 30;
};

// Counters for measurements and tests.
struct FirebirdStats {
    std::int64_t attachments = 0;  // attachments made
    std::int64_t prepares = 0;     // statements prepared
    std::int64_t executions = 0;   // statements run
    // Transactions started: for writes (a statement's own or an explicit
    // one), and the read transactions kept on attachments.
    std::int64_t writeTransactions = 0;
    std::int64_t readTransactions = 0;
};

class FirebirdConnection final : public Connection {
  public:
    explicit FirebirdConnection(FirebirdSettings settings = {});
    ~FirebirdConnection() override;
    FirebirdConnection(const FirebirdConnection&) = delete;
    FirebirdConnection& operator=(const FirebirdConnection&) = delete;

    void setConnectionString(std::string connectionString) override;
    const std::string& connectionString() const override;
    void setCredentials(Credentials credentials) override;
    const std::string& userName() const override;

    void connect() override;
    void disconnect() override;
    bool connected() const override;
    void reconnect() override;

    Transaction begin() override;
    Rows query(std::string_view sql, const Params& params = {}, Transaction* tx = nullptr) override;
    std::int64_t execute(std::string_view sql, const Params& params = {},
                         Transaction* tx = nullptr) override;
    void executeWithoutCount(std::string_view sql, const Params& params = {},
                             Transaction* tx = nullptr) override;
    void executeDefinition(std::string_view ddl) override;
    void joinStatementsTo(Transaction* tx) override;

    // Detaches every kept attachment.
    void closeAll();
    std::size_t keptAttachments() const;
    const FirebirdStats& stats() const;
    const FirebirdSettings& settings() const;

    // Creates a database file (default character set WIN1252, dialect 3).
    static void createDatabase(const std::string& connectionString, const Credentials& credentials,
                               int pageSize = 8192);
    // Drops a database: used by tests and the demo builder to start clean.
    static void dropDatabase(const std::string& connectionString, const Credentials& credentials);

    struct State;

  private:
    std::unique_ptr<State> state_;
};

}  // namespace zmv::db
