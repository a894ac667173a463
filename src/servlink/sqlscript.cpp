/*
 * Cuts a SQL file into single statements, holding only the current line and statement in memory.
 * next() runs a state machine over the bytes and hands out one statement per call; after a COPY
 * ... FROM stdin the rows come from copyLine(), and rows left unread are skipped by the following
 * next(). Both draw on readLine() and share its line, offset and line number. At the end of the
 * file finish() decides whether it was complete; failures are thrown as db::Error.
 */
#include "sqlscript.h"

#include "error.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace servlink {

namespace {

const QByteArray byteOrderMark("\xEF\xBB\xBF");

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// letters, digits, "_" and "$" continue an identifier, as do the bytes of a multi-byte character
bool isIdentifierChar(char c)
{
    // Plain char may be signed: without the cast, bytes from 0x80 up would be negative and fail
    // the last test.
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' || u == '$'
        || u >= 0x80;
}

bool isTagStart(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_' || u >= 0x80;
}

} // namespace

SqlScript::SqlScript(const QString& fileName, const QString& shownName)
    : m_file(fileName)
    , m_shown(shownName)
{
    if (!m_file.open(QIODevice::ReadOnly))
        throw db::Error(QStringLiteral("無法打開文件 \"%1\": %2").arg(m_shown, m_file.errorString()));
    m_size = m_file.size();
}

void SqlScript::fail(const QString& reason, int line) const
{
    if (line > 0)
        throw db::Error(QStringLiteral("\"%1\" 第 %2 行: %3").arg(m_shown).arg(line).arg(reason));
    throw db::Error(QStringLiteral("\"%1\": %2").arg(m_shown, reason));
}

bool SqlScript::readLine()
{
    // Empty means the end or a read error, since a blank line still carries its newline; only
    // error() tells the two apart.
    m_line = m_file.readLine();
    m_offset = 0;
    if (m_line.isEmpty()) {
        if (m_file.error() != QFileDevice::NoError)
            throw db::Error(QStringLiteral("無法讀取文件 \"%1\": %2").arg(m_shown, m_file.errorString()));
        m_atEnd = true;
        return false;
    }
    ++m_lineNumber;
    if (m_lineNumber == 1 && m_line.startsWith(byteOrderMark))
        m_offset = 3;
    // Each line can be decoded alone, because a newline byte is never part of a longer UTF-8
    // character. NUL is valid UTF-8 and so needs its own test.
    QStringDecoder decoder(QStringDecoder::Utf8);
    (void)decoder.decode(m_line);
    if (m_line.contains('\0') || decoder.hasError())
        fail(QStringLiteral("不是 UTF-8 文本: 這不是 SQL 腳本或 pg_dump 文件"), m_lineNumber);
    return true;
}

void SqlScript::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    if (!m_sawStatement)
        fail(QStringLiteral("文件裏沒有任何 SQL 語句, 不是本系統的數據庫文件"), 0);
    if (m_plainDump && !m_dumpClosed)
        fail(QStringLiteral("pg_dump 文件不完整: 沒有結尾的 \"-- PostgreSQL database dump complete\""), 0);
}

// Gives one raw row, newline included. False means that no COPY is open or that its closing "\."
// was just consumed; a file ending before that throws, naming the line where the COPY statement
// ended.
bool SqlScript::copyLine(QByteArray& line)
{
    if (!m_inCopy)
        return false;
    if (!readLine())
        fail(QStringLiteral("COPY 的數據沒有結尾的 \\. , 文件不完整"), m_copyLine);
    if (m_line == "\\.\n" || m_line == "\\.\r\n" || m_line == "\\.") {
        m_inCopy = false;
        m_offset = int(m_line.size());
        return false;
    }
    line = m_line;
    m_offset = int(m_line.size());
    return true;
}

