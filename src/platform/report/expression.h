#pragma once

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace report {

class Pipeline;

// The expressions of expression elements:
//   numbers (1.5), texts ('abc' or "abc"), fields (Pipeline.field), + - * / and parentheses
//   (+ joins texts when either side is a text), page, pages, date, time (today and now in the client's regional formats), and the aggregates
//   sum(x), avg(x), min(x), max(x), count() and count(Pipeline) over the rows printed in the
//   element's scope (its group, its page or the whole report); comparisons = <> < > <= >=
//   (numbers as numbers, texts without regard to case), and, or, not, and if(condition, a, b).
// Names compare without regard to case. A malformed text raises TemplateError naming the place.
class Expression {
public:
    enum class Aggregate { None, Sum, Avg, Min, Max, Count };

    struct AggregateUse {
        Aggregate kind;
        QString pipeline; // the pipeline whose printed rows feed it
        int node;         // the argument node, -1 for count
    };

    static Expression parse(const QString& text);

    // Resolves every field reference; a pipeline or field the set does not have raises
    // TemplateError (a template naming a field its window does not give).
    void bind(const std::function<Pipeline*(const QString&)>& pipelines);

    const std::vector<AggregateUse>& aggregates() const { return m_aggregates; }
    // The value of an aggregate's argument on the current rows (for accumulating).
    double argument(const AggregateUse& use) const;

    struct Values {
        int page = 0;
        int pages = 0;
        const std::vector<double>* aggregates = nullptr; // in the order of aggregates()
    };
    QVariant evaluate(const Values& values) const;
    QString text(const Values& values) const; // numbers without trailing zeros
    static QString toText(const QVariant& value); // a value as text() shows it
    // A condition's truth: a true comparison, a number other than 0, a text that is not empty.
    static bool isTrue(const QVariant& value);

    bool usesPages() const { return m_usesPages; }
    // Whether the value can change between two layouts of the same row: it reads the page
    // number, the page count or an aggregate.
    bool runs() const { return m_usesPages || m_usesPage || !m_aggregates.empty(); }

    struct Node;

private:
    QVariant eval(int node, const Values& values) const;

    std::vector<std::shared_ptr<Node>> m_nodes;
    std::vector<AggregateUse> m_aggregates;
    int m_root = -1;
    bool m_usesPages = false;
    bool m_usesPage = false;
};

} // namespace report
