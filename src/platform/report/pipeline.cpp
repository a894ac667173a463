/*
 * Gives reports one way to read rows by field index, either from a table held in memory or from a
 * live dataset. A caller looks a pipeline up by name in the set, resolves a field name to its
 * index, moves to a row and then reads value() or text() of that current row. Out-of-range reads
 * give empty results, not errors, and a dataset that is missing or inactive behaves like one
 * without fields or rows.
 */
#include "pipeline.h"

#include <QCoreApplication>

#include "query.h"

#include "dataset.h"
#include "field.h"

namespace report {

// With names that differ only in case the first one wins; -1 means no such field.
int Pipeline::fieldIndex(const QString& field) const
{
    const QStringList names = fieldNames();
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

TablePipeline::TablePipeline(QString name, QStringList fields, std::vector<QVariantList> rows)
    : m_name(std::move(name)), m_fields(std::move(fields)), m_rows(std::move(rows))
{
}

QVariant TablePipeline::value(int field) const
{
    if (m_row < 0 || m_row >= int(m_rows.size()))
        return {};
    // A row shorter than the field list is allowed: QList::value() gives an invalid QVariant past
    // its end.
    return m_rows[size_t(m_row)].value(field);
}

QString TablePipeline::text(int field) const
{
    const QVariant v = value(field);
    return v.isValid() && !v.isNull() ? v.toString() : QString();
}

DataSetPipeline::DataSetPipeline(QString name, db::DataSet* dataSet) : m_name(std::move(name)), m_dataSet(dataSet) {}

QStringList DataSetPipeline::fieldNames() const
{
    return m_dataSet && m_dataSet->isActive() ? m_dataSet->fieldNames() : QStringList();
}

QString DataSetPipeline::fieldCaption(int field) const
{
    if (!m_dataSet || !m_dataSet->isActive() || field < 0 || field >= m_dataSet->fieldCount())
        return {};
    return m_dataSet->field(field)->displayLabel();
}

int DataSetPipeline::rowCount()
{
    return m_dataSet && m_dataSet->isActive() ? m_dataSet->rowCount() : 0;
}

// Blocks until the row has arrived or the fetch has ended, so asking for row 500 waits until 501
// rows are there. Events run meanwhile, so timers and other handlers can be called from within
// this method.
bool DataSetPipeline::hasRow(int row)
{
    if (!m_dataSet || !m_dataSet->isActive() || row < 0)
        return false;
    // the rows arrive while the event loop runs; nothing the user does is taken meanwhile
    while (m_dataSet->isFetching() && m_dataSet->fetchedRowCount() <= row)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
    // During a fetch only the rows already here count; afterwards the dataset's own count decides.
    return row < (m_dataSet->isFetching() ? m_dataSet->fetchedRowCount() : m_dataSet->rowCount());
}

void DataSetPipeline::moveTo(int row)
{
    // A row that does not exist leaves the current row where it was, and a move to the current row
    // does not touch the dataset.
    if (hasRow(row) && m_dataSet->currentRow() != row) {
        m_dataSet->setCurrentRow(row);
    }
}

void DataSetPipeline::follow()
{
    // the lines of a window follow their header after a short delay; a report reads them now
    db::Query::followAllMastersNow();
}

int DataSetPipeline::currentRow() const
{
    return m_dataSet && m_dataSet->isActive() ? m_dataSet->currentRow() : -1;
}

QVariant DataSetPipeline::value(int field) const
{
    if (!m_dataSet || !m_dataSet->isActive() || m_dataSet->currentRow() < 0 || field < 0 || field >= m_dataSet->fieldCount())
        return {};
    return m_dataSet->value(m_dataSet->currentRow(), field);
}

// Takes the dataset's display text, where value() gives the raw value, so the two may differ for
// the same field.
QString DataSetPipeline::text(int field) const
{
    if (!m_dataSet || !m_dataSet->isActive() || m_dataSet->currentRow() < 0 || field < 0 || field >= m_dataSet->fieldCount())
        return {};
    return m_dataSet->displayText(m_dataSet->currentRow(), field);
}

void PipelineSet::add(Pipeline* pipeline)
{
    // The lower-case key makes names match without regard to case. A second pipeline of the same
    // name replaces the first, and null is ignored.
    if (pipeline)
        m_pipelines[pipeline->name().toLower()] = pipeline;
}

Pipeline* PipelineSet::find(const QString& name) const
{
    const auto it = m_pipelines.find(name.toLower());
    return it == m_pipelines.end() ? nullptr : it->second;
}

std::vector<Pipeline*> PipelineSet::all() const
{
    std::vector<Pipeline*> out;
    for (const auto& [key, pipeline] : m_pipelines)
        out.push_back(pipeline);
    return out;
}

} // namespace report
