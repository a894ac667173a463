#pragma once

#include "control.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QStringList>

class QGridLayout;

// A framed group of radio buttons made from a list of item texts, laid out in `columns`
// columns; itemIndex is the chosen item (-1 none). changed() follows the user's choice.
class TRadioGroup : public QGroupBox, public ui::Control<TRadioGroup> {
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
public:
    explicit TRadioGroup(QWidget* parent = nullptr);

    QString caption() const { return title(); }
    void setCaption(const QString& caption) { setTitle(caption); }
    QStringList items() const { return m_items; }
    void setItems(const QStringList& items);
    int itemIndex() const;
    void setItemIndex(int index);
    int columns() const { return m_columns; }
    void setColumns(int columns);
    QAbstractButton* button(int index) const { return m_group.button(index); }

signals:
    void changed();

private:
    void rebuild();
    QStringList m_items;
    int m_columns = 1;
    QButtonGroup m_group;
    QGridLayout* m_layout;
};
