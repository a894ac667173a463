/*
 * Mirrors the QObject's object name into the stored procedure's name and takes the initial
 * FontName from the owner, if any.
 */
#include "tvqadostoredproc.h"

TVqAdoStoredProc::TVqAdoStoredProc(QObject* owner, db::Connection* connection)
    : QObject(owner), db::StoredProc(connection)
{
    connect(this, &QObject::objectNameChanged, this, [this](const QString& name) { setName(name); });
    if (owner)
        m_fontName = owner->objectName();
}
