#pragma once

#include <QStyledItemDelegate>

class TDBGrid;

namespace ui {

// Paints the cells of a TDBGrid through its cell-drawing hook and makes its in-cell editors: a
// drop-down for a column with a pick list, a text box with "..." for an ellipsis column, else a
// text box with the field's edit mask.
class DBGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit DBGridDelegate(TDBGrid* grid);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;

    static QString editorText(QWidget* editor);
    static void setEditorText(QWidget* editor, const QString& text);

private:
    TDBGrid* m_grid;
};

} // namespace ui
