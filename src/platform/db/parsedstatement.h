#pragma once

#include <QString>
#include <QStringList>

namespace db {

// A statement with :name parameter references turned into $1..$n. References inside string
// literals ('..', E'..'), quoted identifiers, -- and /* */ comments and dollar quotes are left
// alone; "::" is a cast. A name used twice is one parameter. Names: a letter or "_" followed by
// letters, digits and "_".
class ParsedStatement {
public:
    static ParsedStatement parse(const QString& sql);

    const QString& sql() const { return m_sql; }        // with $n
    const QStringList& names() const { return m_names; } // $1 is names[0], as written

private:
    QString m_sql;
    QStringList m_names;
};

} // namespace db
