/*
 * Gathers the captions of a form's components into a caption table, one row per component name, so
 * they can be translated. Activating the component triggers the collection, which updates the rows
 * found, appends the others and sends them all as one batch.
 */
#include "tvqchicomp.h"

#include "tvqcolorbutton.h"

#include "control.h"
#include "error.h"
#include "query.h"

#include <QRegularExpression>

namespace {

// The caption a component offers for translation, empty for classes without one.
QString captionOf(const QObject* component)
{
    if (auto* button = qobject_cast<const TVqColorButton*>(component))
        return button->captionText();
    for (const char* cls : {"TLabel", "TToolButton", "TButton", "TTabSheet", "TCheckBox", "TRadioButton"})
        if (component->inherits(cls))
            return ui::caption(component);
    return QString();
}

} // namespace

TVqChiComp::TVqChiComp(QObject* owner)
    : QObject(owner)
{
    setObjectName(QStringLiteral("VqChiComp"));
}

QString TVqChiComp::formname() const
{
    // An explicit form name wins; otherwise the parent's object name is used, or an empty text
    // without a parent.
    if (!m_formname.isEmpty())
        return m_formname;
    return parent() ? parent()->objectName() : QString();
}

void TVqChiComp::setActive(bool active)
{
    m_active = active;
    if (!active || m_done)
        return;
    collect();
    // Reached only when collect did not throw, so a failed run is tried again at the next
    // activation and a finished one is not repeated.
    m_done = true;
}

void TVqChiComp::collect()
{
    if (!m_connect)
        throw db::Error(QStringLiteral("TVqChiComp %1 has no connection.").arg(objectName()));
    // A table name cannot be bound as a parameter and is joined into the SQL text, so it must look
    // like an identifier: "cap_1" passes, "1cap" or "a b" throws.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!identifier.match(m_fontname).hasMatch())
        throw db::Error(QStringLiteral("'%1' is not a valid table name.").arg(m_fontname));

    const QString form = formname();
    db::Query rows(m_connect);
    rows.setSql(QStringLiteral("select * from ") + m_fontname + QStringLiteral(" where formname=:formname"));
    rows.paramByName(QStringLiteral("formname")).setValue(form);
    // Posted rows stay in the local batch until updateBatch.
    rows.setLockType(db::LockType::BatchOptimistic);
    rows.open();

    const QObject* owner = parent();
    if (!owner)
        return;
    try {
        for (const QObject* component : owner->findChildren<QObject*>()) {
            const QString name = component->objectName();
            const QString caption = captionOf(component);
            if (name.isEmpty() || caption.isEmpty())
                continue;
            // Components sharing a name, ignoring case, share one row, and the last caption wins.
            if (rows.locate(QStringLiteral("fieldname"), name, db::LocateCaseInsensitive)) {
                rows.edit();
            } else {
                rows.append();
                rows.fieldByName(QStringLiteral("formname"))->setValue(form);
                rows.fieldByName(QStringLiteral("fieldname"))->setValue(name);
                rows.fieldByName(QStringLiteral("tablename"))->setValue(name);
            }
            rows.fieldByName(QStringLiteral("fieldcaption"))->setValue(caption);
            rows.post();
        }
        rows.updateBatch();
    } catch (...) {
        // A row still being edited is cancelled before the batch is dropped; the error then goes
        // on to the caller.
        if (rows.state() != db::DataSetState::Browse && rows.isActive())
            rows.cancel();
        rows.cancelBatch();
        throw;
    }
}
