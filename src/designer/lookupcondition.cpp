#include "lookupcondition.h"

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
