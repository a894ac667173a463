/*
 * Holds typed text apart from the field until updateRecord() or a loss of focus writes it, while
 * reset() drops it and shows the field's value again.
 */
#pragma once

#include "control.h"
#include "fieldcontrol.h"

#include <QPlainTextEdit>

// A multi-line text box bound to one field; it behaves as TDBEdit does.
class TDBMemo : public QPlainTextEdit, public ui::Control<TDBMemo>, public ui::FieldControl {
    Q_OBJECT
public:
    explicit TDBMemo(QWidget* parent = nullptr);

    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool on);
    bool modified() const { return m_modified; }
    QString text() const { return toPlainText(); }
    void updateRecord();
    void reset();

signals:
    void entered();
    void exited();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void showField();
    void applyReadOnly();

    // Only what setReadOnly() asked for; the box also refuses typing while the link cannot modify
    // its data.
    bool m_readOnly = false;
    bool m_modified = false;
    // True while the code itself sets the text, so that textChanged is not taken for typing.
    bool m_showing = false;
};
