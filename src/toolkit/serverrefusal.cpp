/*
 * Turns an error of the database server into a sentence in the program's language. ShownErrorText
 * is the outer entry: for a database error it asks ServerRefusalText, and shows the server's own
 * message when that answers empty. There the installation's own rules are tried first, then the
 * SQLSTATE and the wording of the message choose a kind, whose text is read from SysFont and
 * filled with captions of fields, tables or functions. An empty text means "nothing found"
 * throughout, and a failing lookup ends as an empty text too, so the original error is never lost
 * behind a second one.
 */
#include "serverrefusal.h"

#include "captionlanguage.h"
#include "programdatamodule.h"
#include "toolkitlog.h"

#include "connection.h"
#include "error.h"
#include "field.h"
#include "query.h"

#include <QRegularExpression>

#include <exception>

namespace {

// The SysFont rows of this form are messages, not captions: tablename holds the kind of refusal,
// or "rule" for the patterns ruleText compares.
const QString kMessageForm = QStringLiteral("fdberror");

// the SysFont text of a refusal kind, in the current language
QString messageText(db::Connection& connection, const QString& kind)
{
    // No row and a blank caption both answer empty, and the callers treat them alike as a kind
    // without a text.
    db::Query query(&connection);
    query.setSql(QStringLiteral("select ") + CaptionExpression(ProgramLanguageCode(), kSysFontCaptions)
                 + QStringLiteral(" as caption from SysFont where formname=:formname and tablename=:kind"));
    query.paramByName(QStringLiteral("formname")).setValue(kMessageForm);
    query.paramByName(QStringLiteral("kind")).setValue(kind);
    query.open();
    return query.isEmpty() ? QString() : query.fieldByName(QStringLiteral("caption"))->asString().trimmed();
}

QString fieldCaption(db::Connection& connection, const QString& formName, const QString& column)
{
    db::Query query(&connection);
    // Any form's caption for the column will do, but the nearest is preferred: for the form
    // "order" a row of "order" comes first, then one of "dorder", then the others by name, so that
    // the choice is the same each time. The message form is left out, as its rows are no field
    // captions.
    query.setSql(QStringLiteral("select ") + CaptionExpression(ProgramLanguageCode(), kSysFontCaptions)
                 + QStringLiteral(" as caption from SysFont where fieldname=:fieldname and formname<>:messages "
                                  "order by case when formname=:formname then 0 when formname=:detail then 1 "
                                  "else 2 end, formname, tablename limit 1"));
    query.paramByName(QStringLiteral("fieldname")).setValue(column);
    query.paramByName(QStringLiteral("messages")).setValue(kMessageForm);
    query.paramByName(QStringLiteral("formname")).setValue(formName);
    query.paramByName(QStringLiteral("detail")).setValue(QLatin1Char('d') + formName);
    query.open();
    const QString caption = query.isEmpty() ? QString() : query.fieldByName(QStringLiteral("caption"))->asString().trimmed();
    // Only the best row is read; when its caption is blank the column's name is shown rather than
    // another form's caption.
    return caption.isEmpty() ? column : caption;
}

// the first column a check constraint of that name reads
QString checkedColumn(db::Connection& connection, const QString& constraint)
{
    db::Query query(&connection);
    // conkey lists the column numbers the constraint uses. Ordering by attnum takes the column
    // that stands first in the table, which need not be the first one written in the condition.
    query.setSql(QStringLiteral("select a.attname::text as name from pg_constraint c join pg_attribute a "
                                "on a.attrelid = c.conrelid and a.attnum = any(c.conkey) "
                                "where c.conname = :name and c.contype = 'c' order by a.attnum limit 1"));
    query.paramByName(QStringLiteral("name")).setValue(constraint);
    query.open();
    return query.isEmpty() ? QString() : query.fieldByName(QStringLiteral("name"))->asString();
}

QString firstMatch(const QString& text, const char* pattern)
{
    // Answers the first group, so a pattern has to put what it looks for there and write its other
    // groups as (?:...). The patterns follow the server's English wording; a message in another
    // language matches none of them.
    const QRegularExpressionMatch m = QRegularExpression(QString::fromLatin1(pattern)).match(text);
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

// a text as a regular expression that matches it literally
QString literal(const QString& text)
{
    QString out;
    for (const QChar c : text) {
        // These characters have a meaning in a regular expression and get a backslash: "a.b (c)"
        // becomes "a\.b \(c\)".
        if (QStringLiteral("\\^$.|?*+()[]{}").contains(c))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

// The menu caption of a window that keeps a table: the window's own form when it writes the
// table, else a form that writes it, else one whose statements read it; the table's own name
// without one.
QString tableCaption(db::Connection& connection, const QString& table, const QString& formName)
{
    const QString form = formName.trimmed();
    // A form name may carry a leading d: "dorder" gives "order", and the query accepts both. A
    // name that merely begins with d is still found, because the full form is compared as well.
    const QString bare = form.startsWith(QLatin1Char('d')) ? form.mid(1) : form;
    QString caption;
    connection.attempt([&] {
        db::Query query(&connection);
        // Forms listed in erp_form_tables as writing the table get rank 0, forms whose statement
        // contains its name get rank 1; \m and \M are PostgreSQL's word boundaries, so "stock" is
        // not found inside "stockin". The current window sorts ahead of the others on either rank,
        // then rank decides, then the menu's tag. A form without a menu entry drops out in the
        // join.
        query.setSql(QStringLiteral("with forms as ("
                                    "  select formname::text as formname, 0 as rank from erp_form_tables where tablename = :tab"
                                    "  union all"
                                    "  select f.name::text, 1 from form f join sql s on s.id = f.sqlid"
                                    "   where s.sql::text ~* ('\\m' || :tab || '\\M')) "
                                    "select ") + CaptionExpression(ProgramLanguageCode(), kSysmenuCaptions, QStringLiteral("m."))
                     + QStringLiteral(" as caption from forms f join Sysmenu m on lower(trim(m.formname)) = lower(trim(f.formname)) "
                                      "order by case when lower(trim(f.formname)) in (lower(:form), lower(:bare)) then 0 else 1 end, "
                                      "f.rank, m.tag limit 1"));
        query.paramByName(QStringLiteral("tab")).setValue(table);
        query.paramByName(QStringLiteral("form")).setValue(form);
        query.paramByName(QStringLiteral("bare")).setValue(bare);
        query.open();
        if (!query.isEmpty())
            caption = query.fieldByName(QStringLiteral("caption"))->asString().trimmed();
    });
    return caption.isEmpty() ? table : caption;
}

// The menu caption of a window whose statements run a function, else the function's name.
QString functionCaption(db::Connection& connection, const QString& function, const QString& formName)
{
    // The same two spellings of the form as in tableCaption, with and without the leading d.
    const QString form = formName.trimmed();
    const QString bare = form.startsWith(QLatin1Char('d')) ? form.mid(1) : form;
    QString caption;
    connection.attempt([&] {
        db::Query query(&connection);
        // The left join keeps forms without a statement, which can still be found through their
        // type. With an empty :type that second condition is switched off and only the statement's
        // text counts.
        query.setSql(QStringLiteral("select ") + CaptionExpression(ProgramLanguageCode(), kSysmenuCaptions, QStringLiteral("m."))
                     + QStringLiteral(" as caption from form f left join sql s on s.id = f.sqlid "
                                      "join Sysmenu m on lower(trim(m.formname)) = lower(trim(f.name)) "
                                      "where s.sql::text ~* ('\\m' || :fn || '\\M') or (:type <> '' and lower(trim(f.type)) = :type) "
                                      "order by case when lower(trim(f.name)) in (lower(:form), lower(:bare)) then 0 else 1 end, "
                                      "m.tag limit 1"));
        query.paramByName(QStringLiteral("fn")).setValue(function);
        // the procedures the windows of the closing and the stock initialisation run themselves
        const QString name = function.section(QLatin1Char('('), 0, 0).toLower();
        query.paramByName(QStringLiteral("type"))
            .setValue(name == QLatin1String("prmoncalc")   ? QStringLiteral("mondend")
                          : name == QLatin1String("iniistock") ? QStringLiteral("initstock")
                                                              : QString());
        query.paramByName(QStringLiteral("form")).setValue(form);
        query.paramByName(QStringLiteral("bare")).setValue(bare);
        query.open();
        if (!query.isEmpty())
            caption = query.fieldByName(QStringLiteral("caption"))->asString().trimmed();
    });
    return caption.isEmpty() ? function : caption;
}

// what a refused statement tried: its first word (after a with clause, the word of its body)
QString actionOf(const QString& statement)
{
    static const QRegularExpression word(QStringLiteral("\\b(select|insert|update|delete|merge|copy|truncate)\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
    // The first main word found anywhere decides, not strictly the first word of the text; a
    // statement with none of them, such as a plain call, answers empty and ends in the general
    // message.
    QString text = statement.trimmed();
    const QRegularExpressionMatch m = word.match(text);
    if (!m.hasMatch())
        return QString();
    // "with x as (select ...) update ..." writes: the last main word outside the with clause
    // is hard to tell without a parser, so a with statement that names a write counts as it
    const QString first = m.captured(1).toLower();
    if (text.startsWith(QLatin1String("with"), Qt::CaseInsensitive)) {
        // The first write word found in this order wins: "with x as (select 1) update t" gives
        // "update" although select stands first. The word boundaries keep a column such as
        // last_update from counting as a write.
        for (const char* write : {"delete", "update", "insert"})
            if (text.contains(QRegularExpression(QStringLiteral("\\b") + QLatin1String(write) + QStringLiteral("\\b"),
                                                 QRegularExpression::CaseInsensitiveOption)))
                return QString::fromLatin1(write);
    }
    // Truncate shares the message of delete, so "truncate t" leads to the kind "denieddelete".
    return first == QLatin1String("truncate") ? QStringLiteral("delete") : first;
}

// A right the session's login does not hold (SQLSTATE 42501): the kind of message and what it
// names, in the system's words.
QString deniedText(db::Connection& connection, const db::Error& error, const QString& formName)
{
    const QString message = error.message();
    QString kind;
    QString subject;
    // another user's row of a per-user table
    const QString policyTable = firstMatch(message, "row-level security policy (?:\"[^\"]*\" )?for table \"([^\"]+)\"");
    if (!policyTable.isEmpty()) {
        kind = QStringLiteral("ownrows");
    } else if (const QString function = firstMatch(message, "^permission denied for (?:function|procedure) (\\S+)");
               !function.isEmpty()) {
        kind = QStringLiteral("deniedrun");
        subject = functionCaption(connection, function, formName);
    } else {
        // A refusal on a single column names its table as a relation, so the second pattern is
        // tried when the first finds nothing.
        QString table = firstMatch(message, "^permission denied for (?:table|view|materialized view|sequence) (\\S+)");
        if (table.isEmpty())
            table = firstMatch(message, "^permission denied for column \"[^\"]+\" of relation \"([^\"]+)\"");
        const QString action = actionOf(error.statement());
        // Merge and copy have no kind of their own; they get the general message, as does a
        // refusal whose table or action cannot be told.
        if (!table.isEmpty() && !action.isEmpty() && action != QLatin1String("merge") && action != QLatin1String("copy")) {
            // The action completes the kind: a refused update is looked up as "deniedupdate".
            kind = QStringLiteral("denied") + action;
            subject = tableCaption(connection, table, formName);
        } else {
            kind = QStringLiteral("denied0");
        }
    }
    const QString text = messageText(connection, kind);
    // An installation without a text for this kind still gets the general one, returned as it is
    // because it names no subject.
    if (text.isEmpty() && kind != QLatin1String("denied0"))
        return messageText(connection, QStringLiteral("denied0"));
    return QString(text).replace(QStringLiteral("%1"), subject);
}

// one of the installation's rules: the row whose traditional text, values put in for %1, %2,
// is the server's message
QString ruleText(db::Connection& connection, const QString& message)
{
    db::Query query(&connection);
    // The pattern is the fieldcaption column, whatever language is shown, because the server
    // raises its message in that text; only the second column follows the program's language.
    query.setSql(QStringLiteral("select fieldcaption as pattern, ") + CaptionExpression(ProgramLanguageCode(), kSysFontCaptions)
                 + QStringLiteral(" as caption from SysFont where formname=:formname and tablename='rule'"));
    query.paramByName(QStringLiteral("formname")).setValue(kMessageForm);
    query.open();
    // The first row that matches ends the search, so of two patterns fitting the same message only
    // one is used.
    for (int row = 0; row < query.rowCount(); ++row) {
        const QString pattern = query.value(row, 0).toString().trimmed();
        if (pattern.isEmpty())
            continue;
        // the pattern's text is taken literally, each %n stands for a value
        static const QRegularExpression placeholder(QStringLiteral("%(\\d)"));
        QString expression;
        // The placeholder numbers in the order they stand in the pattern, which need not be
        // ascending; the n-th entry belongs to the n-th group.
        QList<int> order;
        int from = 0;
        QRegularExpressionMatchIterator it = placeholder.globalMatch(pattern);
        while (it.hasNext()) {
            const QRegularExpressionMatch p = it.next();
            // The pattern "%2 exceeds %1." becomes "(.+?) exceeds (.+?)\." with the order 2, 1. A
            // value needs at least one character.
            expression += literal(pattern.mid(from, p.capturedStart() - from)) + QStringLiteral("(.+?)");
            order << p.captured(1).toInt();
            from = p.capturedEnd();
        }
        // The text after the last placeholder, or the whole pattern when it has none. The anchors
        // added below make the pattern cover the entire message and not just a part of it.
        expression += literal(pattern.mid(from));
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("^") + expression + QStringLiteral("$")).match(message.trimmed());
        if (!m.hasMatch())
            continue;
        QString text = query.value(row, 1).toString().trimmed();
        // Continuing the example, the message "12 exceeds 10." captures 12 for %2 and 10 for %1,
        // so a caption "limit %1, asked %2" reads "limit 10, asked 12".
        for (int i = 0; i < order.size(); ++i)
            text.replace(QLatin1Char('%') + QString::number(order.at(i)), m.captured(i + 1));
        // May be empty when the row has no caption in this language; the caller then goes on to
        // the SQLSTATE as if no rule had matched.
        return text;
    }
    return QString();
}

} // namespace

QString ServerRefusalText(db::Connection& connection, const db::Error& error, const QString& formName)
{
    const QString state = error.sqlState();
    const QString message = error.message();
    try {
        // The texts live in the same database, so without a connection there is nothing to look
        // up.
        if (!connection.isConnected())
            return QString();
        // the installation's rules raise their own texts, whatever state they give
        if (const QString rule = ruleText(connection, message); !rule.isEmpty())
            return rule;
        if (state == QLatin1String("42501"))
            return deniedText(connection, error, formName);
        QString kind;
        QString column;
        // A foreign key, refused from one of two sides: the row is still used by others ("inuse"),
        // or it points to a row that does not exist ("fkey"). "Key (a, b)=(1, 2)" gives the column
        // text "a, b", split further down.
        if (state == QLatin1String("23503")) {
            column = firstMatch(message, "Key \\(([^)]+)\\)=");
            kind = message.contains(QLatin1String("is still referenced")) ? QStringLiteral("inuse") : QStringLiteral("fkey");
        } else if (state == QLatin1String("23505")) {
            column = firstMatch(message, "Key \\(([^)]+)\\)=");
            kind = QStringLiteral("unique");
        } else if (state == QLatin1String("23502")) {
            // Not-null messages quote the column directly, so no detail line with a key is needed.
            column = firstMatch(message, "column \"([^\"]+)\"");
            kind = QStringLiteral("notnull");
        } else if (state == QLatin1String("23514")) {
            const QString constraint = firstMatch(message, "check constraint \"([^\"]+)\"");
            // Only a message about a table's row says "for relation". A check on a domain belongs
            // to no column that could be looked up, so column stays empty.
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
        // Kinds ending in 0 have texts that name no field: a unique violation without a readable
        // key becomes "unique0". A check without a column likewise ends as "check0", whatever its
        // constraint is called.
        if (column.isEmpty())
            kind += QStringLiteral("0");
        const QString text = messageText(connection, kind);
        if (text.isEmpty())
            return QString();
        if (column.isEmpty())
            return text;
        // a key of several columns: every column of it, by its caption
        QStringList captions;
        // "a, b" yields two names; the blank after the comma is trimmed, otherwise the second
        // would match no fieldname.
        for (const QString& name : column.split(QLatin1Char(','), Qt::SkipEmptyParts))
            captions << fieldCaption(connection, formName, name.trimmed());
        // English joins the captions with a comma and a blank, the other languages with the
        // Chinese enumeration comma.
        const QString separator = ProgramLanguageCode().trimmed().toLower() == QLatin1String("lgenglish") ? QStringLiteral(", ") : QStringLiteral("、");
        return QString(text).replace(QStringLiteral("%1"), captions.join(separator));
    } catch (const std::exception& lookup) {
        // Reading the text is only an extra: its failure is logged, and the empty answer makes
        // ShownErrorText fall back on the first error's message.
        qCInfo(lcToolkit) << "the refusal's text could not be read:" << lookup.what();
        return QString();
    }
}

QString ShownErrorText(const std::exception& error, const QString& formName)
{
    // The pointer form of the cast gives nullptr for other exceptions instead of throwing; their
    // own text is then shown unchanged.
    const auto* dbError = dynamic_cast<const db::Error*>(&error);
    if (!dbError)
        return QString::fromUtf8(error.what());
    if (db::Connection* connection = ProgramConnection())
        if (const QString text = ServerRefusalText(*connection, *dbError, formName); !text.isEmpty())
            return text;
    // Reached without a connected module and for errors no kind covers: the server's message as it
    // came.
    return dbError->message();
}
