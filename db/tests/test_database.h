#pragma once
// A database of a test's own: created empty in a fresh temporary folder and
// dropped afterwards. Embedded by default; when ZMV_TEST_FB_SERVER names a
// server ("127.0.0.1/3051"), the same database is made on that server with
// the user and password of ZMV_TEST_FB_USER and ZMV_TEST_FB_PASSWORD.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "db/firebird.h"

namespace zmv::db::testing {

struct ServerTarget {
    std::string server;  // host/port
    Credentials credentials;
    std::string restartCommand;  // ZMV_TEST_FB_RESTART, may be empty
    std::string pidFile;         // ZMV_TEST_FB_PIDFILE: the server process, may be empty
};

// The server the tests run against, when there is one.
std::optional<ServerTarget> testServer();

// Credentials for test attachments: the server's when there is one, an
// embedded user otherwise.
Credentials testCredentials();

class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

class TestDatabase {
  public:
    explicit TestDatabase(const std::string& name = "test");
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    const std::filesystem::path& path() const { return path_; }
    const std::string& connectionString() const { return connectionString_; }
    const Credentials& credentials() const { return credentials_; }
    bool onServer() const { return server_.has_value(); }

    // A fresh working connection already pointed at this database and connected.
    std::unique_ptr<FirebirdConnection> connect(FirebirdSettings settings = {}) const;

  private:
    TempFolder folder_;
    std::optional<ServerTarget> server_;
    std::filesystem::path path_;
    std::string connectionString_;
    Credentials credentials_;
};

}  // namespace zmv::db::testing
