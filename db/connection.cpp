/*
 * Rolls back a still active transaction before its handle is overwritten or destroyed, and cuts a
 * query's result down to its first row.
 */
#include "db/connection.h"

namespace zmv::db {

Transaction& Transaction::operator=(Transaction&& other) noexcept {
    // Without this test, self-assignment would roll back the live transaction.
    if (this != &other) {
        if (active()) {
            try {
                impl_->rollback();
            } catch (
                ...) {  // NOLINT(bugprone-empty-catch): a failed rollback leaves nothing to undo
            }
        }
        impl_ = std::move(other.impl_);
    }
    return *this;
}

Transaction::~Transaction() {
    // A moved-from handle has a null impl_, so active() is false and nothing is rolled back.
    if (active()) {
        try {
            impl_->rollback();
        } catch (...) {  // NOLINT(bugprone-empty-catch): never throw from a destructor
        }
    }
}

std::optional<Row> Connection::queryOne(std::string_view sql, const Params& params,
                                        Transaction* tx) {
    // If 500 rows match, all 500 are read to keep one.
    Rows rows = query(sql, params, tx);
    if (rows.empty()) {
        return std::nullopt;
    }
    return std::move(rows.front());
}

}  // namespace zmv::db
