#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <map>
#include <vector>

namespace db {
class DataSet;
}

namespace report {

// A named source of rows a template reads. The engine moves a pipeline to a row and then reads
// that row's fields; a pipeline that follows another one (the lines of the current header) may
// answer a different row count after its master moved.
class Pipeline {
public:
    virtual ~Pipeline() = default;
    virtual QString name() const = 0;
    virtual QStringList fieldNames() const = 0;
    virtual QString fieldCaption(int field) const { return fieldNames().value(field); }
    // -1 when the pipeline has no such field (compared without regard to case)
    int fieldIndex(const QString& field) const;
    virtual int rowCount() = 0;
    // Whether the pipeline has the row; one whose rows are still arriving waits for that row
    // only, where rowCount() waits for all.
    virtual bool hasRow(int row) { return row >= 0 && row < rowCount(); }
    virtual void moveTo(int row) = 0;
    // the current row, -1 when none; the engine puts each pipeline back there after a report
    virtual int currentRow() const = 0;
    virtual QVariant value(int field) const = 0;   // of the current row; invalid when there is none
    virtual QString text(int field) const = 0;     // as the row shows it

    // A pipeline that follows another one takes the rows of that one's current row now (before
    // the engine reads it); the others need nothing.
    virtual void follow() {}

    // What holds the rows: two pipelines over the same rows answer the same (a document without
    // lines prints its header as its one line).
    virtual const void* rowsHolder() const { return this; }

    // The rows a master band prints, in this order (the documents a window chose); empty: all.
    void choose(std::vector<int> rows) { m_chosen = std::move(rows); }
    const std::vector<int>& chosenRows() const { return m_chosen; }

private:
    std::vector<int> m_chosen;
};

// Rows held in memory: sample data for the designer, and fixed sets.
class TablePipeline final : public Pipeline {
public:
    TablePipeline(QString name, QStringList fields, std::vector<QVariantList> rows = {});
    QString name() const override { return m_name; }
    QStringList fieldNames() const override { return m_fields; }
    int rowCount() override { return int(m_rows.size()); }
    void moveTo(int row) override { m_row = row; }
    int currentRow() const override { return m_row; }
    QVariant value(int field) const override;
    QString text(int field) const override;
    void addRow(QVariantList row) { m_rows.push_back(std::move(row)); }

private:
    QString m_name;
    QStringList m_fields;
    std::vector<QVariantList> m_rows;
    int m_row = -1;
};

// A data set of the data layer; moving it moves the data set's cursor, so detail data sets
// linked to it follow. The display label of a field is its caption.
class DataSetPipeline final : public Pipeline {
public:
    DataSetPipeline(QString name, db::DataSet* dataSet); // not owned; may be null (no rows)
    QString name() const override { return m_name; }
    QStringList fieldNames() const override;
    QString fieldCaption(int field) const override;
    int rowCount() override;
    bool hasRow(int row) override;
    void moveTo(int row) override;
    int currentRow() const override;
    QVariant value(int field) const override;
    QString text(int field) const override;
    void follow() override;
    db::DataSet* dataSet() const { return m_dataSet; }
    const void* rowsHolder() const override { return m_dataSet ? static_cast<const void*>(m_dataSet) : this; }
    void setDataSet(db::DataSet* dataSet) { m_dataSet = dataSet; }

private:
    QString m_name;
    db::DataSet* m_dataSet;
};

// The pipelines a report reads, by name (without regard to case).
class PipelineSet {
public:
    void add(Pipeline* pipeline); // not owned; replaces one of the same name
    Pipeline* find(const QString& name) const;
    std::vector<Pipeline*> all() const;

private:
    std::map<QString, Pipeline*> m_pipelines; // keys lower-cased
};

} // namespace report
