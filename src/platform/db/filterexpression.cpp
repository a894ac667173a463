#include "filterexpression.h"

#include "asciicase.h"
#include "error.h"
#include "field.h"
#include "formatsettings.h"
#include "rowstore.h"
#include "valuecodec.h"

#include <libpq-fe.h>

#include <QDateTime>
#include <QRegularExpression>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace db {

namespace {

enum class Op { Eq, Ne, Lt, Gt, Le, Ge };

// folded (lower-case) UTF-8 of a cell, into out
void fold(const char* s, int len, std::string& out)
{
    if (isAscii(s, len)) {
        out.resize(size_t(len));
        for (int i = 0; i < len; ++i)
            out[size_t(i)] = lowerAscii(s[i]);
        return;
    }
    const QByteArray lower = QString::fromUtf8(s, len).toLower().toUtf8();
    out.assign(lower.constData(), size_t(lower.size()));
}

QByteArray foldText(const QString& text)
{
    return text.toLower().toUtf8();
}

// cell as server text
struct Cell {
    bool null = true;
    const char* s = nullptr;
    int len = 0;
};

long long timeMsecs(const char* s, int len)
{
    if (len < 8)
        return 0;
    auto d = [&](int i) { return s[i] - '0'; };
    long long ms = ((d(0) * 10 + d(1)) * 3600LL + (d(3) * 10 + d(4)) * 60 + (d(6) * 10 + d(7))) * 1000;
    if (len > 9 && s[8] == '.') {
        int scale = 100;
        for (int i = 9; i < len && i < 12 && s[i] >= '0' && s[i] <= '9'; ++i, scale /= 10)
            ms += d(i) * scale;
    }
    return ms;
}

bool dateTimeKey(const char* s, int len, long long* out)
{
    int jd = 0;
    if (!ValueCodec::parseIsoDate(s, len, &jd))
        return false;
    bool zone = false;
    for (int i = 19; i < len; ++i)
        if (s[i] == '+' || s[i] == '-')
            zone = true;
    const bool plain = len == 10 || (len > 10 && s[10] == ' ');
    if (!zone && plain && jd != std::numeric_limits<int>::max() && jd != std::numeric_limits<int>::min()) {
        *out = jd * 86400000LL + (len > 11 ? timeMsecs(s + 11, len - 11) : 0);
        return true;
    }
    *out = ValueCodec::timestampKey(ValueCodec::decode(FieldType::DateTime, s, len).toDateTime());
    return true;
}

long long dateTimeKey(const QDateTime& dt)
{
    return ValueCodec::timestampKey(dt);
}

} // namespace

struct FilterExpression::Node {
    virtual ~Node() = default;
    virtual bool eval(const RowStore* r, int row, const std::vector<QVariant>* overlay) const = 0;
};

namespace {

using NodePtr = std::unique_ptr<FilterExpression::Node>;

// a chain of AND (or OR) terms is one node, so a long chain costs no depth
struct AndNode : FilterExpression::Node {
    std::vector<NodePtr> terms;
    bool eval(const RowStore* r, int row, const std::vector<QVariant>* o) const override
    {
        for (const NodePtr& t : terms)
            if (!t->eval(r, row, o))
                return false;
        return true;
    }
};

struct OrNode : FilterExpression::Node {
    std::vector<NodePtr> terms;
    bool eval(const RowStore* r, int row, const std::vector<QVariant>* o) const override
    {
        for (const NodePtr& t : terms)
            if (t->eval(r, row, o))
                return true;
        return false;
    }
};

struct NotNode : FilterExpression::Node {
    NodePtr a;
    bool eval(const RowStore* r, int row, const std::vector<QVariant>* o) const override
    {
        return !a->eval(r, row, o);
    }
};

struct ColumnNode : FilterExpression::Node {
    int column = 0;
    FieldType type = FieldType::Unknown;

