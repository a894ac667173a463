#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace ui {

// The in-cell editor of a grid column with an ellipsis button: a text box and a "..." button.
class EllipsisEditor : public QWidget {
    Q_OBJECT
public:
    explicit EllipsisEditor(QWidget* parent = nullptr);

    QLineEdit* lineEdit() const { return m_edit; }
    QToolButton* button() const { return m_button; }

signals:
    void buttonClicked();

private:
    QLineEdit* m_edit;
    QToolButton* m_button;
};

} // namespace ui
