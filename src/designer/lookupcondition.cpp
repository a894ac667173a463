#include "lookupcondition.h"

#include "connection.h"
#include "error.h"
#include "field.h"
#include "query.h"

#include <QRegularExpression>

namespace {

QString withWhere(const QString& select, const QString& insertedAfterWhere, const QString& ownClause)
{
    const int at = LookupCondition::afterFirstWhere(select);
    if (at >= 0)
        return select.left(at) + insertedAfterWhere + select.mid(at);
    static const QRegularExpression tail(QStringLiteral("\\b(group|order)\\s+by\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = tail.match(select);
    if (m.hasMatch())
        return select.left(m.capturedStart()) + ownClause + QLatin1Char(' ') + select.mid(m.capturedStart());
    return select + ownClause;
}

} // namespace

int LookupCondition::afterFirstWhere(const QString& select)
{
    static const QRegularExpression where(QStringLiteral("\\bwhere\\b"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = where.match(select);
    return m.hasMatch() ? int(m.capturedEnd()) : -1;
}

QString LookupCondition::probe(const QString& select)
{
    return withWhere(select, QStringLiteral(" (1=0)  and "), QStringLiteral(" where 1=0 "));
}

QString LookupCondition::keyed(const QString& select, const QString& condition)
{
    return withWhere(select, QStringLiteral("( ") + condition + QStringLiteral(") and "),
                     QStringLiteral(" where  ") + condition);
}

KeyedLookup::Outcome KeyedLookup::run(db::Connection& connection, const QString& select, const QString& text,
                                      db::Query& keyed, const std::function<void(db::Query&)>& bind)
{
    static const QString key = QStringLiteral("lookupkey");
    db::Query probe(&connection);
    probe.setSql(LookupCondition::probe(select));
    if (bind)
        bind(probe);
    if (!probe.openOrExecute() || probe.fieldCount() == 0)
        return Unusable;
    const QString keyColumn = probe.field(0)->fieldName();
    probe.close();
    keyed.setConnection(&connection);
    keyed.setSql(LookupCondition::keyed(select, keyColumn + QStringLiteral("=:") + key));
    if (bind)
        bind(keyed);
    keyed.paramByName(key).setValue(text);
    try {
        connection.attempt([&keyed] { keyed.open(); });
    } catch (const db::Error& e) {
        // a text the key column cannot take (a letter for a number) matches no row
        if (!e.sqlState().startsWith(QLatin1String("22")))
            throw;
        return NotFound;
    }
    return keyed.isEmpty() ? NotFound : Found;
}
