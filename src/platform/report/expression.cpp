/*
 * Turns the text of a report expression into a small tree of nodes and computes its value on
 * demand. Expression::parse runs a recursive descent Parser that fills the expression's node list
 * and aggregate list and yields the index of the root. bind then connects the field nodes to their
 * pipelines, which must happen before fields give a value. evaluate walks the tree from the root,
 * taking page numbers and finished aggregate results from the Values passed in, while argument
 * computes the operand of one aggregate from the fields alone. Syntax errors and unknown pipelines
 * or fields are thrown as TemplateError.
 */
#include "expression.h"

#include "pipeline.h"
#include "reporttemplate.h"

#include <QDate>
#include "formatsettings.h"

#include <QLocale>
#include <QTime>

#include <cmath>

namespace report {

// One step of the tree. Nodes refer to each other by index into m_nodes, with -1 for no child, so
// the list can grow during parsing without breaking links. The list holds them by shared_ptr: a
// copy of the list shares its nodes, and binding through one copy shows in the other.
struct Expression::Node {
    enum Kind { Number, Text, Field, Binary, Negate, Page, Pages, Date, Time, Aggregate, Compare, And, Or, Not, If } kind = Number;
    double number = 0;
    QString text;      // Text; Field: the field; Aggregate: the pipeline
    QString pipeline;  // Field
    QChar op;          // Binary: + - * /; Compare: = < > and '!' for <>, 'l' for <=, 'g' for >=
    int left = -1, right = -1;
    int third = -1;    // If: the value when the condition is false
    int aggregate = -1; // index into m_aggregates
    // Set by bind and not owned, so the pipeline has to stay alive as long as the expression is
    // evaluated. While it is null the field evaluates to an empty value.
    Pipeline* source = nullptr;
    int column = -1;
};

namespace {

// Each precedence level is a method that calls the next tighter one: or, and, not, comparison,
// sum, product, unary minus, primary. Children are added before their parent, so "2 + 3 * 4"
// stores 2, 3, 4, the product and then the sum, and the root is index 4. The parser writes through
// references into the caller's lists, which must outlive it.
class Parser {
public:
    Parser(const QString& text, std::vector<std::shared_ptr<Expression::Node>>& nodes,
           std::vector<Expression::AggregateUse>& aggregates, bool& usesPages, bool& usesPage)
        : m_text(text), m_nodes(nodes), m_aggregates(aggregates), m_usesPages(usesPages), m_usesPage(usesPage)
    {
    }

    int parse()
    {
        const int root = expression();
        skip();
        // The grammar stops at the first thing it can't use, so leftover input has to be refused
        // here; otherwise "1 2" would silently count as 1.
        if (m_pos < m_text.size())
            fail(QStringLiteral("unexpected \"%1\"").arg(m_text.mid(m_pos, 10)));
        return root;
    }

private:
    using Node = Expression::Node;

    [[noreturn]] void fail(const QString& what) const
    {
        // The reported position is counted from 1 and is where reading stopped, which may lie
        // after the start of the faulty part.
        throw TemplateError(QStringLiteral("expression \"%1\", at %2: %3").arg(m_text).arg(m_pos + 1).arg(what).toStdString());
    }

    void skip()
    {
        while (m_pos < m_text.size() && m_text[m_pos].isSpace())
            ++m_pos;
    }

