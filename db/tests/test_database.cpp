/*
 * Gives a test its own database in a temporary folder, on the embedded engine or on a server
 * chosen through environment variables. The constructor settles target, path and credentials
 * before creating the database, and connect() reuses them for each connection. The destructor
 * drops the database first; the folder member goes after it.
 */
#include "db/tests/test_database.h"

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>

namespace zmv::db::testing {
namespace {

std::string env(const char* name) {
    // getenv returns null for an unset variable, which std::string cannot be built from; unset and
    // empty read the same.
    const char* v = std::getenv(name);
    return v == nullptr ? std::string() : std::string(v);
}

}  // namespace

std::optional<ServerTarget> testServer() {
    const std::string server = env("ZMV_TEST_FB_SERVER");
    if (server.empty()) {
        return std::nullopt;
    }
    return ServerTarget{server,
                        {env("ZMV_TEST_FB_USER"), env("ZMV_TEST_FB_PASSWORD")},
                        env("ZMV_TEST_FB_RESTART"),
                        env("ZMV_TEST_FB_PIDFILE")};
}

Credentials testCredentials() {
    if (auto s = testServer()) {
        return s->credentials;
    }
    // The embedded engine checks no password; the user name still decides
    // the privileges.
    return {"SYSDBA", ""};
}

TempFolder::TempFolder() {
    std::string modelo = (std::filesystem::temp_directory_path() / "zmv-test-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so it needs a writable buffer, and modelo holds the
    // real path only afterwards.
    if (mkdtemp(modelo.data()) == nullptr) {
        throw std::system_error(errno, std::generic_category(), "mkdtemp");
    }
    path_ = modelo;
}

TempFolder::~TempFolder() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ec);
}

TestDatabase::TestDatabase(const std::string& name)
    : server_(testServer()),
      path_(folder_.path() / (name + ".fdb")),
      credentials_(testCredentials()) {
    // On a server the string is host/port, a colon and the path; embedded, it is the bare path.
    connectionString_ = server_ ? server_->server + ":" + path_.string() : path_.string();
    FirebirdConnection::createDatabase(connectionString_, credentials_);
}

TestDatabase::~TestDatabase() {
    try {
        FirebirdConnection::dropDatabase(connectionString_, credentials_);
    } catch (...) {  // NOLINT(bugprone-empty-catch): the folder goes anyway
    }
}

std::unique_ptr<FirebirdConnection> TestDatabase::connect(FirebirdSettings settings) const {
    auto c = std::make_unique<FirebirdConnection>(settings);
    c->setCredentials(credentials_);
    c->setConnectionString(connectionString_);
    c->connect();
    return c;
}

}  // namespace zmv::db::testing
