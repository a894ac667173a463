#pragma once

#include "storedproc.h"

#include <QObject>
#include <QString>

// The stored procedure of the stored-procedure windows: a db::StoredProc that also carries the
// SysFont form key of its captions, set at creation to the owner's component name.
class TVqAdoStoredProc : public QObject, public db::StoredProc {
    Q_OBJECT
    Q_PROPERTY(QString FontName READ FontName WRITE SetFontName)
public:
    explicit TVqAdoStoredProc(QObject* owner = nullptr, db::Connection* connection = nullptr);

    const QString& FontName() const { return m_fontName; }
    void SetFontName(const QString& value) { m_fontName = value; }

private:
    QString m_fontName;
};
