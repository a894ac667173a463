#include "layoutfile.h"

#include "paths.h"

#include "dataset.h"
#include "error.h"
#include "field.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace {

QJsonValue toJson(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return QJsonValue::Null;
    switch (value.typeId()) {
    case QMetaType::Bool: return value.toBool();
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: return double(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float: return value.toDouble();
    default: return value.toString();
    }
}

QVariant fromJson(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Bool: return value.toBool();
    case QJsonValue::Double: {
        const double d = value.toDouble();
        if (d == double(qint64(d)))
            return qint64(d) >= INT_MIN && qint64(d) <= INT_MAX ? QVariant(int(d)) : QVariant(qint64(d));
        return d;
    }
    case QJsonValue::String: return value.toString();
    default: return QVariant();
    }
}

} // namespace

LayoutFile LayoutFile::fromDataSet(db::DataSet& set)
{
    LayoutFile file;
    for (int c = 0; c < set.fieldCount(); ++c) {
        file.columns << set.field(c)->fieldName();
        file.m_types << db::fieldTypeName(set.field(c)->dataType());
    }
    for (int r = 0; r < set.rowCount(); ++r) {
        QVariantList row;
        for (int c = 0; c < set.fieldCount(); ++c)
            row << (set.isNull(r, c) ? QVariant() : set.value(r, c));
        file.rows << row;
    }
    return file;
}

void LayoutFile::save(const QString& path) const
{
    QJsonArray columnArray;
    for (int c = 0; c < columns.size(); ++c) {
        QJsonObject column;
        column.insert(QStringLiteral("name"), columns.at(c));
        column.insert(QStringLiteral("type"), m_types.value(c, QStringLiteral("String")));
        columnArray.append(column);
    }
    QJsonArray rowArray;
    for (const QVariantList& row : rows) {
        QJsonArray values;
        for (const QVariant& v : row)
            values.append(toJson(v));
        rowArray.append(values);
    }
    QJsonObject root;
    root.insert(QStringLiteral("columns"), columnArray);
    root.insert(QStringLiteral("rows"), rowArray);

    const QFileInfo info(path);
    QDir().mkpath(info.absolutePath());
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)
        || out.write(QJsonDocument(root).toJson(QJsonDocument::Indented)) < 0 || !out.commit())
        throw db::Error(QStringLiteral("Cannot write the file '%1'").arg(path));
}

std::optional<LayoutFile> LayoutFile::load(const QString& path)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return std::nullopt;
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(in.readAll(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject root = doc.object();
    if (!root.value(QStringLiteral("columns")).isArray() || !root.value(QStringLiteral("rows")).isArray())
        return std::nullopt;
    LayoutFile file;
    for (const QJsonValue& column : root.value(QStringLiteral("columns")).toArray()) {
        const QJsonObject o = column.toObject();
        file.columns << o.value(QStringLiteral("name")).toString();
        file.m_types << o.value(QStringLiteral("type")).toString();
    }
    for (const QJsonValue& rowValue : root.value(QStringLiteral("rows")).toArray()) {
        QVariantList row;
        for (const QJsonValue& v : rowValue.toArray())
            row << fromJson(v);
        file.rows << row;
    }
    return file;
}

int LayoutFile::columnIndex(const QString& name) const
{
    for (int c = 0; c < columns.size(); ++c)
        if (columns.at(c).compare(name, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

QVariant LayoutFile::value(int row, const QString& column) const
{
    const int c = columnIndex(column);
    if (c < 0 || row < 0 || row >= rows.size())
        return {};
    return rows.at(row).value(c);
}

QString LayoutFile::pathFor(const QString& layoutName)
{
    return QDir(core::writableFolder(QStringLiteral("SysForm"))).filePath(layoutName);
}

QString LayoutFile::readPathFor(const QString& layoutName)
{
    return core::readableFile(QStringLiteral("SysForm"), layoutName);
}
