// The connection string parser: any text either parses or raises db::Error; what parses is
// written back so it reads as the same items, and maps to libpq parameters without raising.

#include "connectionstring.h"
#include "error.h"
#include "fuzzcommon.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString input = fuzz::text(data, size);
    db::ConnectionString parsed;
    try {
        parsed = db::ConnectionString::parse(input);
    } catch (const db::Error&) {
        return 0;
    }
    (void)parsed.libpqParameters();
    const QString written = parsed.toString();
    db::ConnectionString again;
    try {
        again = db::ConnectionString::parse(written);
    } catch (const db::Error&) {
        fuzz::require(false, "the written connection string parses again");
    }
    for (const auto& item : parsed.items())
        fuzz::require(again.value(item.first) == parsed.value(item.first), "every value reads back");
    // a value typed by a user, quoted, stays one value
    db::ConnectionString typed;
    typed.setValue(QStringLiteral("Password"), input);
    try {
        const db::ConnectionString back = db::ConnectionString::parse(typed.toString());
        fuzz::require(back.value(QStringLiteral("Password")) == input, "a typed value reads back");
        fuzz::require(back.items().size() == 1, "a typed value adds no key");
    } catch (const db::Error&) {
        fuzz::require(false, "a connection string with a typed value parses");
    }
    return 0;
}
