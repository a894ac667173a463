/*
 * Writes the pending deletes, updates and inserts of a data set's records to PostgreSQL and brings
 * the records in line with what the server then holds. write() groups the fields by base table,
 * turns the changes into statements, sends them through one libpq pipeline inside its own
 * transaction or a savepoint, and checks that the row count of each statement equals the records
 * it was meant for. The records change only after the server has accepted the whole batch, so an
 * error or conflict leaves their pending changes as they were. deleteRead() stands apart: it
 * deletes the current record's row of one named table directly, by keys the caller names.
 */
#include "batchwriter.h"

#include "connection.h"
#include "connectionaccess.h"
#include "datasetprivate.h"
#include "error.h"
#include "tableinfo.h"
#include "valuecodec.h"

#include <libpq-fe.h>

#include <map>

namespace db {

namespace {

// Built once at the start of write(); the numbers in both lists are indexes into the data set's
// fields. Statements keep pointers to these groups, so the vector holding them must not grow once
// the first statement is built.
struct TableGroup {
    unsigned oid = 0;
    const TableInfo* info = nullptr;
    std::vector<int> fields;    // fields of the data set from this table
    std::vector<int> keyFields; // primary key fields, empty when the table has none here
};

// One command of the pipeline with what is needed to read its result back. With neither indexed
// nor ordered set it has a single target. The server must report as many rows as there are
// targets, or the whole batch counts as a conflict.
struct Statement {
    QByteArray sql;
    // Bound in order: the first entry is $1. A null QByteArray is sent as SQL null, an empty one
    // that is not null as an empty string.
    std::vector<QByteArray> values;
    std::vector<int> targets; // the records it writes
    const TableGroup* table = nullptr;
    bool isDelete = false;
    bool indexed = false; // the first result column is the position in targets
    bool ordered = false; // the rows of the result are the targets in their order
    std::vector<int> returned; // fields of the returned row; empty: all fields of the table
};

// records per statement of a group
constexpr int kGroupRows = 1000;

// Decides which columns may take part in the check for another user's change. A column of the
// types listed is left out of that check, so its value alone never causes a conflict.
bool comparable(unsigned typeOid)
{
    // json, xml, point and friends have no equality operator
    switch (typeOid) {
    case 114: case 142: case 600: case 601: case 602: case 603: case 604: case 628: case 718:
        return false;
    default:
        return true;
    }
}

// The column holds exactly the server's text of its original value (null for null): through the
// type's output function, as the value was read, so a letter-case change of a citext value
// counts; a cast to text would not always give the text read (booleans, char(n)).
QByteArray sameText(const QByteArray& column, const QByteArray& original)
{
    // The first half settles null against not null, so the whole never comes out as null: column
    // null and original 'a' gives true = false, thus false; both null gives true, and the second
    // half is then true through its "is null".
    return "(" + column + " is null) = (" + original + " is null) and (" + column + " is null or format('%s', "
        + column + ") = " + original + ")";
}

// Composes the SQL pieces of the statements. Parameters go into the vector of the statement being
// built, so the text and its values must be put together by the same calls in the same order.
class Builder {
public:
    Builder(DataSet::Private& d) : m_d(d) {}

    // The placeholder number is the size of the vector after the push: with two values already
    // there the next one becomes $3. Each statement needs its own vector, as its numbering starts
    // at $1.
    QByteArray param(const QByteArray& value, std::vector<QByteArray>& values)
    {
        values.push_back(value);
        return "$" + QByteArray::number(qulonglong(values.size()));
    }

    // Looks the name up by the column's number in the table, because the field may carry an alias:
    // for "select name as title" the statement must say "name". The field's name serves only when
    // the table description lacks the column.
    QByteArray columnName(const TableGroup& t, int field) const
    {
        const TableInfo::Column* c = t.info->column(m_d.fields[size_t(field)]->tableColumn());
        return quoteIdentifier(c ? c->name : m_d.fields[size_t(field)]->fieldName()).toUtf8();
    }

    // Joins one test per column against the value originally read, not the edited one. Null needs
    // "is null", since "= null" is never true in SQL, and it takes no parameter.
    QByteArray condition(const TableGroup& t, int slot, const std::vector<int>& columns,
                         std::vector<QByteArray>& values)
    {
        QByteArray out;
        for (int f : columns) {
            if (!out.isEmpty())
                out += " and ";
            bool null = false;
            const QByteArray original = m_d.originalText(slot, f, &null);
            if (null)
                out += columnName(t, f) + " is null";
            else // exactly as read: a letter-case change of a citext value is a change
                out += "format('%s', " + columnName(t, f) + ") = " + param(original, values);
        }
        return out;
    }

