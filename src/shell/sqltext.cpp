/*
 * Cuts stored statements apart by searching text, without parsing SQL. Each public function
 * lower-cases its input first and searches and cuts that same copy, so positions fit and the marks
 * match in any letter case. The prim splits take a plain substring, while MainTableOfQuery goes
 * through findWord for whole words.
 */
#include "sqltext.h"

#include "prompts.h"

namespace {

const QString kPrim = QStringLiteral("prim");

// Letters of any script count, so a keyword touching a Chinese name is no separate word. A dot,
// quote or bracket does end a word.
bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('@') || c == QLatin1Char('#')
        || c == QLatin1Char('$');
}

// Position of the word in the text at or after the position, -1 when it is not there.
qsizetype findWord(const QString& text, const QString& word, qsizetype from = 0)
{
    // A hit inside a longer word is skipped and the search resumes one character on: in "select
    // fromdate from t" the hit at 7 fails and 16 is returned. The comparison is case-sensitive, so
    // callers pass lowered text.
    for (qsizetype at = text.indexOf(word, from); at >= 0; at = text.indexOf(word, at + 1)) {
        const bool startsWord = at == 0 || !isWordChar(text.at(at - 1));
        const qsizetype end = at + word.size();
        const bool endsWord = end >= text.size() || !isWordChar(text.at(end));
        if (startsWord && endsWord)
            return at;
    }
    return -1;
}

} // namespace

QString SqlBeforePrim(const QString& text)
{
    const QString lower = text.toLower();
    const qsizetype at = lower.indexOf(kPrim);
    return at < 0 ? lower : lower.left(at);
}

QString SqlAfterPrim(const QString& text)
{
    const QString lower = text.toLower();
    const qsizetype at = lower.indexOf(kPrim);
    if (at < 0) {
        ui::Prompts::showMessage(QStringLiteral("窗體參數錯誤,請檢查......"));
        return QString();
    }
    // The blank after prim stays: "... prim a,b" gives " a,b".
    return lower.mid(at + kPrim.size());
}

QString MainTableOfQuery(const QString& sql)
{
    const QString lower = sql.toLower();
    const qsizetype from = findWord(lower, QStringLiteral("from"));
    if (from < 0)
        return QString();
    const qsizetype start = from + 4;
    // the clause that ends the table list: the first of these words after "from"
    qsizetype end = -1;
    // The smallest position wins, whatever order the words are tried in. In "select * from po_m a
    // where no=1 order by no" the list starts at 13, where is at 21 and order at 32, so the cut is
    // at 21.
    for (const QString& mark : {QStringLiteral("where"), QStringLiteral("order"), QStringLiteral("group")}) {
        const qsizetype at = findWord(lower, mark, start);
        if (at >= 0 && (end < 0 || at < end))
            end = at;
    }
    return (end < 0 ? lower.mid(start) : lower.mid(start, end - start)).trimmed();
}
