#pragma once
// Every failure of the database layer is a db::Error: the client library's own
// message and what kind of failure it is, so the callers (the error reporter
// above all) can react to a lock conflict or a lost connection.
#include <stdexcept>
#include <string>
#include <vector>

namespace zmv::db {

enum class ErrorKind {
    LockConflict,    // lock conflict, deadlock, update conflict, lock wait timed out
    ConnectionLost,  // the attachment died under us (server restarted, network)
    WrongLogin,      // user name and password not accepted
    Other,
};

class Error : public std::runtime_error {
  public:
    Error(ErrorKind kind, const std::string& message, std::vector<long> codes = {})
        : std::runtime_error(message), kind_(kind), codes_(std::move(codes)) {}

    ErrorKind kind() const { return kind_; }
    // The Firebird status codes of the failure, outermost first; empty for
    // failures found by this layer itself.
    const std::vector<long>& codes() const { return codes_; }

  private:
    ErrorKind kind_;
    std::vector<long> codes_;
};

const char* nomeDoTipo(ErrorKind kind);

}  // namespace zmv::db
