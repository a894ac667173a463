/*
 * Cuts a lookup statement into its select and its target=source pairs, and fills a data set from
 * the rows chosen in the result. parse() keeps targets and sources at equal indexes, which
 * copyRows() relies on.
 */
#include "lookupsql.h"

#include "dataset.h"
#include "field.h"

#include <vector>

LookupSql LookupSql::parse(const QString& text)
{
    LookupSql lookup;
    const QString lower = text.toLower();
    const int into = lower.indexOf(QLatin1String("into"));
    if (into < 0) {
        lookup.select = lower;
        return lookup;
    }
    lookup.select = lower.left(into);
    // The 4 skips the word "into", and the added comma closes the last pair so the loop handles it
    // like the others: "a=x,b=y" becomes "a=x,b=y," and gives two pieces.
    const QString pairs = lower.mid(into + 4) + QLatin1Char(',');
    int start = 0;
    for (int comma = pairs.indexOf(QLatin1Char(',')); comma >= 0; comma = pairs.indexOf(QLatin1Char(','), start)) {
        const QString piece = pairs.mid(start, comma - start);
        start = comma + 1;
        // Only the first "=" divides, so "a=b=c" has the source "b=c".
        const int eq = piece.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString target = piece.left(eq).trimmed();
        const QString source = piece.mid(eq + 1).trimmed();
        if (target.isEmpty() || source.isEmpty())
            continue;
        lookup.targets << target;
        lookup.sources << source;
    }
    return lookup;
}

QString LookupSql::selectForBrowser() const
{
    QString result = select;
    result.replace(QLatin1String(":d."), QLatin1String(":"));
    return result;
}

void LookupSql::copyRows(db::DataSet& result, const QList<db::Bookmark>& chosen, db::DataSet& target) const
{
    if (chosen.isEmpty())
        return;
    std::vector<std::pair<QString, db::Field*>> pairs;
    for (int i = 0; i < targets.size(); ++i) {
        // Called only for the error it raises on a missing field; the result is not kept because
        // the field is fetched again for each record.
        target.fieldByName(targets.at(i));
        pairs.emplace_back(targets.at(i), result.fieldByName(sources.at(i)));
    }
    for (int row = 0; row < chosen.size(); ++row) {
        // Moves the result to the chosen row, from which the source fields then read; a row that
        // cannot be found is skipped.
        if (!result.gotoBookmark(chosen.at(row)))
            continue;
        // A record already being edited or inserted, such as one appended below, is filled as it
        // is.
        if (target.state() != db::DataSetState::Edit && target.state() != db::DataSetState::Insert)
            target.edit();
        for (const auto& [targetName, source] : pairs) {
            // the target's fields are those of the record being edited (a new record has its own)
            db::Field* field = target.fieldByName(targetName);
            if (field->isReadOnly())
                field->setReadOnly(false);
            // A null source leaves what the target field already holds.
            if (!source->isNull())
                field->setValue(source->value());
        }
        // Three chosen rows append two records. The last one filled is left in its editing state
        // for the caller to post or cancel.
        if (row + 1 < chosen.size())
            target.append();
    }
}
