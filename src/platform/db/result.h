#pragma once

#include <libpq-fe.h>

#include <memory>

namespace db {

struct ResultDeleter {
    void operator()(PGresult* result) const { PQclear(result); }
};

// An owned libpq result.
using ResultPtr = std::unique_ptr<PGresult, ResultDeleter>;

} // namespace db