    void read(const RowStore* r, int row, const std::vector<QVariant>* overlay, Cell& cell) const
    {
        if (overlay) {
            const QVariant& v = (*overlay)[size_t(column)];
            if (!v.isValid() || v.isNull()) {
                cell.null = true;
                return;
            }
            // the cell is read before the next one is: one text for all
            static thread_local QByteArray hold;
            hold = ValueCodec::encode(v, type);
            cell.null = false;
            cell.s = hold.constData();
            cell.len = int(hold.size());
        } else {
            if (!r->text(row, column, &cell.s, &cell.len)) {
                cell.null = true;
                return;
            }
            cell.null = false;
        }
        if (type == FieldType::FixedChar)
            while (cell.len > 0 && cell.s[cell.len - 1] == ' ')
                --cell.len;
    }
};

// one comparison with a constant, prepared for the field's type
struct Constant {
    enum Kind { Integer, Real, Bool, Day, Stamp, Clock, Text } kind = Text;
    long long i = 0;
    double d = 0;
    bool integral = true;
    bool b = false;
    QByteArray text; // folded
};

int compareText(const char* s, int len, const QByteArray& folded)
{
    static thread_local std::string buffer;
    const char* a = s;
    int alen = len;
    if (!isAscii(s, len)) {
        fold(s, len, buffer);
        a = buffer.data();
        alen = int(buffer.size());
        const int n = std::min(alen, int(folded.size()));
        const int c = std::memcmp(a, folded.constData(), size_t(n));
        if (c != 0)
            return c;
        return alen - int(folded.size());
    }
    const int n = std::min(alen, int(folded.size()));
    for (int k = 0; k < n; ++k) {
        const unsigned char ca = static_cast<unsigned char>(lowerAscii(a[k]));
        const unsigned char cb = static_cast<unsigned char>(folded.at(k));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return alen - int(folded.size());
}

// 1 to 18 decimal digits without a sign (they cannot overflow); false for anything else
inline bool parseDigits(const char* s, int len, qint64* out)
{
    qint64 v = 0;
    for (int k = 0; k < len; ++k) {
        const unsigned digit = unsigned(static_cast<unsigned char>(s[k])) - unsigned('0');
        if (digit > 9)
            return false;
        v = v * 10 + qint64(digit);
    }
    *out = v;
    return true;
}

// the common short unsigned integer here, anything else by the codec
inline bool parseCellInteger(const char* s, int len, qint64* out)
{
    if (len > 0 && len <= 18 && parseDigits(s, len, out))
        return true;
    return ValueCodec::parseInteger(s, len, out);
}

// <0, 0, >0; cell not null
int compareCell(const Cell& cell, FieldType type, const Constant& c)
{
    switch (c.kind) {
    case Constant::Integer: {
        qint64 v = 0;
        if (!parseCellInteger(cell.s, cell.len, &v))
            return -2;
        if (c.integral)
            return v < c.i ? -1 : (v > c.i ? 1 : 0);
        return double(v) < c.d ? -1 : (double(v) > c.d ? 1 : 0);
    }
    case Constant::Real: {
        double v = 0;
        if (type == FieldType::Currency)
            v = ValueCodec::decode(type, cell.s, cell.len).toDouble();
        else
            v = std::strtod(cell.s, nullptr);
        return v < c.d ? -1 : (v > c.d ? 1 : 0);
    }
    case Constant::Bool: {
        const bool v = cell.len > 0 && cell.s[0] == 't';
        return v == c.b ? 0 : (v ? 1 : -1);
    }
    case Constant::Day: {
        int jd = 0;
        if (!ValueCodec::parseIsoDate(cell.s, cell.len, &jd))
            return -2;
        return jd < c.i ? -1 : (jd > c.i ? 1 : 0);
    }
    case Constant::Stamp: {
        long long v = 0;
        if (!dateTimeKey(cell.s, cell.len, &v))
            return -2;
        return v < c.i ? -1 : (v > c.i ? 1 : 0);
    }
    case Constant::Clock: {
        const long long v = timeMsecs(cell.s, cell.len);
        return v < c.i ? -1 : (v > c.i ? 1 : 0);
    }
    case Constant::Text:
        return compareText(cell.s, cell.len, c.text);
    }
    return -2;
}

struct CompareNode : ColumnNode {
    Op op = Op::Eq;
    Constant constant;
    bool eval(const RowStore* r, int row, const std::vector<QVariant>* o) const override
    {
        Cell cell;
        read(r, row, o, cell);
        if (cell.null) {
            if (constant.kind == Constant::Text) {
                cell.null = false;
                cell.s = "";
                cell.len = 0;
            } else {
                return op == Op::Ne;
            }
        }
        int c;
        qint64 v = 0;
        if (constant.kind == Constant::Integer && constant.integral && cell.len > 0 && cell.len <= 18
            && parseDigits(cell.s, cell.len, &v))
            c = v < constant.i ? -1 : (v > constant.i ? 1 : 0); // the common case without a call
        else
            c = compareCell(cell, type, constant);
        if (c == -2)
            return op == Op::Ne;
        switch (op) {
        case Op::Eq: return c == 0;
        case Op::Ne: return c != 0;
        case Op::Lt: return c < 0;
        case Op::Gt: return c > 0;
        case Op::Le: return c <= 0;
        case Op::Ge: return c >= 0;
        }
        return false;
    }
};

struct InNode : ColumnNode {
    std::vector<Constant> constants;
    bool negate = false;
    bool eval(const RowStore* r, int row, const std::vector<QVariant>* o) const override
    {
        Cell cell;
        read(r, row, o, cell);
        if (cell.null) {
            if (!constants.empty() && constants.front().kind == Constant::Text) {
                cell.null = false;
                cell.s = "";
                cell.len = 0;
            } else {
                return negate;
            }
        }
        for (const Constant& c : constants)
            if (compareCell(cell, type, c) == 0)
                return !negate;
        return negate;
    }
};

struct NullNode : ColumnNode {
    bool negate = false;
    bool eval(const RowStore* r, int row, const std::vector<QVariant>* o) const override
    {
        Cell cell;
        read(r, row, o, cell);
        return cell.null != negate;
    }
};

struct LikeNode : ColumnNode {
    // folded pattern pieces between wildcards
    std::vector<std::string> pieces;
    bool anchoredStart = true;
    bool anchoredEnd = true;
    bool negate = false;

    // a pattern of one leading piece ("abc*"): the piece is ASCII
    bool prefixOnly = false;
    bool text = false; // a string field


    bool match(const char* s, int len) const
    {
        if (prefixOnly) {
            // the text's first bytes against the piece; a text whose first bytes are not ASCII is
            // folded whole (a few letters fold to ASCII ones)
            const std::string& p = pieces.front();
            const int n = int(p.size());
            if (len < n) {
                if (isAscii(s, len))
                    return false;
            } else {
                int k = 0;
                for (; k < n; ++k) {
                    const char c = s[k];
                    if (static_cast<unsigned char>(c) >= 0x80)
                        break;
                    if (lowerAscii(c) != p[size_t(k)])
                        return false;
                }
                if (k == n)
                    return true;
            }
        }
        static thread_local std::string buffer;
        fold(s, len, buffer);
        const char* text = buffer.data();
        size_t n = buffer.size();
        size_t pos = 0;
        for (size_t k = 0; k < pieces.size(); ++k) {
            const std::string& p = pieces[k];
            const bool first = k == 0;
            const bool last = k + 1 == pieces.size();
            if (first && anchoredStart) {
                if (n < p.size() || std::memcmp(text, p.data(), p.size()) != 0)
                    return false;
                pos = p.size();
                if (last && anchoredEnd)
                    return pos == n;
                continue;
            }
            if (last && anchoredEnd) {
                if (n - pos < p.size())
                    return false;
                return std::memcmp(text + n - p.size(), p.data(), p.size()) == 0;
            }
            if (p.empty())
                continue;
            const void* found = memmem(text + pos, n - pos, p.data(), p.size());
            if (!found)
                return false;
            pos = size_t(static_cast<const char*>(found) - text) + p.size();
        }
        return !anchoredEnd || pos == n || pieces.empty();
    }

    bool eval(const RowStore* r, int row, const std::vector<QVariant>* o) const override
    {
        Cell cell;
        read(r, row, o, cell);
        if (cell.null) {
            if (!text)
                return negate;
            cell.s = "";
            cell.len = 0;
        } else if (prefixOnly && text) {
            // the common "abc*" on ASCII text without a call; a non-ASCII byte goes the long way
            const std::string& p = pieces.front();
            const int n = int(p.size());
            if (cell.len >= n) {
                int k = 0;
                while (k < n && static_cast<unsigned char>(cell.s[k]) < 0x80 && lowerAscii(cell.s[k]) == p[size_t(k)])
                    ++k;
                if (k == n)
                    return !negate;
                if (static_cast<unsigned char>(cell.s[k]) < 0x80)
                    return negate;
            }
        }
        if (!text && type != FieldType::Unknown) {
            // other types match on their display text
            const QString shown = ValueCodec::displayText(ValueCodec::decode(type, cell.s, cell.len), type);
            const QByteArray utf8 = shown.toUtf8();
            return match(utf8.constData(), int(utf8.size())) != negate;
        }
        return match(cell.s, cell.len) != negate;
    }
};

// --- parser

struct Token {
    enum Kind { End, Name, String, Number, Date, Symbol } kind = End;
    QString text;
    int pos = 0;
};

class Parser {
public:
    Parser(const QString& text, const std::vector<std::unique_ptr<Field>>& fields)
        : m_text(text), m_fields(fields)
    {
        advance();
    }

    NodePtr parseAll()
    {
        NodePtr node = parseOr();
        if (m_token.kind != Token::End)
            fail(QStringLiteral("unexpected '%1'").arg(m_token.text));
        return node;
    }

private:
    [[noreturn]] void fail(const QString& what, int pos = -1) const
    {
        const int at = pos < 0 ? m_token.pos : pos;
        throw FilterError(QStringLiteral("Invalid filter at position %1: %2").arg(at + 1).arg(what),
                          at, m_text);
    }

    bool isKeyword(const char* word) const
    {
        return m_token.kind == Token::Name
            && m_token.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    bool isSymbol(const char* symbol) const
    {
        return m_token.kind == Token::Symbol && m_token.text == QLatin1String(symbol);
    }

    void advance()
    {
        const int n = m_text.size();
        while (m_pos < n && m_text.at(m_pos).isSpace())
            ++m_pos;
        m_token = Token();
        m_token.pos = m_pos;
        if (m_pos >= n)
            return;
        const QChar c = m_text.at(m_pos);
        if (c == QLatin1Char('\'')) {
            QString value;
            int i = m_pos + 1;
            bool closed = false;
            while (i < n) {
                if (m_text.at(i) == QLatin1Char('\'')) {
                    if (i + 1 < n && m_text.at(i + 1) == QLatin1Char('\'')) {
                        value += QLatin1Char('\'');
                        i += 2;
                        continue;
                    }
                    closed = true;
                    ++i;
                    break;
                }
                value += m_text.at(i++);
            }
            if (!closed)
                fail(QStringLiteral("the quoted value is not closed"), m_pos);
            m_token.kind = Token::String;
            m_token.text = value;
            m_pos = i;
            return;
        }
        if (c == QLatin1Char('#')) {
            const int end = m_text.indexOf(QLatin1Char('#'), m_pos + 1);
            if (end < 0)
                fail(QStringLiteral("the date is not closed with #"), m_pos);
            m_token.kind = Token::Date;
            m_token.text = m_text.mid(m_pos + 1, end - m_pos - 1);
            m_pos = end + 1;
            return;
        }
        if (c == QLatin1Char('[') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            const int end = m_text.indexOf(close, m_pos + 1);
            if (end < 0)
                fail(QStringLiteral("the field name is not closed"), m_pos);
            m_token.kind = Token::Name;
            m_token.text = m_text.mid(m_pos + 1, end - m_pos - 1);
            m_quotedName = true;
            m_pos = end + 1;
            return;
        }
        m_quotedName = false;
        if (c.isDigit() || ((c == QLatin1Char('-') || c == QLatin1Char('+') || c == QLatin1Char('.'))
                            && m_pos + 1 < n && (m_text.at(m_pos + 1).isDigit() || m_text.at(m_pos + 1) == QLatin1Char('.')))) {
            int i = m_pos + 1;
            while (i < n && (m_text.at(i).isDigit() || m_text.at(i) == QLatin1Char('.')
                             || m_text.at(i) == QLatin1Char('e') || m_text.at(i) == QLatin1Char('E')))
                ++i;
            m_token.kind = Token::Number;
            m_token.text = m_text.mid(m_pos, i - m_pos);
            m_pos = i;
            return;
        }
        if (c.isLetter() || c == QLatin1Char('_')) {
            int i = m_pos + 1;
            while (i < n && (m_text.at(i).isLetterOrNumber() || m_text.at(i) == QLatin1Char('_')
                             || m_text.at(i) == QLatin1Char('.')))
                ++i;
            m_token.kind = Token::Name;
            m_token.text = m_text.mid(m_pos, i - m_pos);
            m_pos = i;
            return;
        }
        static const char* const symbols[] = {"<>", "!=", "<=", ">=", "=", "<", ">", "(", ")", ","};
        for (const char* s : symbols) {
            const QLatin1String sym(s);
            if (QStringView(m_text).mid(m_pos).startsWith(sym)) {
                m_token.kind = Token::Symbol;
                m_token.text = sym;
                m_pos += int(sym.size());
                return;
            }
        }
        fail(QStringLiteral("unexpected character '%1'").arg(c));
    }

    NodePtr parseOr()
    {
        NodePtr first = parseAnd();
        if (!isKeyword("or"))
            return first;
        auto node = std::make_unique<OrNode>();
        node->terms.push_back(std::move(first));
        while (isKeyword("or")) {
            advance();
            node->terms.push_back(parseAnd());
        }
        return node;
    }

    NodePtr parseAnd()
    {
        NodePtr first = parseUnary();
        if (!isKeyword("and"))
            return first;
        auto node = std::make_unique<AndNode>();
        node->terms.push_back(std::move(first));
        while (isKeyword("and")) {
            advance();
            node->terms.push_back(parseUnary());
        }
        return node;
    }

    // one more level of parentheses or NOT; refused past kMaxDepth, before the stack runs out
    void descend()
    {
        if (++m_depth > kMaxDepth)
            fail(QStringLiteral("the filter nests deeper than %1 levels").arg(kMaxDepth));
    }

    NodePtr parseUnary()
    {
        if (isKeyword("not")) {
            descend();
            advance();
            auto node = std::make_unique<NotNode>();
            node->a = parseUnary();
            --m_depth;
            return node;
        }
        if (isSymbol("(")) {
            descend();
            const int open = m_token.pos;
            advance();
            NodePtr inner = parseOr();
            --m_depth;
            if (!isSymbol(")"))
                fail(m_token.kind == Token::End
                         ? QStringLiteral("the parenthesis opened at position %1 is not closed").arg(open + 1)
                         : QStringLiteral("expected ')' instead of '%1'").arg(m_token.text));
            advance();
            return inner;
        }
        return parseCondition();
    }

    const Field* lookField(const QString& name, int pos) const
    {
        for (const auto& f : m_fields)
            if (f->fieldName().compare(name, Qt::CaseInsensitive) == 0)
                return f.get();
        fail(QStringLiteral("unknown field '%1'").arg(name), pos);
    }

    Constant constantFor(const Field& field, const Token& token) const
    {
        if (token.kind != Token::String && token.kind != Token::Number && token.kind != Token::Date
            && !(token.kind == Token::Name && (token.text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
                                               || token.text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)))
            fail(token.kind == Token::End ? QStringLiteral("a value is missing")
                                          : QStringLiteral("expected a value instead of '%1'").arg(token.text),
                 token.pos);
        const QString text = token.text;
        Constant c;
        const FieldType type = field.dataType();
        const auto bad = [&](const char* kind) {
            fail(QStringLiteral("'%1' is not a valid %2 for field %3")
                     .arg(text, QLatin1String(kind), field.fieldName()),
                 token.pos);
        };
        switch (type) {
        case FieldType::SmallInt:
        case FieldType::Integer:
        case FieldType::LargeInt: {
            bool ok = false;
            c.kind = Constant::Integer;
            c.i = text.trimmed().toLongLong(&ok);
            if (!ok) {
                c.d = text.trimmed().toDouble(&ok);
                c.integral = false;
            }
            if (!ok)
                bad("number");
            break;
        }
        case FieldType::Float:
        case FieldType::BCD:
        case FieldType::Currency: {
            bool ok = false;
            c.kind = Constant::Real;
            c.d = text.trimmed().toDouble(&ok);
            if (!ok)
                bad("number");
            break;
        }
        case FieldType::Boolean: {
            c.kind = Constant::Bool;
            try {
                c.b = ValueCodec::convert(QVariant(text), FieldType::Boolean, field.fieldName()).toBool();
            } catch (const ConversionError&) {
                bad("boolean");
            }
            break;
        }
        case FieldType::Date: {
            c.kind = Constant::Day;
            const QDate date = FormatSettings::current().parseDate(text);
            if (!date.isValid())
                bad("date");
            c.i = date.toJulianDay();
            break;
        }
        case FieldType::DateTime: {
            c.kind = Constant::Stamp;
            const QDateTime dt = FormatSettings::current().parseDateTime(text);
            if (!dt.isValid())
                bad("date");
            c.i = dateTimeKey(dt);
            break;
        }
        case FieldType::Time: {
            c.kind = Constant::Clock;
            const QTime t = FormatSettings::current().parseTime(text);
            if (!t.isValid())
                bad("time");
            c.i = t.msecsSinceStartOfDay();
            break;
        }
        default:
            c.kind = Constant::Text;
            c.text = foldText(type == FieldType::FixedChar ? QString(text).remove(QRegularExpression(QStringLiteral(" +$"))) : text);
            break;
        }
        return c;
    }

    NodePtr parseCondition()
    {
        if (m_token.kind != Token::Name || (!m_quotedName && (isKeyword("and") || isKeyword("or"))))
            fail(m_token.kind == Token::End ? QStringLiteral("a condition is missing")
                                            : QStringLiteral("expected a field name instead of '%1'").arg(m_token.text));
        const Field* field = lookField(m_token.text, m_token.pos);
        const int column = field->index();
        const FieldType type = field->dataType();
        advance();

        bool negate = false;
        if (isKeyword("not")) {
            negate = true;
            advance();
            if (!isKeyword("like") && !isKeyword("in"))
                fail(QStringLiteral("expected LIKE or IN after NOT"));
        }
        if (isKeyword("is")) {
            advance();
            auto node = std::make_unique<NullNode>();
            if (isKeyword("not")) {
                node->negate = true;
                advance();
            }
            if (!isKeyword("null"))
                fail(QStringLiteral("expected NULL after IS"));
            advance();
            node->column = column;
            node->type = type;
            return node;
        }
        if (isKeyword("like")) {
            advance();
            if (m_token.kind != Token::String && m_token.kind != Token::Number)
                fail(QStringLiteral("expected a quoted pattern after LIKE"));
            auto node = std::make_unique<LikeNode>();
            node->column = column;
            node->type = type;
            node->negate = negate;
            QString pattern = m_token.text;
            if (type == FieldType::FixedChar)
                while (pattern.endsWith(QLatin1Char(' ')))
                    pattern.chop(1);
            QString piece;
            node->anchoredStart = !(pattern.startsWith(QLatin1Char('*')) || pattern.startsWith(QLatin1Char('%')));
            for (QChar ch : pattern) {
                if (ch == QLatin1Char('*') || ch == QLatin1Char('%')) {
                    node->pieces.push_back(foldText(piece).toStdString());
                    piece.clear();
                } else {
                    piece += ch;
                }
            }
            node->pieces.push_back(foldText(piece).toStdString());
            node->anchoredEnd = !(pattern.endsWith(QLatin1Char('*')) || pattern.endsWith(QLatin1Char('%')));
            // drop the empty pieces the wildcards leave at the ends
            if (!node->anchoredStart && !node->pieces.empty() && node->pieces.front().empty())
                node->pieces.erase(node->pieces.begin());
            if (!node->anchoredEnd && !node->pieces.empty() && node->pieces.back().empty())
                node->pieces.pop_back();
            node->text = isStringType(type);
            node->prefixOnly = node->anchoredStart && !node->anchoredEnd && node->pieces.size() == 1
                && isAscii(node->pieces.front().data(), int(node->pieces.front().size()));
            advance();
            return node;
        }
        if (isKeyword("in")) {
            advance();
            auto node = std::make_unique<InNode>();
            node->column = column;
            node->type = type;
            node->negate = negate;
            if (m_token.kind == Token::String) {
                // the filter builder writes IN 'a,b,c'
                QString list = m_token.text.trimmed();
                if (list.startsWith(QLatin1Char('(')) && list.endsWith(QLatin1Char(')')))
                    list = list.mid(1, list.size() - 2);
                for (QString item : list.split(QLatin1Char(','))) {
                    item = item.trimmed();
                    if (item.size() >= 2 && (item.startsWith(QLatin1Char('\'')) || item.startsWith(QLatin1Char('"')))
                        && item.endsWith(item.at(0)))
                        item = item.mid(1, item.size() - 2);
                    Token t = m_token;
                    t.text = item;
                    node->constants.push_back(constantFor(*field, t));
                }
                advance();
                return node;
            }
            if (!isSymbol("("))
                fail(QStringLiteral("expected '(' after IN"));
            advance();
            for (;;) {
                node->constants.push_back(constantFor(*field, m_token));
                advance();
                if (isSymbol(",")) {
                    advance();
                    continue;
                }
                if (isSymbol(")")) {
                    advance();
                    break;
                }
                fail(m_token.kind == Token::End ? QStringLiteral("the IN list is not closed")
                                                : QStringLiteral("expected ',' or ')' in the IN list"));
            }
            return node;
        }
        Op op;
        if (isSymbol("="))
            op = Op::Eq;
        else if (isSymbol("<>") || isSymbol("!="))
            op = Op::Ne;
        else if (isSymbol("<"))
            op = Op::Lt;
        else if (isSymbol(">"))
            op = Op::Gt;
        else if (isSymbol("<="))
            op = Op::Le;
        else if (isSymbol(">="))
            op = Op::Ge;
        else
            fail(m_token.kind == Token::End
                     ? QStringLiteral("an operator is missing after '%1'").arg(field->fieldName())
                     : QStringLiteral("expected an operator instead of '%1'").arg(m_token.text));
        advance();
        if (isKeyword("null") && (op == Op::Eq || op == Op::Ne)) {
            auto node = std::make_unique<NullNode>();
            node->column = column;
            node->type = type;
            node->negate = op == Op::Ne;
            advance();
            return node;
        }
        auto node = std::make_unique<CompareNode>();
        node->column = column;
        node->type = type;
        node->op = op;
        node->constant = constantFor(*field, m_token);
        advance();
        return node;
    }

    QString m_text;
    const std::vector<std::unique_ptr<Field>>& m_fields;
    int m_pos = 0;
    Token m_token;
    bool m_quotedName = false;
    int m_depth = 0;
    static constexpr int kMaxDepth = 100;
};

} // namespace

FilterExpression::~FilterExpression() = default;

std::unique_ptr<FilterExpression> FilterExpression::parse(const QString& text,
                                                          const std::vector<std::unique_ptr<Field>>& fields)
{
    std::unique_ptr<FilterExpression> expression(new FilterExpression);
    Parser parser(text, fields);
    expression->m_root = parser.parseAll();
    return expression;
}

bool FilterExpression::matches(const RowStore& store, int sourceRow,
                               const std::vector<QVariant>* overlay) const
{
    return m_root->eval(&store, sourceRow, overlay);
}

} // namespace db
