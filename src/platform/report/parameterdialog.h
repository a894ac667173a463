#pragma once

#include "pipeline.h"
#include "reporttemplate.h"

#include <QDialog>

#include <memory>
#include <vector>

namespace report {

// The values of a template's parameters as the pipeline "Params": one row, a field per
// parameter. Numbers are numbers, dates are dates, texts are texts.
std::unique_ptr<TablePipeline> parameterPipeline(const std::vector<Parameter>& parameters, const QVariantList& values);
// The values the parameters start with: their defaults ("today" for a date: the current day).
QVariantList defaultValues(const std::vector<Parameter>& parameters);

// Asks the parameters of a report before it prints: one editor per parameter under its caption
// (a line for a text, a number box, a date box), OK and Cancel.
class ParameterDialog : public QDialog {
    Q_OBJECT
public:
    ParameterDialog(const std::vector<Parameter>& parameters, const QString& caption, QWidget* parent = nullptr);
    QVariantList values() const;
    void setValue(int parameter, const QVariant& value);

private:
    std::vector<Parameter> m_parameters;
    std::vector<QWidget*> m_editors; // parallel to m_parameters
};

} // namespace report
