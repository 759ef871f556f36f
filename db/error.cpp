/*
 * Maps failure kinds to string literals, which callers must not free.
 */
#include "db/error.h"

namespace zmv::db {

const char* nomeDoTipo(ErrorKind kind) {
    switch (kind) {
        case ErrorKind::LockConflict:
            return "lock-conflict";
        case ErrorKind::ConnectionLost:
            return "connection-lost";
        case ErrorKind::WrongLogin:
            return "wrong-login";
        case ErrorKind::Other:
            // A value matching no enumerator also reaches the final return.
            break;
    }
    return "other";
}

}  // namespace zmv::db
