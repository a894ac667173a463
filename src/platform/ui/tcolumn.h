#pragma once

#include "tcolor.h"

#include <QObject>
#include <QStringList>

#include <optional>

class TDBGrid;
namespace db {
class Field;
}

// A column of a TDBGrid, bound to a field by name. Title, width and visibility follow the field
// (display label, display width, visible) until they are set on the column; colour, read-only,
// button style and pick list are the column's own. A column with a pick list edits through a
// drop-down of its items; a column with the ellipsis button style shows a "..." button in its
// editor that fires the grid's edit-button event.
class TColumn : public QObject {
    Q_OBJECT
public:
    enum ButtonStyle { cbsAuto, cbsEllipsis, cbsNone };

    TColumn(TDBGrid* grid, const QString& fieldName);

    TDBGrid* grid() const { return m_grid; }
    int index() const;
    QString fieldName() const { return m_fieldName; }
    void setFieldName(const QString& name);
    // the bound field of the grid's data set, nullptr when closed or missing
    db::Field* field() const;

    QString title() const;
    void setTitle(const QString& title);
    // in pixels, at most MaxWidth (a wider or negative width is bounded)
    static constexpr int MaxWidth = 10000;
    int width() const;
    void setWidth(int width);
    // The width the field's display width asks for (and the title, when titles show); no row
    // is looked at.
    int defaultWidth() const;
    bool visible() const;
    void setVisible(bool visible);
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool on);
    bool hasColor() const { return m_color.has_value(); }
    ui::TColor color() const;
    void setColor(ui::TColor color);
    // back to the grid's colour
    void resetColor();
    bool hasFontColor() const { return m_fontColor.has_value(); }
    ui::TColor fontColor() const;
    void setFontColor(ui::TColor color);
    ButtonStyle buttonStyle() const { return m_buttonStyle; }
    void setButtonStyle(ButtonStyle style);
    QStringList pickList() const { return m_pickList; }
    void setPickList(const QStringList& items);
    Qt::Alignment alignment() const;
    void setAlignment(Qt::Alignment alignment);
    // restores the title, width and visibility that follow the field
    void restoreDefaults();

signals:
    void changed();

private:
    TDBGrid* m_grid;
    QString m_fieldName;
    std::optional<QString> m_title;
    std::optional<int> m_width;
    std::optional<bool> m_visible;
    std::optional<ui::TColor> m_color;
    std::optional<ui::TColor> m_fontColor;
    std::optional<Qt::Alignment> m_alignment;
    bool m_readOnly = false;
    ButtonStyle m_buttonStyle = cbsAuto;
    QStringList m_pickList;
};
