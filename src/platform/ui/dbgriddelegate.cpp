/*
 * Paints the cells of the grid and supplies their editors, while the grid keeps control of the
 * data. Painting gathers colours, text and state into a DrawCell that the grid draws. For editing,
 * the column decides the kind of editor, the grid is told of it, and text is loaded from the
 * grid's pending text or the model. Changed text goes back through the grid's commitCell(), not
 * the model's setData(), and the grid hears of the editor's end before it is released.
 */
#include "dbgriddelegate.h"

#include "editmask.h"
#include "ellipsiseditor.h"
#include "field.h"
#include "prompts.h"
#include "tcolumn.h"
#include "tdbgrid.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPainter>

namespace ui {

DBGridDelegate::DBGridDelegate(TDBGrid* grid)
    : QStyledItemDelegate(grid)
    , m_grid(grid)
{
}

void DBGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    TColumn* column = m_grid->columns().value(index.column());
    TDBGrid::DrawCell cell;
    cell.painter = painter;
    cell.rect = option.rect;
    cell.row = index.row();
    cell.dataCol = index.column();
    cell.column = column;
    cell.focused = option.state & QStyle::State_HasFocus;
    // Without focus the selection is drawn only if the option asks for it; otherwise a selected
    // cell takes the ordinary column colours.
    const bool showSelection = m_grid->hasFocus() || m_grid->hasOption(TDBGrid::dgAlwaysShowSelection);
    cell.selected = (option.state & QStyle::State_Selected) && showSelection;
    cell.font = option.font;
    // The model may answer with a QByteArray over stored bytes; toString() decodes it as UTF-8
    // into a string of its own, which no longer depends on them.
    cell.text = index.data(Qt::DisplayRole).toString();
    cell.alignment = Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt());
    if (cell.selected) {
        // Taking the Active group keeps the highlight the same when the window is inactive.
        cell.background = option.palette.color(QPalette::Active, QPalette::Highlight);
        cell.foreground = option.palette.color(QPalette::Active, QPalette::HighlightedText);
    } else {
        cell.background = column && column->hasColor() ? toQColor(column->color()) : option.palette.color(QPalette::Base);
        cell.foreground = column && column->hasFontColor() ? toQColor(column->fontColor()) : option.palette.color(QPalette::Text);
    }
    m_grid->drawColumnCell(cell);
}

QWidget* DBGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    TColumn* column = m_grid->columns().value(index.column());
    QWidget* editor = nullptr;
    // A pick list takes precedence over the ellipsis button when a column has both. The combo box
    // is editable, so values outside the list can be typed too.
    if (column && !column->pickList().isEmpty()) {
        auto* combo = new QComboBox(parent);
        combo->setEditable(true);
        combo->addItems(column->pickList());
        editor = combo;
    } else if (column && column->buttonStyle() == TColumn::cbsEllipsis) {
        auto* e = new EllipsisEditor(parent);
        // The grid is the context object, so the connection ends with it and the captured pointer
        // is not used afterwards.
        connect(e, &EllipsisEditor::buttonClicked, m_grid, [grid = m_grid] { grid->editButtonClick(); });
        editor = e;
    } else {
        auto* line = new QLineEdit(parent);
        line->setFrame(false);
        if (db::Field* f = column ? column->field() : nullptr) {
            const EditMask mask = EditMask::parse(f->editMask());
            // Only a field with a mask restricts the input; otherwise the line edit takes free
            // text.
            if (!mask.isEmpty())
                line->setInputMask(mask.inputMask());
        }
        editor = line;
    }
    // every kind of cell editor stops typing at the width of a text column
    if (db::Field* f = column ? column->field() : nullptr; f && f->size() > 0 && db::isStringType(f->dataType())) {
        // The limit belongs to a QLineEdit, which the combo box and the ellipsis editor hold
        // inside them, so it is fetched from whichever editor was made.
        QLineEdit* line = qobject_cast<QLineEdit*>(editor);
        if (auto* combo = qobject_cast<QComboBox*>(editor))
            line = combo->lineEdit();
        else if (auto* e = qobject_cast<EllipsisEditor*>(editor))
            line = e->lineEdit();
        if (line) {
            // In a text column of size 10 the eleventh character is refused, and the rejected
            // input sounds a beep.
            line->setMaxLength(f->size());
            connect(line, &QLineEdit::inputRejected, line, [] { Prompts::current().beep(); });
        }
    }
    m_grid->editorCreated(editor, index);
    return editor;
}

QString DBGridDelegate::editorText(QWidget* editor)
{
    if (auto* combo = qobject_cast<QComboBox*>(editor))
        return combo->currentText();
    if (auto* e = qobject_cast<EllipsisEditor*>(editor))
        return e->lineEdit()->text();
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        return line->text();
    // An editor of another kind yields an empty text.
    return {};
}

void DBGridDelegate::setEditorText(QWidget* editor, const QString& text)
{
    if (auto* combo = qobject_cast<QComboBox*>(editor))
        combo->setCurrentText(text);
    else if (auto* e = qobject_cast<EllipsisEditor*>(editor))
        e->lineEdit()->setText(text);
    else if (auto* line = qobject_cast<QLineEdit*>(editor))
        line->setText(text);
}

void DBGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    // Text the grid holds for this cell goes before the stored value. An empty pending text counts
    // as well and leaves the editor blank.
    setEditorText(editor, m_grid->pendingEditorText(index).value_or(index.data(Qt::EditRole).toString()));
}

void DBGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    const QString text = editorText(editor);
    // Compares with the same role the editor is loaded from, so opening and closing an editor
    // without typing writes nothing. Pending text that differs from the stored value is still
    // committed.
    if (text == index.data(Qt::EditRole).toString())
        return;
    m_grid->commitCell(index, text);
}

void DBGridDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const
{
    // The grid is told first, while the editor still exists; the base class then schedules its
    // deletion.
    m_grid->editorDestroyed(editor);
    QStyledItemDelegate::destroyEditor(editor, index);
}

} // namespace ui
