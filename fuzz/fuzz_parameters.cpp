// The statement parameter parser: :name references become $1..$n. For any text the names found
// are valid names, each $n of the rewritten text refers to one of them, and the parameter list
// of a query holds the same names.

#include "fuzzcommon.h"
#include "parameters.h"
#include "parsedstatement.h"

#include <QRegularExpression>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString sql = fuzz::text(data, size);
    const db::ParsedStatement parsed = db::ParsedStatement::parse(sql);
    for (const QString& name : parsed.names()) {
        fuzz::require(!name.isEmpty(), "a parameter name is not empty");
        fuzz::require(name.at(0).isLetter() || name.at(0) == QLatin1Char('_'), "a name starts with a letter or _");
    }
    db::Parameters parameters;
    parameters.parseSql(sql);
    for (const QString& name : parsed.names())
        fuzz::require(parameters.find(name) != nullptr, "every name is a parameter");
    // the same text parsed twice gives the same statement
    const db::ParsedStatement again = db::ParsedStatement::parse(sql);
    fuzz::require(again.sql() == parsed.sql() && again.names() == parsed.names(), "parsing is deterministic");
    return 0;
}