bool SqlScript::next(Statement& statement)
{
    static const QRegularExpression pgDumpCommand(QStringLiteral("^\\\\(un)?restrict [A-Za-z0-9]+\\s*$"));
    // The dot also matches line breaks, so a column list may run over several lines. "COPY t (a,
    // b) FROM stdin;" matches, "COPY t TO stdout;" does not.
    static const QRegularExpression copyFromStdin(QStringLiteral("^copy\\s.*\\sfrom\\s+stdin\\b"),
                                                  QRegularExpression::CaseInsensitiveOption
                                                      | QRegularExpression::DotMatchesEverythingOption);
    for (QByteArray skipped; m_inCopy && copyLine(skipped);) {
    }
    if (m_atEnd) {
        finish();
        return false;
    }

    enum class State { Top, Quote, Identifier, Dollar, Comment };
    // These locals outlive each readLine(), which lets a string, comment or body span lines. Each
    // call can start at Top because a statement's closing ";" is recognised only there.
    State state = State::Top;
    bool escapes = false;
    QByteArray tag;
    int commentDepth = 0;
    bool keepComment = false;
    int parens = 0;
    // a SQL-standard body (CREATE [OR REPLACE] FUNCTION|PROCEDURE ... BEGIN ATOMIC ... END)
    // holds statements of its own: its ";" end nothing, as psql reads it
    // the first letters of the first four words where they are create, or, replace, function or
    // procedure, else blank
    QByteArray leading(4, ' ');
    int words = 0;
    int beginDepth = 0;
    QByteArray text;
    int startLine = 0;

    const auto take = [&](bool terminated) {
        statement.text = text;
        statement.line = startLine;
        statement.copyFromStdin = terminated && copyFromStdin.match(QString::fromUtf8(text)).hasMatch();
        m_sawStatement = true;
        // A statement after the dump's closing line cancels that line, so finish() accepts a plain
        // dump only when no statement follows it.
        m_dumpClosed = false;
    };

    for (;;) {
        if (m_offset >= m_line.size() && !readLine())
            break;
        const char* p = m_line.constData();
        const int n = int(m_line.size());
        // Only a line that starts between statements counts: the same words inside a string, a
        // function body or COPY data leave the flags alone.
        if (m_offset == 0 && state == State::Top && text.isEmpty()) {
            const QByteArray whole = m_line.trimmed();
            if (whole == "-- PostgreSQL database dump" && !m_sawStatement)
                m_plainDump = true;
            else if (whole == "-- PostgreSQL database dump complete")
                m_dumpClosed = true;
        }
        int i = m_offset;
        while (i < n) {
            const char c = p[i];
            const char after = i + 1 < n ? p[i + 1] : '\0';
            switch (state) {
            case State::Top:
                if (text.isEmpty() && isSpace(c)) {
                    ++i;
                } else if (c == '-' && after == '-') {
                    // The newline goes in too, so the next line is not drawn into the comment.
                    // Comments ahead of a statement are dropped, which keeps COPY at the start of
                    // the text, where its pattern looks.
                    if (!text.isEmpty())
                        text.append(p + i, n - i);
                    i = n;
                } else if (c == '/' && after == '*') {
                    state = State::Comment;
                    commentDepth = 1;
                    keepComment = !text.isEmpty();
                    if (keepComment)
                        text += "/*";
                    i += 2;
                } else if (c == '\\') {
                    const QByteArray rest = m_line.mid(i);
                    if (text.isEmpty() && pgDumpCommand.match(QString::fromUtf8(rest)).hasMatch()) {
                        i = n;
                        break;
                    }
                    QByteArray command = rest.trimmed();
                    for (int k = 1; k < command.size(); ++k) {
                        if (isSpace(command.at(k))) {
                            command.truncate(k);
                            break;
                        }
                    }
                    fail(QStringLiteral("含有 psql 命令 \"%1\", 沒有附加: 數據庫文件只能含有 SQL 語句和它們的數據")
                             .arg(QString::fromUtf8(command)),
                         m_lineNumber);
                } else {
                    if (text.isEmpty())
                        startLine = m_lineNumber;
                    if (c == '\'') {
                        // An E is a string prefix only as a word of its own: in E'a\'b' the
                        // backslash keeps the string open, while in type'x' the "p" before the "e"
                        // rules it out.
                        const bool prefixE = !text.isEmpty() && (text.endsWith('e') || text.endsWith('E'))
                            && (text.size() == 1 || !isIdentifierChar(text.at(text.size() - 2)));
                        escapes = m_backslashEscapes || prefixE;
                        state = State::Quote;
                    } else if (c == '"') {
                        state = State::Identifier;
                    } else if (c == '$' && (text.isEmpty() || !isIdentifierChar(text.back()))) {
                        // "$$" is a tag without a name, "$fn$" one with a name. "$1" stops at the
                        // digit, and its "$" goes in as plain text.
                        int j = i + 1;
                        if (j < n && isTagStart(p[j]))
                            while (j < n && isIdentifierChar(p[j]) && p[j] != '$')
                                ++j;
                        if (j < n && p[j] == '$') {
                            tag = m_line.mid(i, j - i + 1);
                            text += tag;
                            i = j + 1;
                            state = State::Dollar;
                            break;
                        }
                    } else if (c == '(') {
                        // A ";" inside parentheses ends nothing, as in a rule's DO ALSO (DELETE
                        // FROM a; DELETE FROM b).
                        ++parens;
                    } else if (c == ')' && parens > 0) {
                        --parens;
                    } else if (isTagStart(c) && (text.isEmpty() || !isIdentifierChar(text.back()))) {
                        int j = i + 1;
                        while (j < n && isIdentifierChar(p[j]))
                            ++j;
                        const QByteArray word = m_line.mid(i, j - i).toLower();
                        if (words < 4 && (word == "create" || word == "or" || word == "replace" || word == "function"
                                          || word == "procedure"))
                            leading[words] = word.at(0);
                        ++words;
                        // "create or replace function" gives "corf", "create table" only "c" and
                        // blanks. In BEGIN ATOMIC SELECT CASE WHEN a THEN 1 END; END; the depth
                        // goes 1, 2, 1, 0, so only the last ";" ends the statement. Words in a
                        // dollar-quoted body never reach this count.
                        const bool routine = leading.startsWith("cf") || leading.startsWith("cp")
                            || leading.startsWith("corf") || leading.startsWith("corp");
                        if (routine && parens == 0) {
                            if (word == "begin")
                                ++beginDepth;
                            else if (word == "case" && beginDepth > 0)
                                ++beginDepth;
                            else if (word == "end" && beginDepth > 0)
                                --beginDepth;
                        }
                        text += m_line.mid(i, j - i);
                        i = j;
                        break;
                    } else if (c == ';' && parens == 0 && beginDepth == 0) {
                        text += c;
                        // The rest of the line waits for the next call: after the first statement
                        // of "SELECT 1; SELECT 2;" the offset is 9.
                        m_offset = i + 1;
                        take(true);
                        if (statement.copyFromStdin) {
                            // the data begins on the next line
                            if (!m_line.mid(m_offset).trimmed().isEmpty())
                                fail(QStringLiteral("COPY ... FROM stdin 之後同一行還有文字"), m_lineNumber);
                            m_offset = n;
                            m_inCopy = true;
                            m_copyLine = m_lineNumber;
                        }
                        return true;
                    }
                    text += c;
                    ++i;
                }
                break;
            case State::Quote:
                text += c;
                ++i;
                if (escapes && c == '\\') {
                    if (i < n) {
                        text += p[i];
                        ++i;
                    }
                } else if (c == '\'') {
                    if (after == '\'') {
                        text += after;
                        ++i;
                    } else {
                        state = State::Top;
                    }
                }
                break;
            case State::Identifier:
                text += c;
                ++i;
                // A doubled quote needs no case of its own: the first closes the name, the second
                // opens it again, and the text stays the same.
                if (c == '"')
                    state = State::Top;
                break;
            case State::Dollar:
                // Only the full opening tag closes the body: within $fn$ a "$$" is plain text.
                if (c == '$' && m_line.mid(i, tag.size()) == tag) {
                    text += tag;
                    i += int(tag.size());
                    state = State::Top;
                } else {
                    text += c;
                    ++i;
                }
                break;
            case State::Comment:
                if (c == '*' && after == '/') {
                    if (keepComment)
                        text += "*/";
                    i += 2;
                    if (--commentDepth == 0)
                        state = State::Top;
                } else if (c == '/' && after == '*') {
                    if (keepComment)
                        text += "/*";
                    i += 2;
                    ++commentDepth;
                } else {
                    if (keepComment)
                        text += c;
                    ++i;
                }
                break;
            }
        }
        m_offset = qMax(m_offset, i);
        if (i >= n)
            m_offset = n;
    }
    // startLine is still 0 when an unclosed comment stands before any statement text; the last
    // line read is named instead.
    if (state != State::Top)
        fail(QStringLiteral("語句沒有結尾 (引號或註釋沒有關閉), 文件不完整"), startLine > 0 ? startLine : m_lineNumber);
    // The last statement may lack its ";". It is handed out first, and the following call finds
    // m_atEnd set and runs finish().
    if (!text.trimmed().isEmpty()) {
        take(false);
        return true;
    }
    finish();
    return false;
}

// Reads the whole file without executing anything and throws at the first fault. COPY rows are
// skipped by next(), yet still pass the UTF-8 test and need their closing "\.".
void SqlScript::check(const QString& fileName, const QString& shownName)
{
    SqlScript script(fileName, shownName);
    Statement statement;
    // next() does not act on this setting itself, so it has to be passed on before the following
    // statement is read: "= off" makes backslashes escape in ordinary strings, "= on" ends that.
    while (script.next(statement)) {
        // a dump that turns the escapes on for its strings is read as the server would
        if (statement.text.simplified().toLower().startsWith("set standard_conforming_strings"))
            script.setBackslashEscapes(statement.text.toLower().contains("off"));
    }
}

} // namespace servlink
