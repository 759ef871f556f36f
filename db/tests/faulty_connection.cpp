/*
 * Fails chosen calls before they reach the real connection. Statements of all four kinds pass
 * through talvezFalhar(), which counts them and throws when the armed one comes up; connect() has
 * a counter of its own.
 */
#include "db/tests/faulty_connection.h"

namespace zmv::db::testing {

void FaultyConnection::failStatement(int nth, ErrorKind kind, std::string message) {
    countdown_ = nth;
    kind_ = kind;
    message_ = std::move(message);
}

void FaultyConnection::failNextConnects(int n, std::string message) {
    failConnects_ = n;
    connectMessage_ = std::move(message);
}

void FaultyConnection::connect() {
    if (failConnects_ > 0) {
        --failConnects_;
        throw Error(ErrorKind::Other, connectMessage_);
    }
    real_.connect();
}

void FaultyConnection::talvezFalhar() {
    ++statements_;
    // After failStatement(3) the countdown goes 2, 1, 0 and the third statement throws, though
    // statements_ has counted it. At 0 it is disarmed, so later statements run.
    if (countdown_ > 0 && --countdown_ == 0) {
        throw Error(kind_, message_);
    }
}

Rows FaultyConnection::query(std::string_view sql, const Params& params, Transaction* tx) {
    talvezFalhar();
    return real_.query(sql, params, tx);
}

std::int64_t FaultyConnection::execute(std::string_view sql, const Params& params,
                                       Transaction* tx) {
    talvezFalhar();
    const std::int64_t linhas = real_.execute(sql, params, tx);
    // Recorded only once the real call has returned: a write that throws leaves no entry.
    writes_.push_back({std::string(sql), params});
    return linhas;
}

void FaultyConnection::executeWithoutCount(std::string_view sql, const Params& params,
                                           Transaction* tx) {
    talvezFalhar();
    real_.executeWithoutCount(sql, params, tx);
    writes_.push_back({std::string(sql), params});
}

void FaultyConnection::executeDefinition(std::string_view ddl) {
    talvezFalhar();
    real_.executeDefinition(ddl);
}

}  // namespace zmv::db::testing
