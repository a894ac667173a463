/*
 * Rewrites :name references as $n in a single pass over the SQL text. Each step recognises one
 * construct at the current position, copies it unchanged or replaces it, and moves past its end,
 * so a colon inside a literal, quoted identifier, comment or dollar quote is never examined. A
 * construct without an end runs to the end of the text. The order of the names found is the
 * numbering in the rewritten text.
 */
#include "parsedstatement.h"

namespace db {

namespace {

bool isNameStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool isNamePart(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// length of a dollar-quote tag ($tag$ or $$) starting at i, 0 when there is none
int dollarTag(const QString& s, int i)
{
    int j = i + 1;
    if (j < s.size() && s.at(j) == QLatin1Char('$'))
        return 2;
    // A digit cannot start a tag, so an existing $1 gives 0 and is copied as ordinary text.
    if (j >= s.size() || !isNameStart(s.at(j)))
        return 0;
    while (j < s.size() && isNamePart(s.at(j)))
        ++j;
    // Both dollar signs count: for $fn$ at i, j stops at i + 3 and the result is 4.
    if (j < s.size() && s.at(j) == QLatin1Char('$'))
        return j - i + 1;
    return 0;
}

} // namespace

ParsedStatement ParsedStatement::parse(const QString& sql)
{
    ParsedStatement out;
    out.m_sql.reserve(sql.size());
    const int n = sql.size();
    int i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        const QChar next = i + 1 < n ? sql.at(i + 1) : QChar();
        if (c == QLatin1Char('\'')) {
            // E'...' allows backslash escapes; '' is a quote in any literal
            const bool escapes = i > 0
                && (sql.at(i - 1) == QLatin1Char('E') || sql.at(i - 1) == QLatin1Char('e'))
                && (i < 2 || !isNamePart(sql.at(i - 2)));
            int j = i + 1;
            while (j < n) {
                if (escapes && sql.at(j) == QLatin1Char('\\')) {
                    j += 2;
                    continue;
                }
                if (sql.at(j) == QLatin1Char('\'')) {
                    if (j + 1 < n && sql.at(j + 1) == QLatin1Char('\'')) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // A backslash as the last character puts j past the end, so the position is limited to
            // n before it is used for copying.
            j = qMin(j + 1, n);
            out.m_sql += QStringView(sql).mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('"')) {
            // A doubled quote inside an identifier ends this piece and starts another at once, so
            // "a""b" is copied unchanged in two steps.
            int j = sql.indexOf(QLatin1Char('"'), i + 1);
            j = j < 0 ? n : j + 1;
            out.m_sql += QStringView(sql).mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
            int j = sql.indexOf(QLatin1Char('\n'), i);
            j = j < 0 ? n : j;
            out.m_sql += QStringView(sql).mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            // Block comments nest in PostgreSQL, so only the end that brings the depth back to 0
            // closes the comment.
            int depth = 1;
            int j = i + 2;
            while (j < n && depth > 0) {
                if (sql.at(j) == QLatin1Char('/') && j + 1 < n && sql.at(j + 1) == QLatin1Char('*')) {
                    ++depth;
                    j += 2;
                } else if (sql.at(j) == QLatin1Char('*') && j + 1 < n
                           && sql.at(j + 1) == QLatin1Char('/')) {
                    --depth;
                    j += 2;
                } else {
                    ++j;
                }
            }
            out.m_sql += QStringView(sql).mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('$') && (i == 0 || !isNamePart(sql.at(i - 1)))
                   && dollarTag(sql, i) > 0) {
            const int tagLength = dollarTag(sql, i);
            const QString tag = sql.mid(i, tagLength);
            int j = sql.indexOf(tag, i + tagLength);
            j = j < 0 ? n : j + tagLength;
            out.m_sql += QStringView(sql).mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char(':') && next == QLatin1Char(':')) {
            // Both colons are taken together; otherwise the second one in x::text would start a
            // parameter named text.
            out.m_sql += QLatin1String("::");
            i += 2;
        } else if (c == QLatin1Char(':') && isNameStart(next)
                  ) {
            int j = i + 1;
            while (j < n && isNamePart(sql.at(j)))
                ++j;
            const QString name = sql.mid(i + 1, j - i - 1);
            // A name seen before gets its earlier number: ":Id, :x, :ID" becomes "$1, $2, $1",
            // with the names Id and x.
            int index = -1;
            for (int k = 0; k < out.m_names.size(); ++k)
                if (out.m_names.at(k).compare(name, Qt::CaseInsensitive) == 0) {
                    index = k;
                    break;
                }
            if (index < 0) {
                out.m_names << name;
                index = out.m_names.size() - 1;
            }
            out.m_sql += QLatin1Char('$') + QString::number(index + 1);
            i = j;
        } else {
            out.m_sql += c;
            ++i;
        }
    }
    return out;
}

} // namespace db
