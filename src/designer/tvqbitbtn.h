#pragma once

#include "designhittest.h"
#include "tbitbtn.h"

class TDataSource;

// The lookup button of a record panel: it remembers the field it serves and the panel's data
// source, and can be moved and resized in design mode. A date button (caption "23") shows a
// calendar picture instead of its caption.
class TVqbitBtn : public TBitBtn {
    Q_OBJECT
    Q_PROPERTY(QString fieldname READ fieldname WRITE Setfieldname)
public:
    explicit TVqbitBtn(QWidget* parent = nullptr);

    const QString& fieldname() const { return m_fieldname; }
    void Setfieldname(const QString& name) { m_fieldname = name; }
    TDataSource* DataSource() const { return m_dataSource; } // not owned
    void SetDataSource(TDataSource* source) { m_dataSource = source; }
    bool ShowDesign() const { return m_design; }
    void SetShowDesign(bool on);

    ui::HitZone HitTest(const QPoint& pos) const;

    // the caption of a date button
    static QString dateCaption() { return QStringLiteral("23"); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_fieldname;
    TDataSource* m_dataSource = nullptr;
    bool m_design = false;
};
