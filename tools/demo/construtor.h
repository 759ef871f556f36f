#pragma once
// Builds the demo data set: the thirteen store databases and the support
// database as embedded files, and the dbconfig.ini that points at them.
#include <filesystem>
#include <ostream>

#include "db/connection.h"

namespace zmv::demo {

struct OpcoesDemo {
    std::filesystem::path pastaBancos;  // where the .fdb files go
    std::filesystem::path pastaConfig;  // where dbconfig.ini goes
    db::Credentials credenciais;        // owner of the new databases
    // The databases as another installation types them (NUMERIC money,
    // CHAR text), for trying the worksheet on such a schema.
    bool tiposEstrangeiros = false;
};

// Replaces every file it makes (an existing database is dropped first), so a
// second run gives the same data again; dates are counted back from today.
// Reports each finished file on `progresso`. Throws on the first failure.
void construirDemo(const OpcoesDemo& opcoes, std::ostream& progresso);

}  // namespace zmv::demo
