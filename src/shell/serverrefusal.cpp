/*
 * Turns a refused change into a sentence the clerk can read. ServerRefusalText first compares the
 * server's message with the rule rows, and only when none gives a text does the SQLSTATE pick a
 * kind and a pattern cut the column out of the message. The kind then selects a sentence, and the
 * column's caption goes into it. The helpers run their lookups on the caller's connection, and an
 * empty string from them means nothing was found.
 */
#include "serverrefusal.h"

#include "language.h"
#include "shelllog.h"

#include "connection.h"
#include "error.h"
#include "field.h"
#include "query.h"

#include <QRegularExpression>

namespace {

// Selects the refusal sentences and rules, and in fieldCaption keeps those same rows from being
// taken for field captions.
const QString kMessageForm = QStringLiteral("fdberror");

// the SysFont text of a refusal kind, in the current language
QString messageText(db::Connection& connection, const QString& kind)
{
    db::Query query(&connection);
    // The caption column is joined into the text because a column name cannot be a bound
    // parameter; the form and the kind are bound.
    query.setSql(QStringLiteral("select ") + SysFontCaptionColumn(CurrentLanguage())
                 + QStringLiteral(" as caption from SysFont where formname=:formname and tablename=:kind"));
    query.paramByName(QStringLiteral("formname")).setValue(kMessageForm);
    query.paramByName(QStringLiteral("kind")).setValue(kind);
    query.open();
    return query.isEmpty() ? QString() : query.fieldByName(QStringLiteral("caption"))->asString().trimmed();
}

// The ranking prefers rows of the form itself, then those of the form name with a "d" in front (po
// gives dpo), then any other form. Only the best row is read, so a blank caption there yields the
// column name, not the next row's caption.
QString fieldCaption(db::Connection& connection, const QString& formName, const QString& column)
{
    db::Query query(&connection);
    query.setSql(QStringLiteral("select ") + SysFontCaptionColumn(CurrentLanguage())
                 + QStringLiteral(" as caption from SysFont where fieldname=:fieldname and formname<>:messages "
                                  "order by case when formname=:formname then 0 when formname=:detail then 1 "
                                  "else 2 end, formname, tablename limit 1"));
    query.paramByName(QStringLiteral("fieldname")).setValue(column);
    query.paramByName(QStringLiteral("messages")).setValue(kMessageForm);
    query.paramByName(QStringLiteral("formname")).setValue(formName);
    query.paramByName(QStringLiteral("detail")).setValue(QLatin1Char('d') + formName);
    query.open();
    const QString caption = query.isEmpty() ? QString() : query.fieldByName(QStringLiteral("caption"))->asString().trimmed();
    return caption.isEmpty() ? column : caption;
}

// the first column a check constraint of that name reads
QString checkedColumn(db::Connection& connection, const QString& constraint)
{
    db::Query query(&connection);
    // conkey holds the numbers of the columns the check reads, and the lowest one wins. A check
    // that reads no column joins to nothing and gives an empty name.
    query.setSql(QStringLiteral("select a.attname::text as name from pg_constraint c join pg_attribute a "
                                "on a.attrelid = c.conrelid and a.attnum = any(c.conkey) "
                                "where c.conname = :name and c.contype = 'c' order by a.attnum limit 1"));
    query.paramByName(QStringLiteral("name")).setValue(constraint);
    query.open();
    return query.isEmpty() ? QString() : query.fieldByName(QStringLiteral("name"))->asString();
}

// The pattern must hold one capture group, whose trimmed text is the result; without a match the
// result is empty.
QString firstMatch(const QString& text, const char* pattern)
{
    const QRegularExpressionMatch m = QRegularExpression(QString::fromLatin1(pattern)).match(text);
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

// a text as a regular expression that matches it literally
QString literal(const QString& text)
{
    // Without the backslashes a bracket in a rule's text would open a group of its own and shift
    // the capture numbers that ruleText counts on. "a.b" becomes "a\.b".
    QString out;
    for (const QChar c : text) {
        if (QStringLiteral("\\^$.|?*+()[]{}").contains(c))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

// one of the installation's rules: the row whose traditional text, values put in for %1, %2,
// is the server's message
QString ruleText(db::Connection& connection, const QString& message)
{
    db::Query query(&connection);
    // The loop below reads the columns by position: 0 is the traditional pattern, 1 the caption in
    // the current language.
    query.setSql(QStringLiteral("select fieldcaption as pattern, ") + SysFontCaptionColumn(CurrentLanguage())
                 + QStringLiteral(" as caption from SysFont where formname=:formname and tablename='rule'"));
    query.paramByName(QStringLiteral("formname")).setValue(kMessageForm);
    query.open();
    for (int row = 0; row < query.rowCount(); ++row) {
        const QString pattern = query.value(row, 0).toString().trimmed();
        if (pattern.isEmpty())
            continue;
        // the pattern's text is taken literally, each %n stands for a value
        static const QRegularExpression placeholder(QStringLiteral("%(\\d)"));
        // Builds the expression piece by piece: "Item %1 needs %2" becomes "Item (.+?) needs
        // (.+?)". The order list keeps the digit of each placeholder, so a pattern with %2 before
        // %1 still assigns its values correctly. A placeholder has one digit: %12 is %1 followed
        // by a literal 2.
        QString expression;
        QList<int> order;
        int from = 0;
        QRegularExpressionMatchIterator it = placeholder.globalMatch(pattern);
        while (it.hasNext()) {
            const QRegularExpressionMatch p = it.next();
            expression += literal(pattern.mid(from, p.capturedStart() - from)) + QStringLiteral("(.+?)");
            order << p.captured(1).toInt();
            from = p.capturedEnd();
        }
        expression += literal(pattern.mid(from));
        // The anchors make the rule cover the whole message, and they stretch the last lazy group
        // to the end. Each value needs at least one character.
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("^") + expression + QStringLiteral("$")).match(message.trimmed());
        if (!m.hasMatch())
            continue;
        // Capture i + 1 belongs to the digit order[i]. With "Item A7 needs 5" and the caption "%2
        // wanted of %1" the result is "5 wanted of A7". A matching row with a blank caption
        // returns empty, and the caller goes on with the SQLSTATE.
        QString text = query.value(row, 1).toString().trimmed();
        for (int i = 0; i < order.size(); ++i)
            text.replace(QLatin1Char('%') + QString::number(order.at(i)), m.captured(i + 1));
        return text;
    }
    return QString();
}

} // namespace

// Rules come before the SQLSTATE because a trigger may raise its text under any state. Every path
// without a text returns empty, so the caller must be ready to show something else.
QString ServerRefusalText(db::Connection& connection, const db::Error& error, const QString& formName)
{
    const QString state = error.sqlState();
    const QString message = error.message();
    try {
        if (!connection.isConnected())
            return QString();
        // the installation's rules raise their own texts, whatever state they give
        if (const QString rule = ruleText(connection, message); !rule.isEmpty())
            return rule;
        QString kind;
        QString column;
        // PostgreSQL gives this state for both directions of a foreign key, so the wording
        // decides: a row that "is still referenced" cannot go, otherwise the entered value is not
        // on file. The patterns here expect the server's English wording.
        if (state == QLatin1String("23503")) {
            column = firstMatch(message, "Key \\(([^)]+)\\)=");
            kind = message.contains(QLatin1String("is still referenced")) ? QStringLiteral("inuse") : QStringLiteral("fkey");
        } else if (state == QLatin1String("23505")) {
            // A key of several columns arrives as one text: "Key (a, b)=(1, 2)" gives "a, b",
            // which is split further down.
            column = firstMatch(message, "Key \\(([^)]+)\\)=");
            kind = QStringLiteral("unique");
        } else if (state == QLatin1String("23502")) {
            column = firstMatch(message, "column \"([^\"]+)\"");
            kind = QStringLiteral("notnull");
        } else if (state == QLatin1String("23514")) {
            // Only a check on a table says "for relation"; a domain's check names no table column,
            // so the catalog is not asked. The special kinds depend on the end of the constraint's
            // name, so qty_positive gives "positive" once its column is known. Renaming a
            // constraint can therefore change the sentence shown.
            const QString constraint = firstMatch(message, "check constraint \"([^\"]+)\"");
            if (!constraint.isEmpty() && message.contains(QLatin1String("for relation")))
                column = checkedColumn(connection, constraint);
            // the installation names its value rules by what they ask of the field
            if (!column.isEmpty() && constraint.endsWith(QLatin1String("_positive")))
                kind = QStringLiteral("positive");
            else if (!column.isEmpty() && constraint.endsWith(QLatin1String("_not_negative")))
                kind = QStringLiteral("notnegative");
            else if (!column.isEmpty() && constraint.endsWith(QLatin1String("_not_zero")))
                kind = QStringLiteral("notzero");
            else
                kind = QStringLiteral("check");
        } else {
            return QString();
        }
        // Without a column there is nothing to put in for %1, so a sibling sentence is used:
        // "unique" becomes "unique0". This holds for every kind, and that sentence is returned as
        // it stands.
        if (column.isEmpty())
            kind += QStringLiteral("0");
        const QString text = messageText(connection, kind);
        if (text.isEmpty())
            return QString();
        if (column.isEmpty())
            return text;
        // a key of several columns: every column of it, by its caption
        QStringList captions;
        // "a, b" becomes two captions, each looked up and falling back separately, then joined to
        // replace every %1.
        for (const QString& name : column.split(QLatin1Char(','), Qt::SkipEmptyParts))
            captions << fieldCaption(connection, formName, name.trimmed());
        const QString separator = CurrentLanguage() == Language::English ? QStringLiteral(", ") : QStringLiteral("、");
        return QString(text).replace(QStringLiteral("%1"), captions.join(separator));
    } catch (const std::exception& lookup) {
        // A failing lookup must not hide the refusal being reported. In PostgreSQL an aborted
        // transaction rejects further statements until it is rolled back, so a lookup inside one
        // ends here.
        qCInfo(lcShell) << "the refusal's text could not be read:" << lookup.what();
        return QString();
    }
}
