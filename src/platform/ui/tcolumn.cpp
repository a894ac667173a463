/*
 * Works out what a grid column shows. An optional setting holds a value only once it has been set;
 * until then its getter derives the answer afresh from the bound field or from the grid. The field
 * is looked up by name on every call and is null while the data set is closed, so each getter that
 * uses it has a fallback. Setters store the value and announce it through changed().
 */
#include "tcolumn.h"

#include "dataset.h"
#include "field.h"
#include "tdbgrid.h"

#include <QFontMetrics>
#include <QStyle>

#include <algorithm>

TColumn::TColumn(TDBGrid* grid, const QString& fieldName)
    : QObject(grid)
    , m_grid(grid)
    , m_fieldName(fieldName)
{
    setObjectName(fieldName);
}

int TColumn::index() const
{
    // The cast only matches the list's element type; the column is not modified. The result is -1
    // when the grid does not list this column.
    return m_grid->columns().indexOf(const_cast<TColumn*>(this));
}

void TColumn::setFieldName(const QString& name)
{
    if (m_fieldName == name)
        return;
    m_fieldName = name;
    emit changed();
}

db::Field* TColumn::field() const
{
    db::DataSet* ds = m_grid->dataSet();
    return ds && ds->isActive() ? ds->findField(m_fieldName) : nullptr;
}

QString TColumn::title() const
{
    // An empty title that was set counts as set and shows blank; only an unset one follows the
    // field.
    if (m_title)
        return *m_title;
    if (db::Field* f = field())
        return f->displayLabel();
    return m_fieldName;
}

void TColumn::setTitle(const QString& title)
{
    if (m_title && *m_title == title)
        return;
    m_title = title;
    emit changed();
}

int TColumn::width() const
{
    return m_width ? *m_width : defaultWidth();
}

void TColumn::setWidth(int width)
{
    // Bounding comes before the comparison, so -5 is stored as 0 and 20000 as 10000, and repeating
    // either call emits nothing.
    width = std::clamp(width, 0, MaxWidth);
    if (m_width && *m_width == width)
        return;
    m_width = width;
    emit changed();
}

int TColumn::defaultWidth() const
{
    db::Field* f = field();
    // With no field, 10 characters are assumed. For a display width of 12 and a 7-pixel "0", the
    // result is 12 * 7 + 4 = 88 pixels; a title 100 pixels wide would raise it to 104.
    const int chars = std::clamp(f ? f->displayWidth() : 10, 0, db::Field::MaxDisplayWidth);
    int w = chars * m_grid->textWidth(QStringLiteral("0")) + 4;
    if (buttonStyle() == cbsEllipsis) {
        // the cell editor holds a line edit (margins and cursor) beside the "..." button: the
        // value must still show whole while it is edited
        const QStyle* style = m_grid->style();
        w += 6 + m_grid->textWidth(QStringLiteral("...")) + 2 * style->pixelMetric(QStyle::PM_ButtonMargin)
            + 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth);
    }
    if (m_grid->hasOption(TDBGrid::dgTitles))
        w = qMax(w, m_grid->textWidth(title()) + 4);
    return std::min(w, MaxWidth);
}

bool TColumn::visible() const
{
    if (m_visible)
        return *m_visible;
    db::Field* f = field();
    // A column without a field stays visible, so closing the data set does not hide it.
    return !f || f->isVisible();
}

void TColumn::setVisible(bool visible)
{
    if (m_visible && *m_visible == visible)
        return;
    m_visible = visible;
    emit changed();
}

void TColumn::setReadOnly(bool on)
{
    if (m_readOnly == on)
        return;
    m_readOnly = on;
    emit changed();
}

ui::TColor TColumn::color() const
{
    return m_color ? *m_color : ui::color(m_grid);
}

void TColumn::setColor(ui::TColor color)
{
    if (m_color && *m_color == color)
        return;
    m_color = color;
    emit changed();
}

void TColumn::resetColor()
{
    if (!m_color)
        return;
    m_color.reset();
    emit changed();
}

ui::TColor TColumn::fontColor() const
{
    return m_fontColor ? *m_fontColor : ui::fontColor(m_grid);
}

void TColumn::setFontColor(ui::TColor color)
{
    if (m_fontColor && *m_fontColor == color)
        return;
    m_fontColor = color;
    emit changed();
}

void TColumn::setButtonStyle(ButtonStyle style)
{
    if (m_buttonStyle == style)
        return;
    m_buttonStyle = style;
    emit changed();
}

void TColumn::setPickList(const QStringList& items)
{
    if (m_pickList == items)
        return;
    m_pickList = items;
    emit changed();
}

Qt::Alignment TColumn::alignment() const
{
    if (m_alignment)
        return *m_alignment;
    db::Field* f = field();
    return f && db::isNumericType(f->dataType()) ? Qt::AlignRight : Qt::AlignLeft;
}

void TColumn::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    emit changed();
}

void TColumn::restoreDefaults()
{
    // Colours, alignment, read-only, button style and pick list are kept. One signal covers all
    // three resets.
    m_title.reset();
    m_width.reset();
    m_visible.reset();
    emit changed();
}
