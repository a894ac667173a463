/*
 * Reports user input through change(), whether an item is picked or text is typed, while text set
 * from code does not raise it.
 */
#include "tcombobox.h"

#include <QLineEdit>

TComboBox::TComboBox(QWidget* parent)
    : QComboBox(parent)
{
    setStyle(csDropDown);
    setInsertPolicy(QComboBox::NoInsert);
    connect(this, &QComboBox::activated, this, [this] { emit change(); });
}

void TComboBox::setStyle(Style style)
{
    m_style = style;
    setEditable(style == csDropDown);
    // The line edit exists only while editable. The unique connection keeps a repeated csDropDown
    // from emitting change() twice per keystroke.
    if (QLineEdit* edit = lineEdit())
        connect(edit, &QLineEdit::textEdited, this, &TComboBox::change, Qt::UniqueConnection);
}

QStringList TComboBox::items() const
{
    QStringList out;
    for (int i = 0; i < count(); ++i)
        out << itemText(i);
    return out;
}

void TComboBox::setItems(const QStringList& items)
{
    // Clearing also empties the edit text, so it is saved first.
    const QString keep = currentText();
    clear();
    addItems(items);
    if (m_style == csDropDown)
        setEditText(keep);
    else
        setCurrentIndex(-1);
}

void TComboBox::setText(const QString& text)
{
    if (m_style == csDropDown)
        setEditText(text);
    else
        setCurrentIndex(findText(text));
}

void TComboBox::showPopup()
{
    emit dropDown();
    QComboBox::showPopup();
}