    // Finds the record's row. With a key, the key columns and the changed columns that can be
    // compared must hold their original values; a changed column that is itself part of the key is
    // not added twice.
    QByteArray where(const TableGroup& t, int slot, const std::vector<int>& changed,
                     std::vector<QByteArray>& values)
    {
        if (!t.keyFields.empty()) {
            std::vector<int> columns = t.keyFields;
            for (int f : changed)
                if (std::find(columns.begin(), columns.end(), f) == columns.end()
                    && comparable(m_d.fields[size_t(f)]->typeOid()) && m_d.fields[size_t(f)]->isCompared())
                    columns.push_back(f);
            return " where " + condition(t, slot, columns, values);
        }
        // Without a key every comparable column read from the table has to identify the row.
        std::vector<int> columns;
        for (int f : t.fields)
            if (comparable(m_d.fields[size_t(f)]->typeOid()))
                columns.push_back(f);
        // Rows without a key may be exact duplicates. Picking one ctid with limit 1 makes the
        // statement touch a single row even when several match, which keeps the row count equal to
        // the one target.
        const QByteArray table = t.info->qualifiedName.toUtf8();
        return " where ctid = (select ctid from " + table + " where "
            + condition(t, slot, columns, values) + " limit 1)";
    }

    // Lists the columns in the order of the table's fields. write() reads the result back by that
    // position when the statement names no returned fields of its own.
    QByteArray returning(const TableGroup& t) const
    {
        QByteArray out = " returning ";
        for (size_t i = 0; i < t.fields.size(); ++i) {
            if (i)
                out += ", ";
            out += columnName(t, t.fields[i]);
        }
        return out;
    }

private:
    DataSet::Private& m_d;
};

// one column of a group as an array literal: {"a","b",NULL}
class ArrayColumn {
public:
    // Quoting each value keeps commas, braces and the word NULL inside it plain text; only quotes
    // and backslashes need escaping. Adding a"b and then a null gives {"a\"b",NULL}. An empty
    // value that is not null becomes "", so it stays apart from null.
    void add(const QByteArray& text)
    {
        m_text += m_text.isEmpty() ? "{" : ",";
        if (text.isNull()) {
            m_text += "NULL";
            return;
        }
        m_text += '"';
        for (char c : text) {
            if (c == '"' || c == '\\')
                m_text += '\\';
            m_text += c;
        }
        m_text += '"';
    }
    // The closing brace is added to a copy, so elements may still be added afterwards.
    QByteArray literal() const { return m_text.isEmpty() ? QByteArray("{}") : m_text + "}"; }

private:
    QByteArray m_text;
};

// Used for every new value sent by updates and inserts. Only a date and time actually held as
// QDateTime takes the timestamp path; null and other representations go through the general
// encoding.
QByteArray encodeValue(const QVariant& value, FieldType type)
{
    if (type == FieldType::DateTime && !value.isNull() && value.metaType().id() == QMetaType::QDateTime)
        return ValueCodec::timestampText(value.toDateTime(), true);
    return ValueCodec::encode(value, type);
}

} // namespace

// records holds slots, that is indexes into the data set's records; dead slots and those without a
// change are passed over. Inside a caller's transaction the batch is a savepoint, otherwise a
// transaction of its own. Throws when there is no connection, no base table, a server error or a
// conflict.
void BatchWriter::write(DataSet& dataSet, const std::vector<int>& records)
{
    DataSet::Private& d = DataSetAccess::of(dataSet);
    Connection* connection = d.connection;
    if (!connection)
        throw Error(QStringLiteral("The dataset has no connection"));

    // the base tables of the fields, in field order
    std::vector<TableGroup> tables;
    // Computed columns have no table and system columns no positive number, so neither is ever
    // written. Fields a.id, b.name, a.qty give group a with fields 0 and 2 and group b with field
    // 1.
    for (const auto& f : d.fields) {
        if (f->tableOid() == 0 || f->tableColumn() <= 0)
            continue;
        auto it = std::find_if(tables.begin(), tables.end(),
                               [&](const TableGroup& t) { return t.oid == f->tableOid(); });
        if (it == tables.end()) {
            TableGroup t;
            t.oid = f->tableOid();
            tables.push_back(t);
            it = tables.end() - 1;
        }
        it->fields.push_back(f->index());
    }
    if (tables.empty())
        throw Error(QStringLiteral("The rows cannot be saved: no column comes from a table"));
    for (TableGroup& t : tables) {
        t.info = &connection->tableInfo(t.oid);
        if (!t.info->isValid())
            throw Error(QStringLiteral("The rows cannot be saved: a table of the result no longer exists"));
        // The key is usable only when each of its columns was read. With a primary key (a, b) and
        // only a in the result, the list is cleared and the table is treated as having no key,
        // because a alone could match several rows.
        const QStringList pk = t.info->primaryKey();
        for (const QString& name : pk) {
            int found = -1;
            for (int f : t.fields) {
                const TableInfo::Column* c = t.info->column(d.fields[size_t(f)]->tableColumn());
                if (c && c->name == name)
                    found = f;
            }
            if (found < 0) {
                t.keyFields.clear();
                break;
            }
            t.keyFields.push_back(found);
        }
    }

    // statements: deletes, then updates, then inserts. Deletes and updates of a table whose key
    // is in the result go as one statement per table and set of changed columns, joined to
    // arrays of the records' values (unnest), so the server parses and plans once; the rest as
    // one statement per record.
    Builder builder(d);
    // Their order here is the order of execution on the server, and results are matched to them by
    // position.
    std::vector<Statement> statements;
    auto keyed = [](const TableGroup& t) { return !t.keyFields.empty(); };
    // Gives for example "::integer", to which the grouped statements append "[]" for an array of
    // that type. An empty result means the type is unknown; the inserts test for this before they
    // group.
    auto cast = [&](const TableGroup& t, int field) {
        const TableInfo::Column* c = t.info->column(d.fields[size_t(field)]->tableColumn());
        return c && !c->typeName.isEmpty() ? QByteArray("::") + c->typeName.toUtf8() : QByteArray();
    };

    // deletes: from the table of the first column that has one
    {
        // For a join, no delete is sent for the other tables of the result.
        const TableGroup& t = tables.front();
        std::vector<int> group;
        for (int slot : records) {
            const RowSlot& s = d.records[size_t(slot)];
            if (s.dead || s.change < 0 || d.changes[size_t(s.change)].status != UpdateStatus::Deleted)
                continue;
            // One statement per record. If two records read from identical rows are both deleted,
            // the second statement runs after the first and finds the remaining duplicate, so each
            // removes one row.
            if (!keyed(t)) {
                Statement st;
                st.targets = {slot};
                st.table = &t;
                st.isDelete = true;
                st.sql = "delete from " + t.info->qualifiedName.toUtf8() + builder.where(t, slot, {}, st.values);
                statements.push_back(std::move(st));
            } else {
                group.push_back(slot);
            }
        }
        // a row another user changed since it was read is not deleted: every column read that
        // can be compared must still hold its original value
        std::vector<int> compared;
        // Key columns are included as well: the join below matches them with the type's own
        // equality, while this check compares the exact text.
        for (int f : t.fields)
            if (comparable(d.fields[size_t(f)]->typeOid()) && d.fields[size_t(f)]->isCompared())
                compared.push_back(f);
        const size_t keys = t.keyFields.size();
        // 2500 records become three statements of 1000, 1000 and 500 rows. Each numbers its
        // targets from 0 again.
        for (size_t from = 0; from < group.size(); from += size_t(kGroupRows)) {
            Statement st;
            st.table = &t;
            st.isDelete = true;
            st.indexed = true;
            // Layout: position, then the keys, then the compared originals. The unnest arguments
            // and the names of v below must follow the same order.
            std::vector<ArrayColumn> arrays(1 + keys + compared.size());
            for (size_t n = from; n < std::min(group.size(), from + size_t(kGroupRows)); ++n) {
                const int slot = group[n];
                // The size before the push below is the index this record is about to get in
                // targets, so the number has to be added first.
                arrays[0].add(QByteArray::number(qulonglong(st.targets.size())));
                for (size_t k = 0; k < keys; ++k) {
                    bool null = false;
                    const QByteArray original = d.originalText(slot, t.keyFields[k], &null);
                    // Each array gets an element for each record, null or not. unnest pairs the
                    // arrays by position, and a skipped null would shift the later values onto the
                    // wrong records.
                    arrays[k + 1].add(null ? QByteArray() : original);
                }
                for (size_t k = 0; k < compared.size(); ++k) {
                    bool null = false;
                    const QByteArray original = d.originalText(slot, compared[k], &null);
                    arrays[1 + keys + k].add(null ? QByteArray() : original);
                }
                st.targets.push_back(slot);
            }
            // The parameters are numbered as they are appended, so $1 is the position array and
            // the keys follow from $2.
            QByteArray unnest = "unnest(" + builder.param(arrays[0].literal(), st.values) + "::int[]";
            QByteArray names = "i", on;
            for (size_t k = 0; k < t.keyFields.size(); ++k) {
                const QByteArray n = "k" + QByteArray::number(qulonglong(k));
                unnest += ", " + builder.param(arrays[k + 1].literal(), st.values) + cast(t, t.keyFields[k]) + "[]";
                names += ", " + n;
                on += (k ? " and t." : "t.") + builder.columnName(t, t.keyFields[k]) + " = v." + n;
            }
            for (size_t k = 0; k < compared.size(); ++k) {
                const QByteArray n = "o" + QByteArray::number(qulonglong(k));
                unnest += ", " + builder.param(arrays[1 + keys + k].literal(), st.values) + "::text[]";
                names += ", " + n;
                on += " and " + sameText("t." + builder.columnName(t, compared[k]), "v." + n);
            }
            // Each deleted row returns its position, so the number of result rows tells how many
            // targets were really deleted. A row that was changed or is gone fails the join and is
            // missing from the result.
            st.sql = "delete from " + t.info->qualifiedName.toUtf8() + " as t using " + unnest + ") as v(" + names
                + ") where " + on + " returning v.i";
            statements.push_back(std::move(st));
        }
    }

    // updates
    for (const TableGroup& t : tables) {
        // Records that change the same columns share statements. Records changing {1}, {2}, {1}
        // give two shapes, the first with two records. The map sorts its keys, so order keeps the
        // sequence in which the shapes first appeared.
        std::map<std::vector<int>, std::vector<int>> shapes; // changed fields -> records
        std::vector<std::vector<int>> order;
        for (int slot : records) {
            const RowSlot& s = d.records[size_t(slot)];
            if (s.dead || s.change < 0)
                continue;
            const RowChange& change = d.changes[size_t(s.change)];
            if (change.status != UpdateStatus::Modified)
                continue;
            std::vector<int> changed;
            for (int f : t.fields)
                if (change.changed[size_t(f)])
                    changed.push_back(f);
            // A record of a join may have changed only columns of another table; it then gets no
            // statement for this one.
            if (changed.empty())
                continue;
            if (!keyed(t)) {
                Statement st;
                st.targets = {slot};
                st.table = &t;
                QByteArray set;
                for (int f : changed) {
                    if (!set.isEmpty())
                        set += ", ";
                    // The new values take the first parameter numbers, and the where clause
                    // appended afterwards continues the numbering in the same vector.
                    set += builder.columnName(t, f) + " = "
                        + builder.param(encodeValue(change.values[size_t(f)], d.fields[size_t(f)]->dataType()),
                                        st.values);
                }
                st.sql = "update " + t.info->qualifiedName.toUtf8() + " set " + set
                    + builder.where(t, slot, changed, st.values) + builder.returning(t);
                statements.push_back(std::move(st));
                continue;
            }
            auto it = shapes.find(changed);
            if (it == shapes.end()) {
                order.push_back(changed);
                it = shapes.emplace(changed, std::vector<int>()).first;
            }
            it->second.push_back(slot);
        }
        for (const std::vector<int>& changed : order) {
            const std::vector<int>& group = shapes[changed];
            // Unlike a delete, an update checks only the columns it overwrites. If another user
            // changed the note while this record changes the quantity, both changes stand; if both
            // changed the quantity, it is a conflict.
            std::vector<int> compared; // the changed columns that can be compared
            for (int f : changed)
                if (comparable(d.fields[size_t(f)]->typeOid()) && d.fields[size_t(f)]->isCompared())
                    compared.push_back(f);
            for (size_t from = 0; from < group.size(); from += size_t(kGroupRows)) {
                Statement st;
                st.table = &t;
                st.indexed = true;
                const size_t keys = t.keyFields.size();
                // Layout: position, keys, new values, compared originals. A running index fills
                // the arrays in this order and another reads them back the same way below, so a
                // change to one loop needs the same change in the other.
                std::vector<ArrayColumn> arrays(1 + keys + changed.size() + compared.size());
                for (size_t n = from; n < std::min(group.size(), from + size_t(kGroupRows)); ++n) {
                    const int slot = group[n];
                    const RowChange& change = d.changes[size_t(d.records[size_t(slot)].change)];
                    size_t a = 0;
                    arrays[a++].add(QByteArray::number(qulonglong(st.targets.size())));
                    for (int f : t.keyFields) {
                        bool null = false;
                        // The key as it was read, not as edited, so an update that changes the key
                        // itself still finds its row.
                        const QByteArray original = d.originalText(slot, f, &null);
                        arrays[a++].add(null ? QByteArray() : original);
                    }
                    for (int f : changed) {
                        const QByteArray v = encodeValue(change.values[size_t(f)], d.fields[size_t(f)]->dataType());
                        arrays[a++].add(v);
                    }
                    for (int f : compared) {
                        bool null = false;
                        const QByteArray original = d.originalText(slot, f, &null);
                        arrays[a++].add(null ? QByteArray() : original);
                    }
                    st.targets.push_back(slot);
                }
                QByteArray unnest = "unnest(" + builder.param(arrays[0].literal(), st.values) + "::int[]";
                QByteArray names = "i", set, on, ret = " returning v.i";
                size_t a = 1;
                for (size_t k = 0; k < keys; ++k, ++a) {
                    const QByteArray n = "k" + QByteArray::number(qulonglong(k));
                    unnest += ", " + builder.param(arrays[a].literal(), st.values) + cast(t, t.keyFields[k]) + "[]";
                    names += ", " + n;
                    on += (k ? " and t." : "t.") + builder.columnName(t, t.keyFields[k]) + " = v." + n;
                }
                for (size_t k = 0; k < changed.size(); ++k, ++a) {
                    const QByteArray n = "n" + QByteArray::number(qulonglong(k));
                    unnest += ", " + builder.param(arrays[a].literal(), st.values) + cast(t, changed[k]) + "[]";
                    names += ", " + n;
                    set += (k ? ", " : "") + builder.columnName(t, changed[k]) + " = v." + n;
                    // Taken from t, so it is the value as stored, after conversions of the column
                    // type or a trigger, which may differ from the one sent.
                    ret += ", t." + builder.columnName(t, changed[k]);
                }
                for (size_t k = 0; k < compared.size(); ++k, ++a) {
                    const QByteArray n = "o" + QByteArray::number(qulonglong(k));
                    // the server's text as read: exact, where the column's type may ignore case
                    unnest += ", " + builder.param(arrays[a].literal(), st.values) + "::text[]";
                    names += ", " + n;
                    on += " and " + sameText("t." + builder.columnName(t, compared[k]), "v." + n);
                }
                // Must match the columns appended to ret, in number and order; they start at
                // result column 1, after the position.
                st.returned = changed;
                // With key id and changed column qty this reads: update ... as t set "qty" = v.n0
                // from unnest(...) as v(i, k0, n0, o0) where t."id" = v.k0 and the text of t."qty"
                // equals v.o0, returning v.i, t."qty".
                st.sql = "update " + t.info->qualifiedName.toUtf8() + " as t set " + set + " from " + unnest
                    + ") as v(" + names + ") where " + on + ret;
                statements.push_back(std::move(st));
            }
        }
    }

    // inserts: the new records of a table that give the same columns are one statement, its
    // rows joined to arrays of the records' values in the records' order, which is the order
    // the server inserts and returns them in; a record that gives no column at all is a
    // statement of its own (default values)
    for (size_t ti = 0; ti < tables.size(); ++ti) {
        const TableGroup& t = tables[ti];
        std::map<std::vector<int>, std::vector<int>> shapes; // given fields -> records
        std::vector<std::vector<int>> order;
        for (int slot : records) {
            const RowSlot& s = d.records[size_t(slot)];
            if (s.dead || s.change < 0)
                continue;
            const RowChange& change = d.changes[size_t(s.change)];
            if (change.status != UpdateStatus::Inserted)
                continue;
            // A null value is left out rather than inserted as null, so the server fills the
            // column with its default.
            std::vector<int> given;
            for (int f : t.fields)
                if (change.changed[size_t(f)] && !change.values[size_t(f)].isNull())
                    given.push_back(f);
            // The first table gets a row even when nothing was given; a further table of a join
            // gets one only when the record holds a value for it.
            if (given.empty() && ti > 0)
                continue;
            // The arrays of a grouped insert need explicit types. If one column's type is unknown,
            // the record is written with plain "values ($1, ...)", where the server takes the
            // types from the target columns.
            bool typed = true;
            for (int f : given)
                typed = typed && !cast(t, f).isEmpty();
            if (given.empty() || !typed) {
                Statement st;
                st.targets = {slot};
                st.table = &t;
                st.sql = "insert into " + t.info->qualifiedName.toUtf8();
                // An empty column list is not valid SQL, so such a row needs its own form.
                if (given.empty()) {
                    st.sql += " default values";
                } else {
                    QByteArray names, params;
                    for (int f : given) {
                        if (!names.isEmpty()) {
                            names += ", ";
                            params += ", ";
                        }
                        names += builder.columnName(t, f);
                        params += builder.param(encodeValue(change.values[size_t(f)], d.fields[size_t(f)]->dataType()),
                                                st.values);
                    }
                    st.sql += " (" + names + ") values (" + params + ")";
                }
                st.sql += builder.returning(t);
                statements.push_back(std::move(st));
                continue;
            }
            auto it = shapes.find(given);
            if (it == shapes.end()) {
                order.push_back(given);
                it = shapes.emplace(given, std::vector<int>()).first;
            }
            it->second.push_back(slot);
        }
        for (const std::vector<int>& given : order) {
            const std::vector<int>& group = shapes[given];
            for (size_t from = 0; from < group.size(); from += size_t(kGroupRows)) {
                Statement st;
                st.table = &t;
                // The returning clause of an insert can name only the target table, not v.i, so
                // the result rows are assigned by their order instead of by a position column.
                st.ordered = true;
                std::vector<ArrayColumn> arrays(1 + given.size());
                for (size_t n = from; n < std::min(group.size(), from + size_t(kGroupRows)); ++n) {
                    const int slot = group[n];
                    const RowChange& change = d.changes[size_t(d.records[size_t(slot)].change)];
                    // Feeds the "order by v.i" below, which ties the order of insertion to the
                    // order of targets.
                    arrays[0].add(QByteArray::number(qulonglong(st.targets.size())));
                    for (size_t k = 0; k < given.size(); ++k) {
                        const int f = given[k];
                        arrays[k + 1].add(encodeValue(change.values[size_t(f)], d.fields[size_t(f)]->dataType()));
                    }
                    st.targets.push_back(slot);
                }
                QByteArray unnest = "unnest(" + builder.param(arrays[0].literal(), st.values) + "::int[]";
                QByteArray names = "i", columns, select;
                for (size_t k = 0; k < given.size(); ++k) {
                    const QByteArray n = "n" + QByteArray::number(qulonglong(k));
                    unnest += ", " + builder.param(arrays[k + 1].literal(), st.values) + cast(t, given[k]) + "[]";
                    names += ", " + n;
                    columns += (k ? ", " : "") + builder.columnName(t, given[k]);
                    select += (k ? ", v." : "v.") + n;
                }
                // For two given columns: insert into ... (a, b) select v.n0, v.n1 from unnest(...)
                // as v(i, n0, n1) order by v.i returning the table's fields, including defaults
                // the server filled in.
                st.sql = "insert into " + t.info->qualifiedName.toUtf8() + " (" + columns + ") select " + select + " from "
                    + unnest + ") as v(" + names + ") order by v.i" + builder.returning(t);
                statements.push_back(std::move(st));
            }
        }
    }
    // Without statements no transaction is opened and the records stay untouched.
    if (statements.empty())
        return;

    PGconn* conn = connection->handle();
    const bool own = !connection->inTransaction();
    // A savepoint lets a failed batch be undone while the caller's transaction stays usable with
    // its earlier work.
    const QByteArray open = own ? QByteArray("begin") : QByteArray("savepoint erp_batch");

    // Used when libpq could not take the pipeline. The code after each call relies on raise()
    // throwing.
    auto lost = [&]() {
        ConnectionAccess::raise(*connection, nullptr, QString::fromUtf8(statements.front().sql));
    };
    // In pipeline mode the statements go out without waiting for each answer, so a large batch
    // does not cost a round trip per statement.
    if (PQenterPipelineMode(conn) != 1)
        lost();
    // Pipeline mode needs the extended protocol, which is why even the opening command without
    // parameters goes through PQsendQueryParams.
    bool sent = PQsendQueryParams(conn, open.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
    for (const Statement& st : statements) {
        if (!sent)
            break;
        std::vector<const char*> values;
        std::vector<int> lengths;
        // The pointers refer to the statement's own byte arrays and need to live only for the
        // call, as libpq copies them into its send buffer. No parameter types are passed: the
        // server takes them from the casts or the context.
        for (const QByteArray& v : st.values) {
            values.push_back(v.isNull() ? nullptr : v.constData());
            lengths.push_back(int(v.size()));
        }
        sent = PQsendQueryParams(conn, st.sql.constData(), int(values.size()), nullptr,
                                 values.data(), lengths.data(), nullptr, 0) == 1;
    }
    // The sync ends the pipeline: it makes the server send its results and is the point where
    // processing resumes after an error.
    if (!sent || PQpipelineSync(conn) != 1) {
        PQexitPipelineMode(conn);
        lost();
    }

    // results: the opening statement, then one per statement, then the sync
    std::vector<ResultPtr> results(statements.size());
    ResultPtr failure;
    // Index into statements. It stays -1 when nothing failed and also when the opening command
    // failed; the error is then reported with the first statement's text.
    int failedAt = -1;
    bool conflict = false;
    bool broken = false;
    // Result 0 belongs to the opening command and result i to statements[i - 1], hence the loop
    // runs one past the number of statements.
    for (size_t i = 0; i <= statements.size(); ++i) {
        PGresult* r = PQgetResult(conn);
        if (!r) {
            broken = true;
            break;
        }
        ResultPtr held(r);
        // libpq ends the results of each command with a null, which must be read before the next
        // command's result can be fetched.
        while (PGresult* extra = PQgetResult(conn))
            PQclear(extra);
        const ExecStatusType status = PQresultStatus(r);
        // After an error the server skips the remaining commands and reports them as aborted. They
        // are consequences, not failures of their own.
        if (status == PGRES_PIPELINE_ABORTED)
            continue;
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            if (!failure) {
                failure = std::move(held);
                failedAt = int(i) - 1;
            }
            continue;
        }
        if (i == 0)
            continue;
        // Fewer rows than targets means that some record's row was changed or deleted since it was
        // read: three targets and two rows make a conflict. The loop still goes on, since all
        // results must be read; a server error found later replaces the conflict.
        const int touched = status == PGRES_TUPLES_OK ? PQntuples(r) : QByteArray(PQcmdTuples(r)).toInt();
        if (touched != int(statements[i - 1].targets.size()) && failedAt < 0 && !conflict) {
            conflict = true;
            failedAt = int(i) - 1;
        }
        results[i - 1] = std::move(held);
    }
    if (!broken) {
        // The sync result stands alone, without a null after it, so a single read takes it.
        PGresult* sync = PQgetResult(conn);
        if (!sync || PQresultStatus(sync) != PGRES_PIPELINE_SYNC)
            broken = true;
        if (sync)
            PQclear(sync);
    }
    PQexitPipelineMode(conn);
    // With the connection lost or out of step, no rollback is attempted.
    if (broken || PQstatus(conn) == CONNECTION_BAD)
        ConnectionAccess::raise(*connection, failure.get(),
                                QString::fromUtf8(statements[size_t(std::max(failedAt, 0))].sql));

    // The rollback runs before the throw, so the caller gets the connection back in order. The
    // server's message survives it because failure owns its result.
    if (failure || conflict) {
        const QString statement = QString::fromUtf8(statements[size_t(std::max(failedAt, 0))].sql);
        if (own)
            ConnectionAccess::endOwnTransaction(*connection, false, statement);
        else
            ConnectionAccess::execSimple(*connection, QStringLiteral("rollback to savepoint erp_batch; release savepoint erp_batch"));
        if (failure)
            ConnectionAccess::raise(*connection, failure.get(), statement);
        throw ConflictError(rowChangedMessage(), QString(), statement);
    }
    // Runs before any record is touched: a commit can still fail, for example on a deferred
    // constraint, and the changes must then remain pending.
    if (own)
        ConnectionAccess::endOwnTransaction(*connection, true, QString::fromUtf8(statements.front().sql));
    else
        ConnectionAccess::execSimple(*connection, QStringLiteral("release savepoint erp_batch"));
    // Has to come before the loops below, which overwrite the changes that are copied here.
    if (!own) {
        // final only at the caller's commit: a rollback makes these records pending again
        std::vector<WrittenRecord> written;
        bool deletes = false;
        for (int slot : records) {
            const RowSlot& s = d.records[size_t(slot)];
            if (s.dead || s.change < 0 || d.changes[size_t(s.change)].status == UpdateStatus::Unmodified)
                continue;
            written.push_back({slot, d.changes[size_t(s.change)]});
            // Only deletes alter the natural order, so it is copied only when the batch has one.
            deletes = deletes || written.back().before.status == UpdateStatus::Deleted;
        }
        DataSet::Private* target = &d;
        ConnectionAccess::enlist(*connection, d.life,
                                 [target, generation = d.generation, written = std::move(written),
                                  natural = deletes ? d.natural : std::vector<int>()] {
                                     target->restoreWritten(generation, written, natural);
                                 });
    }

    // the rows as the server now holds them
    const size_t columns = d.fields.size();
    for (size_t i = 0; i < statements.size(); ++i) {
        const Statement& st = statements[i];
        const PGresult* r = results[i].get();
        const bool indexed = st.indexed;
        const int rows = r ? PQntuples(r) : 0;
        // A keyless delete returns no rows, so the targets are counted instead to give it one
        // pass, which stores its original values.
        for (int row = 0; row < std::max(rows, st.isDelete ? int(st.targets.size()) : 0); ++row) {
            int slot = st.targets.front();
            // The server may return updated rows in any order; the first column leads back to the
            // record. A row starting with 2 belongs to targets[2].
            if (indexed && row < rows)
                slot = st.targets[size_t(QByteArray(PQgetvalue(r, row, 0)).toInt())];
            else if (indexed)
                break;
            else if (st.ordered)
                slot = st.targets[size_t(row)];
            RowChange& change = d.changes[size_t(d.records[size_t(slot)].change)];
            // Until now the originals could be read through originalText() alone. The whole row is
            // copied before any column is replaced, so columns the statement does not return keep
            // the value read earlier.
            if (!change.hasOriginal) {
                change.original.resize(columns);
                for (size_t c = 0; c < columns; ++c) {
                    bool null = false;
                    const QByteArray t = d.originalText(slot, int(c), &null);
                    // A null byte array means SQL null, so an empty text has to be stored as empty
                    // but not null. Later conditions choose between "is null" and a comparison by
                    // this difference.
                    change.original[c] = null ? QByteArray() : (t.isNull() ? QByteArray("") : t);
                }
                change.hasOriginal = true;
            }
            if (st.isDelete || row >= rows)
                continue;
            // Skips the position column of grouped updates.
            const int offset = indexed ? 1 : 0;
            const std::vector<int>& fields = st.returned.empty() ? st.table->fields : st.returned;
            for (size_t k = 0; k < fields.size(); ++k) {
                const int f = fields[k];
                const int column = int(k) + offset;
                const FieldType type = d.fields[size_t(f)]->dataType();
                // Value and original both take the server's answer, so the next save compares
                // against what this one stored and does not see its own write as a conflict.
                if (PQgetisnull(r, row, column)) {
                    change.values[size_t(f)] = ValueCodec::nullValue(type);
                    change.original[size_t(f)] = QByteArray();
                } else {
                    const char* text = PQgetvalue(r, row, column);
                    const int len = PQgetlength(r, row, column);
                    change.values[size_t(f)] = ValueCodec::decode(type, text, len);
                    change.original[size_t(f)] = len ? QByteArray(text, len) : QByteArray("");
                }
            }
        }
    }
    // Runs over all the records only after the results are read, because a record of a join can be
    // the target of several statements.
    for (int slot : records) {
        RowSlot& s = d.records[size_t(slot)];
        if (s.dead || s.change < 0)
            continue;
        RowChange& change = d.changes[size_t(s.change)];
        if (change.status == UpdateStatus::Deleted) {
            // The slot stays in place and is only marked, since other code addresses records by
            // index; removing it would shift the later ones. The erase relies on the slot being
            // listed in the natural order.
            s.dead = true;
            d.natural.erase(std::find(d.natural.begin(), d.natural.end(), slot));
        }
        if (change.status != UpdateStatus::Unmodified) {
            change.status = UpdateStatus::Unmodified;
            change.changed.assign(columns, false);
        }
    }
}

// Deletes the current record's row from the named table and returns the number of rows deleted.
// The keys need not be the table's primary key. The data set's own records are not changed here,
// and a row that no longer matches raises a conflict.
int BatchWriter::deleteRead(DataSet& dataSet, const QString& table, const QStringList& keys)
{
    DataSet::Private& d = DataSetAccess::of(dataSet);
    Connection* connection = d.connection;
    if (!connection)
        throw Error(QStringLiteral("The dataset has no connection"));
    const int slot = d.currentSlot();
    // No current record is not an error; 0 is returned only in this case, since a delete that
    // matches nothing throws.
    if (slot < 0)
        return 0;

    // the fields of the record that come from that table
    const TableInfo* info = nullptr;
    std::vector<int> columns;
    for (const auto& f : d.fields) {
        if (f->tableOid() == 0 || f->tableColumn() <= 0)
            continue;
        const TableInfo& candidate = connection->tableInfo(f->tableOid());
        if (!candidate.isValid() || candidate.name.compare(table.trimmed(), Qt::CaseInsensitive) != 0)
            continue;
        // The name is compared without its schema. If the result has columns of two tables of that
        // name, the first one found is the target and the other's columns are ignored.
        if (info && info->oid != candidate.oid)
            continue;
        info = &candidate;
        columns.push_back(f->index());
    }

    std::vector<QByteArray> values;
    auto param = [&](const QByteArray& value) {
        values.push_back(value);
        return "$" + QByteArray::number(qulonglong(values.size()));
    };
    QByteArray where;
    std::vector<int> keyFields;
    for (const QString& key : keys) {
        const QString name = key.trimmed();
        // Blank entries are skipped; a list with nothing else ends in the "no key field" error
        // below.
        if (name.isEmpty())
            continue;
        // The key is looked up among the fields of the whole data set, so its value may also come
        // from another table of the join.
        Field* field = dataSet.fieldByName(name);
        keyFields.push_back(field->index());
        bool null = false;
        const QByteArray original = d.originalText(slot, field->index(), &null);
        if (!where.isEmpty())
            where += " and ";
        // the key as the statements of the table name it: its column, else the field's name
        const TableInfo::Column* c = info && field->tableOid() == info->oid ? info->column(field->tableColumn()) : nullptr;
        // A null key is tested with "is null" and binds no parameter, as "= null" would match
        // nothing.
        const QByteArray column = quoteIdentifier(c ? c->name : name.toLower()).toUtf8();
        where += null ? column + " is null" : column + " = " + param(original);
    }
    if (where.isEmpty())
        throw Error(QStringLiteral("The row cannot be deleted: no key field"));
    // The remaining columns read from the table guard against another user's change. Key fields
    // are already in the condition, and types without equality or fields excluded from comparison
    // are passed over.
    for (int f : columns) {
        if (std::find(keyFields.begin(), keyFields.end(), f) != keyFields.end()
            || !comparable(d.fields[size_t(f)]->typeOid()) || !d.fields[size_t(f)]->isCompared())
            continue;
        const TableInfo::Column* c = info->column(d.fields[size_t(f)]->tableColumn());
        if (!c)
            continue;
        const QByteArray column = quoteIdentifier(c->name).toUtf8();
        bool null = false;
        const QByteArray original = d.originalText(slot, f, &null);
        // exactly as read, as the batch's deletes compare
        where += " and " + (null ? column + " is null" : column + " is not null and format('%s', " + column + ") = " + param(original) + "::text");
    }
    // When no field of the result comes from the table, its name is used as given, in lower case,
    // and only the keys decide which rows go.
    const QByteArray target = info ? info->qualifiedName.toUtf8() : quoteIdentifier(table.trimmed().toLower()).toUtf8();
    const QByteArray sql = "delete from " + target + " where " + where;
    ConnectionAccess::Bound bound;
    bound.values = values;
    // Type 0 lets the server infer each parameter's type from the column it is compared with;
    // format 0 sends the values as text.
    bound.types.assign(values.size(), 0);
    bound.formats.assign(values.size(), 0);
    ResultPtr result = ConnectionAccess::execRaw(*connection, sql, bound, QString::fromUtf8(sql));
    const int rows = QByteArray(PQcmdTuples(result.get())).toInt();
    if (rows == 0)
        throw ConflictError(rowChangedMessage(), QString(), QString::fromUtf8(sql));
    // Can be more than 1 when the given keys are not unique in the table.
    return rows;
}

} // namespace db