    bool take(QChar c)
    {
        skip();
        if (m_pos < m_text.size() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }

    int add(Node node)
    {
        m_nodes.push_back(std::make_shared<Node>(std::move(node)));
        return int(m_nodes.size()) - 1;
    }

    int expression()
    {
        int left = conjunction();
        while (word("or"))
            left = logical(Node::Or, left, conjunction());
        return left;
    }

    int conjunction()
    {
        int left = negation();
        while (word("and"))
            left = logical(Node::And, left, negation());
        return left;
    }

    int negation()
    {
        // The operand is another negation and below that a comparison, so "not a.x = 1" means not
        // (a.x = 1). Each "not" recurses, hence the depth check.
        if (word("not")) {
            if (++m_depth > 64)
                fail(QStringLiteral("nested too deeply"));
            Node n;
            n.kind = Node::Not;
            n.left = negation();
            --m_depth;
            return add(n);
        }
        return comparison();
    }

    int comparison()
    {
        const int left = sum();
        skip();
        // The two-character operators stand before "<" and ">" because the first match wins; with
        // "<" first, "<=" would leave a "=" that no sum can start with. Only one comparison is
        // read per level, so "1 < 2 < 3" ends in an error unless parentheses are used.
        static const std::pair<const char*, char> ops[] = {{"<>", '!'}, {"<=", 'l'}, {">=", 'g'}, {"!=", '!'},
                                                           {"=", '='},  {"<", '<'},  {">", '>'}};
        for (const auto& [text, op] : ops) {
            if (m_text.mid(m_pos, int(qstrlen(text))) == QLatin1String(text)) {
                m_pos += int(qstrlen(text));
                Node n;
                n.kind = Node::Compare;
                n.op = QLatin1Char(op);
                n.left = left;
                n.right = sum();
                return add(n);
            }
        }
        return left;
    }

    int logical(Node::Kind kind, int left, int right)
    {
        Node n;
        n.kind = kind;
        n.left = left;
        n.right = right;
        return add(n);
    }

    // Takes the keyword when the next name is exactly it.
    bool word(const char* keyword)
    {
        skip();
        const int start = m_pos;
        // Reads the whole name before comparing, so a name such as "orders" isn't taken for "or".
        // On a mismatch the position goes back, leaving the name for whoever reads next.
        const QString name = identifier();
        if (name.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0)
            return true;
        m_pos = start;
        return false;
    }

    int sum()
    {
        int left = product();
        // Looping instead of recursing groups from the left: "10 - 4 - 3" becomes (10 - 4) - 3 and
        // gives 3. Long chains therefore don't add to the nesting depth.
        for (;;) {
            if (take(QLatin1Char('+')))
                left = binary(QLatin1Char('+'), left, product());
            else if (take(QLatin1Char('-')))
                left = binary(QLatin1Char('-'), left, product());
            else
                return left;
        }
    }

    int product()
    {
        int left = unary();
        for (;;) {
            if (take(QLatin1Char('*')))
                left = binary(QLatin1Char('*'), left, unary());
            else if (take(QLatin1Char('/')))
                left = binary(QLatin1Char('/'), left, unary());
            else
                return left;
        }
    }

    int binary(QChar op, int left, int right)
    {
        Node n;
        n.kind = Node::Binary;
        n.op = op;
        n.left = left;
        n.right = right;
        return add(n);
    }

    int unary()
    {
        // Parentheses, function arguments and repeated minus signs all come back through here, so
        // this one counter bounds the recursion and protects the stack from deeply nested input.
        // It goes down again on return, so only nesting counts, not length.
        if (++m_depth > 64)
            fail(QStringLiteral("nested too deeply"));
        int result;
        if (take(QLatin1Char('-'))) {
            Node n;
            n.kind = Node::Negate;
            n.left = unary();
            result = add(n);
        } else {
            result = primary();
        }
        --m_depth;
        return result;
    }

    QString identifier()
    {
        skip();
        const int start = m_pos;
        while (m_pos < m_text.size() && (m_text[m_pos].isLetterOrNumber() || m_text[m_pos] == QLatin1Char('_')))
            ++m_pos;
        return m_text.mid(start, m_pos - start);
    }

    int primary()
    {
        skip();
        if (m_pos >= m_text.size())
            fail(QStringLiteral("the expression ends too early"));
        const QChar c = m_text[m_pos];
        if (take(QLatin1Char('('))) {
            const int inner = expression();
            if (!take(QLatin1Char(')')))
                fail(QStringLiteral("\")\" expected"));
            return inner;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            ++m_pos;
            // There is no escape character: the text runs to the next quote of the same kind. A
            // text with an apostrophe is written in double quotes, as in "it's".
            const int end = m_text.indexOf(c, m_pos);
            if (end < 0)
                fail(QStringLiteral("the text has no closing quote"));
            Node n;
            n.kind = Node::Text;
            n.text = m_text.mid(m_pos, end - m_pos);
            m_pos = end + 1;
            return add(n);
        }
        if (c.isDigit() || c == QLatin1Char('.')) {
            const int start = m_pos;
            while (m_pos < m_text.size() && (m_text[m_pos].isDigit() || m_text[m_pos] == QLatin1Char('.')))
                ++m_pos;
            bool ok = false;
            Node n;
            n.number = m_text.mid(start, m_pos - start).toDouble(&ok);
            if (!ok)
                fail(QStringLiteral("not a number"));
            return add(n);
        }
        const QString name = identifier();
        if (name.isEmpty())
            fail(QStringLiteral("unexpected \"%1\"").arg(c));
        const QString lower = name.toLower();
        // Tested before the functions and keywords below, so a pipeline may be called "sum" or
        // "page": "sum.qty" is a field, "sum(" an aggregate.
        if (take(QLatin1Char('.'))) {
            Node n;
            n.kind = Node::Field;
            n.pipeline = name;
            n.text = identifier();
            if (n.text.isEmpty())
                fail(QStringLiteral("a field name is expected after \"%1.\"").arg(name));
            return add(n);
        }
        if (lower == QLatin1String("if")) {
            if (!take(QLatin1Char('(')))
                fail(QStringLiteral("\"(\" expected after if"));
            Node n;
            n.kind = Node::If;
            n.left = expression();
            if (!take(QLatin1Char(',')))
                fail(QStringLiteral("\",\" expected"));
            n.right = expression();
            if (!take(QLatin1Char(',')))
                fail(QStringLiteral("\",\" expected"));
            n.third = expression();
            if (!take(QLatin1Char(')')))
                fail(QStringLiteral("\")\" expected"));
            return add(n);
        }
        static const std::pair<const char*, Expression::Aggregate> functions[] = {
            {"sum", Expression::Aggregate::Sum}, {"avg", Expression::Aggregate::Avg},
            {"min", Expression::Aggregate::Min}, {"max", Expression::Aggregate::Max},
            {"count", Expression::Aggregate::Count}};
        for (const auto& [fname, kind] : functions) {
            if (lower != QLatin1String(fname))
                continue;
            if (!take(QLatin1Char('(')))
                fail(QStringLiteral("\"(\" expected after %1").arg(name));
            Expression::AggregateUse use{kind, {}, -1};
            // count takes a bare pipeline name and keeps node at -1, as it has no operand to
            // compute. The others take a whole expression and belong to the first pipeline found
            // in it.
            if (kind == Expression::Aggregate::Count) {
                use.pipeline = identifier();
            } else {
                use.node = expression();
                use.pipeline = firstPipeline(use.node);
                if (use.pipeline.isEmpty())
                    fail(QStringLiteral("%1 needs a field").arg(name));
            }
            if (!take(QLatin1Char(')')))
                fail(QStringLiteral("\")\" expected"));
            Node n;
            n.kind = Node::Aggregate;
            // The slot is taken only after the argument has been parsed, since parsing it may
            // append aggregates of its own. In "sum(a.x) / count(a)" the sum gets 0 and the count
            // 1; results must be supplied in that same order.
            n.aggregate = int(m_aggregates.size());
            m_aggregates.push_back(use);
            return add(n);
        }
        Node n;
        if (lower == QLatin1String("page")) {
            n.kind = Node::Page;
            m_usesPage = true;
        } else if (lower == QLatin1String("pages")) {
            n.kind = Node::Pages;
            m_usesPages = true;
        } else if (lower == QLatin1String("date")) {
            n.kind = Node::Date;
        } else if (lower == QLatin1String("time")) {
            n.kind = Node::Time;
        } else {
            fail(QStringLiteral("unknown name \"%1\"").arg(name));
        }
        return add(n);
    }

    // Searches depth first, left to right, so "lines.qty * items.price" gives "lines". Returns an
    // empty string when there is no field, and doesn't look inside a nested aggregate, whose node
    // has no children.
    QString firstPipeline(int node) const
    {
        if (node < 0)
            return {};
        const Node& n = *m_nodes[size_t(node)];
        if (n.kind == Node::Field)
            return n.pipeline;
        for (int child : {n.left, n.right, n.third}) {
            const QString found = firstPipeline(child);
            if (!found.isEmpty())
                return found;
        }
        return {};
    }

    const QString& m_text;
    std::vector<std::shared_ptr<Expression::Node>>& m_nodes;
    std::vector<Expression::AggregateUse>& m_aggregates;
    bool& m_usesPages;
    bool& m_usesPage;
    int m_pos = 0;
    int m_depth = 0;
};

// Arithmetic never fails on bad input: empty values and texts that aren't numbers count as 0.
double toNumber(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return 0;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? d : 0;
}

bool isText(const QVariant& v)
{
    return v.typeId() == QMetaType::QString;
}

bool isNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

// Numbers compare as numbers, also against a text that holds one (a numeric column read as
// text); everything else as texts without regard to case, as the database compares.
int compare(const QVariant& l, const QVariant& r)
{
    bool lok = isNumber(l), rok = isNumber(r);
    double a = 0, b = 0;
    // One real number is enough to try a numeric comparison: the text "10" against the number 9 is
    // greater. If the other side isn't numeric, as with "abc" against 5, both fall through to the
    // text comparison. Two texts go there directly, so "10" sorts before "9".
    if (lok || rok) {
        a = lok ? l.toDouble() : QLocale::c().toDouble(l.toString().trimmed(), &lok);
        b = rok ? r.toDouble() : QLocale::c().toDouble(r.toString().trimmed(), &rok);
        if (lok && rok)
            return a < b ? -1 : a > b ? 1 : 0;
    }
    if (l.typeId() == QMetaType::QDate && r.typeId() == QMetaType::QDate)
        return l.toDate() < r.toDate() ? -1 : l.toDate() > r.toDate() ? 1 : 0;
    return QString::compare(Expression::toText(l).trimmed(), Expression::toText(r).trimmed(), Qt::CaseInsensitive);
}

} // namespace

Expression Expression::parse(const QString& text)
{
    Expression e;
    Parser parser(text, e.m_nodes, e.m_aggregates, e.m_usesPages, e.m_usesPage);
    e.m_root = parser.parse();
    return e;
}

// Visits the flat node list rather than the tree, which also reaches the fields inside aggregate
// arguments. The name given to count makes no field node and isn't looked up here. A throw leaves
// the nodes already visited bound.
void Expression::bind(const std::function<Pipeline*(const QString&)>& pipelines)
{
    for (auto& node : m_nodes) {
        if (node->kind != Node::Field)
            continue;
        node->source = pipelines(node->pipeline);
        if (!node->source)
            throw TemplateError(QStringLiteral("unknown pipeline \"%1\"").arg(node->pipeline).toStdString());
        node->column = node->source->fieldIndex(node->text);
        if (node->column < 0)
            throw TemplateError(QStringLiteral("the pipeline \"%1\" has no field \"%2\"")
                                    .arg(node->pipeline, node->text)
                                    .toStdString());
    }
}

// Value to feed into the aggregate for the pipelines' present state; 0 for count, which has no
// operand.
double Expression::argument(const AggregateUse& use) const
{
    return use.node < 0 ? 0 : toNumber(eval(use.node, Values{}));
}

// Empty values and zero are false. A text is true unless blank, so the text "0" is true while the
// number 0 is false.
bool Expression::isTrue(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return false;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (isNumber(v))
        return v.toDouble() != 0;
    return !v.toString().trimmed().isEmpty();
}

QVariant Expression::evaluate(const Values& values) const
{
    return m_root < 0 ? QVariant() : eval(m_root, values);
}

QString Expression::text(const Values& values) const
{
    return toText(evaluate(values));
}

QString Expression::toText(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return {};
    if (v.typeId() == QMetaType::Double) {
        const double d = v.toDouble();
        if (!std::isfinite(d))
            return {};
        // Whole numbers print without decimals, others with two: 3 gives "3", 2.5 gives "2.50".
        // The C locale keeps the decimal point independent of the user's settings.
        return QLocale::c().toString(d, 'f', d == std::floor(d) ? 0 : 2);
    }
    return v.toString();
}

// Computes a node by recursion without caching, so fields, date and time are read afresh at each
// evaluation. The index must be valid; callers check for -1 first.
QVariant Expression::eval(int index, const Values& values) const
{
    const Node& n = *m_nodes[size_t(index)];
    switch (n.kind) {
    case Node::Number:
        return n.number;
    case Node::Text:
        return n.text;
    case Node::Field:
        return n.source ? n.source->value(n.column) : QVariant();
    case Node::Negate:
        return -toNumber(eval(n.left, values));
    case Node::Page:
        return double(values.page);
    case Node::Pages:
        return values.pages < 0 ? QVariant() : QVariant(double(values.pages)); // not known yet
    case Node::Date:
        return db::FormatSettings::current().formatDate(QDate::currentDate());
    case Node::Time:
        return db::FormatSettings::current().formatTime(QTime::currentTime());
    case Node::Aggregate:
        if (values.aggregates && n.aggregate < int(values.aggregates->size()))
            return (*values.aggregates)[size_t(n.aggregate)];
        // Without results, or with too few, an aggregate counts as zero. The literal is 0.0 so
        // that the value is a double, like the other numbers here.
        return 0.0;
    case Node::Compare: {
        const int c = compare(eval(n.left, values), eval(n.right, values));
        switch (n.op.unicode()) {
        case '=':
            return c == 0;
        case '!':
            return c != 0;
        case '<':
            return c < 0;
        case '>':
            return c > 0;
        case 'l':
            return c <= 0;
        default:
            return c >= 0;
        }
    }
    case Node::And:
        return isTrue(eval(n.left, values)) && isTrue(eval(n.right, values));
    case Node::Or:
        return isTrue(eval(n.left, values)) || isTrue(eval(n.right, values));
    case Node::Not:
        return !isTrue(eval(n.left, values));
    case Node::If:
        // Only the chosen branch is evaluated, just as "and" and "or" skip their right side once
        // the left one decides.
        return isTrue(eval(n.left, values)) ? eval(n.right, values) : eval(n.third, values);
    case Node::Binary: {
        const QVariant l = eval(n.left, values);
        const QVariant r = eval(n.right, values);
        // A text on either side makes + join instead of add. Because sums group from the left, 'a'
        // + 1 + 2 gives "a12" but 1 + 2 + 'a' gives "3a". Numbers are joined in QVariant's own
        // form, not that of toText, so 2.5 appears as "2.5".
        if (n.op == QLatin1Char('+') && (isText(l) || isText(r)))
            return l.toString() + r.toString();
        const double a = toNumber(l), b = toNumber(r);
        switch (n.op.unicode()) {
        case '+':
            return a + b;
        case '-':
            return a - b;
        case '*':
            return a * b;
        default:
            // Division by zero gives an empty value, which prints as nothing and counts as 0 in
            // further arithmetic. The divisor is also 0 when it is empty or not a number.
            return b == 0 ? QVariant() : QVariant(a / b);
        }
    }
    }
    return {};
}

} // namespace report
