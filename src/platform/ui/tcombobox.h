#pragma once

#include "control.h"

#include <QComboBox>
#include <QStringList>

// A drop-down list. csDropDown lets the user type any text, csDropDownList only pick an item.
// dropDown() is emitted before the list opens (a handler may refill the items), change() when
// the user picks an item or types.
class TComboBox : public QComboBox, public ui::Control<TComboBox> {
    Q_OBJECT
public:
    enum Style { csDropDown, csDropDownList };

    explicit TComboBox(QWidget* parent = nullptr);

    Style style() const { return m_style; }
    void setStyle(Style style);
    QStringList items() const;
    void setItems(const QStringList& items);
    int itemIndex() const { return currentIndex(); }
    void setItemIndex(int index) { setCurrentIndex(index); }
    QString text() const { return currentText(); }
    // csDropDown: any text; csDropDownList: selects the item of that text (none when missing)
    void setText(const QString& text);
    void showPopup() override;

signals:
    void dropDown();
    void change();

private:
    Style m_style = csDropDown;
};
