/*
 * Translates the program's own texts from SysFont rows and keeps what it read in one cache for the
 * process. FixedText() looks a text up by form and key, while TranslatedMessage() searches the
 * message rows by their traditional wording, first exactly and then as patterns with values put
 * in. Both fill the cache on first need and empty all of it when the program's connection is a
 * different one. When nothing can be read, both still answer with a usable text.
 */
#include "fixedtexts.h"

#include "captionlanguage.h"
#include "programdatamodule.h"

#include "connection.h"
#include "error.h"
#include "query.h"

#include <QHash>
#include <QRegularExpression>

namespace {

// One message row: the wording to recognise and its translation, in which %1, %2 may stand in
// another order.
struct Message {
    QString traditional;
    QString text;
};

struct Cache {
    // Only compared with the current connection, not used for reading.
    const db::Connection* connection = nullptr;
    QHash<QString, QHash<QString, QString>> forms; // "code|form" -> lower key -> text
    QHash<QString, QList<Message>> messages;        // code -> the message rows
};

const QString kMessageForm = QStringLiteral("fmessage");

// a message row's traditional text as a pattern: %1, %2 ... stand for any text
QRegularExpression patternOf(const QString& traditional, QList<int>& order)
{
    // A placeholder is % and a single digit. The text between placeholders is escaped, so brackets
    // or question marks in a message match literally. Each placeholder becomes a group needing at
    // least one character, and order records its digit: "%2 / %1" gives 2, 1. The anchors make the
    // whole message match, and a value may span lines.
    static const QRegularExpression placeholder(QStringLiteral("%(\\d)"));
    QString expression;
    int from = 0;
    QRegularExpressionMatchIterator it = placeholder.globalMatch(traditional);
    while (it.hasNext()) {
        const QRegularExpressionMatch p = it.next();
        expression += QRegularExpression::escape(traditional.mid(from, p.capturedStart() - from)) + QStringLiteral("(.+?)");
        order << p.captured(1).toInt();
        from = p.capturedEnd();
    }
    expression += QRegularExpression::escape(traditional.mid(from));
    return QRegularExpression(QLatin1Char('^') + expression + QLatin1Char('$'),
                              QRegularExpression::DotMatchesEverythingOption);
}

Cache& cache()
{
    static Cache c;
    return c;
}

} // namespace

void ForgetFixedTexts()
{
    cache() = Cache{};
}

QString FixedText(const QString& formname, const QString& key, const QString& traditional)
{
    const QString code = ProgramLanguageCode().trimmed().toLower();
    const bool english = code == QLatin1String("lgenglish");
    // English falls back to the key, any other language to the traditional text from the call.
    const QString fallback = english ? key : traditional;
    db::Connection* connection = ProgramConnection();
    if (!connection)
        return fallback;
    Cache& c = cache();
    // Texts of another connection may come from another database, so both tables are dropped, not
    // just this form.
    if (c.connection != connection)
        c = Cache{connection, {}, {}};
    // The language is part of the slot ("lgsimp|fmain"), so changing it reads anew and keeps the
    // earlier texts.
    const QString slot = code + QLatin1Char('|') + formname.toLower();
    auto form = c.forms.find(slot);
    if (form == c.forms.end()) {
        QHash<QString, QString> texts;
        try {
            db::Query rows(connection);
            rows.setSql(QStringLiteral("select fieldname, ") + CaptionExpression(code, kSysFontCaptions)
                        + QStringLiteral(" as caption from SysFont where formname=:formname"));
            rows.paramByName(QStringLiteral("formname")).setValue(formname);
            rows.open();
            // Keys are trimmed and lower-cased here and again at the lookup. If two rows end up
            // with the same key, the one read last stays.
            for (rows.first(); !rows.eof(); rows.next())
                texts.insert(rows.fieldByName(QStringLiteral("fieldname"))->asString().trimmed().toLower(),
                             rows.fieldByName(QStringLiteral("caption"))->asString().trimmed());
        } catch (const db::Error&) {
            return fallback; // a refused read is not kept
        }
        // A form without rows is kept as an empty table, so it is not queried again.
        form = c.forms.insert(slot, texts);
    }
    const QString text = form->value(key.trimmed().toLower());
    // A row with a blank caption counts as no row.
    return text.isEmpty() ? fallback : text;
}

QString TranslatedMessage(const QString& text)
{
    const QString code = ProgramLanguageCode().trimmed().toLower();
    // the program's messages are written in traditional Chinese
    if (code != QLatin1String("lgsimp") && code != QLatin1String("lgenglish"))
        return text;
    db::Connection* connection = ProgramConnection();
    if (!connection)
        return text;
    Cache& c = cache();
    if (c.connection != connection)
        c = Cache{connection, {}, {}};
    auto rows = c.messages.find(code);
    if (rows == c.messages.end()) {
        QList<Message> read;
        try {
            db::Query q(connection);
            // The traditional column is read whatever the language, because it is what the message
            // is compared with.
            q.setSql(QStringLiteral("select fieldcaption as traditional, ") + CaptionExpression(code, kSysFontCaptions)
                     + QStringLiteral(" as caption from SysFont where formname=:formname"));
            q.paramByName(QStringLiteral("formname")).setValue(kMessageForm);
            q.open();
            for (q.first(); !q.eof(); q.next())
                read.append({q.fieldByName(QStringLiteral("traditional"))->asString().trimmed(),
                             q.fieldByName(QStringLiteral("caption"))->asString().trimmed()});
        } catch (const db::Error&) {
            // Nothing is stored, so the next message tries the read again.
            return text;
        }
        rows = c.messages.insert(code, read);
    }
    const QString trimmed = text.trimmed();
    // Exact wording goes first, so a message with a row of its own is not caught by a broader
    // pattern.
    for (const Message& m : *rows)
        if (!m.traditional.isEmpty() && !m.text.isEmpty() && m.traditional == trimmed)
            return m.text;
    // a message with values put in: the row whose text, values for %1, %2, matches
    for (const Message& m : *rows) {
        if (m.text.isEmpty() || !m.traditional.contains(QLatin1Char('%')))
            continue;
        QList<int> order;
        // The row "第%1行,共%2行" matches "第3行,共9行" with the captures 3 and 9; the translation "Row %1
        // of %2" becomes "Row 3 of 9". The first row that matches decides.
        const QRegularExpressionMatch match = patternOf(m.traditional, order).match(trimmed);
        if (!match.hasMatch())
            continue;
        QString out = m.text;
        // Group i + 1 belongs to the digit order[i], and replace fills every place where the
        // translation repeats that placeholder.
        for (int i = 0; i < order.size(); ++i)
            out.replace(QLatin1Char('%') + QString::number(order.at(i)), match.captured(i + 1));
        return out;
    }
    return text;
}
