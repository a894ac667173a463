/*
 * Turns report parameters into typed values and packs them into a single pipeline row. The
 * defaults are parsed first and seed the editors of the form; values() reads the editors back, and
 * parameterPipeline() turns such a list into the row. Position ties it all together: parameter i,
 * value i, editor i and column i belong to each other, so the order must stay the same throughout.
 */
#include "parameterdialog.h"

#include <QDate>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

#include <limits>

namespace report {

namespace {

// Text that does not parse falls back instead of failing: "abc" gives 0.0 for a number, and
// "05.03.2024" gives the current day for a date, since only ISO dates such as "2024-03-05" are
// read.
QVariant defaultOf(const Parameter& p)
{
    switch (p.kind) {
    case Parameter::Kind::Number: {
        bool ok = false;
        // The C locale keeps "1.5" at 1.5 whatever regional format the client uses.
        const double d = QLocale::c().toDouble(p.defaultValue.trimmed(), &ok);
        return ok ? d : 0.0;
    }
    case Parameter::Kind::Date: {
        if (p.defaultValue.trimmed().compare(QLatin1String("today"), Qt::CaseInsensitive) == 0 ||
            p.defaultValue.trimmed().isEmpty())
            return QDate::currentDate();
        const QDate d = QDate::fromString(p.defaultValue.trimmed(), Qt::ISODate);
        return d.isValid() ? d : QDate::currentDate();
    }
    case Parameter::Kind::Text:
        break;
    }
    return p.defaultValue;
}

} // namespace

QVariantList defaultValues(const std::vector<Parameter>& parameters)
{
    QVariantList values;
    for (const Parameter& p : parameters)
        values << defaultOf(p);
    return values;
}

std::unique_ptr<TablePipeline> parameterPipeline(const std::vector<Parameter>& parameters, const QVariantList& values)
{
    QStringList names;
    for (const Parameter& p : parameters)
        names << p.name;
    QVariantList row = values;
    // The row's size is also the index of the next parameter without a value: with three
    // parameters and one value, the defaults of parameters 1 and 2 are appended.
    while (row.size() < names.size())
        row << defaultOf(parameters[size_t(row.size())]);
    auto pipeline = std::make_unique<TablePipeline>(QStringLiteral("Params"), names);
    // Surplus values are cut off, so the row has exactly one value per field name.
    pipeline->addRow(row.mid(0, names.size()));
    return pipeline;
}

ParameterDialog::ParameterDialog(const std::vector<Parameter>& parameters, const QString& caption, QWidget* parent)
    : QDialog(parent), m_parameters(parameters)
{
    setObjectName(QStringLiteral("ReportParameters"));
    setWindowTitle(caption);
    auto* form = new QFormLayout(this);
    const QVariantList start = defaultValues(parameters);
    for (size_t i = 0; i < parameters.size(); ++i) {
        const Parameter& p = parameters[i];
        QWidget* editor = nullptr;
        switch (p.kind) {
        case Parameter::Kind::Number: {
            auto* spin = new QDoubleSpinBox(this);
            // Range and decimals come before the value: a fresh spin box stops at 99.99 and rounds
            // to two decimals, so a default of 1.2345 set earlier would be stored as 1.23.
            spin->setRange(-1e12, 1e12);
            spin->setDecimals(4);
            spin->setValue(start[int(i)].toDouble());
            editor = spin;
            break;
        }
        case Parameter::Kind::Date: {
            auto* date = new QDateEdit(this);
            date->setCalendarPopup(true);
            date->setDate(start[int(i)].toDate());
            editor = date;
            break;
        }
        case Parameter::Kind::Text:
            editor = new QLineEdit(start[int(i)].toString(), this);
            break;
        }
        editor->setObjectName(p.name);
        form->addRow(p.caption.isEmpty() ? p.name : p.caption, editor);
        // One editor is added per parameter, in order; values() and setValue() index by that.
        m_editors.push_back(editor);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

// The editor's class decides the type of each value: double, QDate or QString.
QVariantList ParameterDialog::values() const
{
    QVariantList out;
    for (size_t i = 0; i < m_parameters.size(); ++i) {
        QWidget* editor = m_editors[i];
        if (auto* spin = qobject_cast<QDoubleSpinBox*>(editor))
            out << spin->value();
        else if (auto* date = qobject_cast<QDateEdit*>(editor))
            out << date->date();
        else
            out << static_cast<QLineEdit*>(editor)->text();
    }
    return out;
}

void ParameterDialog::setValue(int parameter, const QVariant& value)
{
    // An index outside the parameters is ignored; the sign is tested before the cast to size_t
    // would turn -1 into a huge index.
    if (parameter < 0 || parameter >= int(m_editors.size()))
        return;
    QWidget* editor = m_editors[size_t(parameter)];
    // A number is rounded to the box's four decimals, so values() may return less precision than
    // was set here.
    if (auto* spin = qobject_cast<QDoubleSpinBox*>(editor))
        spin->setValue(value.toDouble());
    else if (auto* date = qobject_cast<QDateEdit*>(editor))
        date->setDate(value.toDate());
    else
        static_cast<QLineEdit*>(editor)->setText(value.toString());
}

} // namespace report
