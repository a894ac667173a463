#pragma once

#include <QObject>
#include <QString>

namespace db {
class Connection;
}

// Collects the captions of its owner window into the caption table (SysFont) so that they can be
// translated: when made active the first time, every label, tool button, button, tab sheet,
// check box, radio button and colour button of the owner with a non-empty caption gets a row
// (formname, fieldname = its name, tablename = its name, fieldcaption = its caption), or the
// caption of its existing row is updated. All rows are written in one transaction; on an error
// nothing is written, the error reaches the caller and the component can be activated again.
// Once it has run, activating it again does nothing.
class TVqChiComp : public QObject {
    Q_OBJECT
public:
    // owner: the window whose components are collected (also the QObject parent)
    explicit TVqChiComp(QObject* owner);

    bool active() const { return m_active; }
    void setActive(bool active);
    db::Connection* connect() const { return m_connect; }
    void setConnect(db::Connection* connection) { m_connect = connection; } // not owned
    // default: the owner's name
    QString formname() const;
    void setFormname(const QString& name) { m_formname = name; }
    // the caption table, default "SysFont"
    QString fontname() const { return m_fontname; }
    void setFontname(const QString& name) { m_fontname = name; }
    QString filename() const { return m_filename; }
    void setFilename(const QString& name) { m_filename = name; }
    bool hasRun() const { return m_done; }

private:
    void collect();

    bool m_active = false;
    bool m_done = false;
    db::Connection* m_connect = nullptr;
    QString m_formname;
    QString m_fontname = QStringLiteral("SysFont");
    QString m_filename;
};
