#pragma once

#include "dataset.h"
#include "field.h"

#include <QString>
#include <QVector>

#include <optional>

namespace ui {

// What a control has just shown of its data set: the rows, the current record and the fields'
// titles, widths and visibility as they stand when the data set has opened. Closing, opening and
// a change made while a data set's controls were off end in the open told and then the whole set
// told changed: a control that showed the open data set needs nothing more for the second unless
// it tells of something else (a filter, a sort, another record, a state, a field's settings).
// Any other news from the data set forgets it.
class ShownRecords {
public:
    // the fields' settings of every field, or of the one field a control shows
    void remember(const db::DataSet* set, const db::Field* only = nullptr)
    {
        m_only = only;
        m_shown = stateOf(set, only);
    }
    void forget() { m_shown.reset(); }
    // true (and forgotten) when the data set still stands as it was remembered
    bool unchanged(const db::DataSet* set)
    {
        const bool same = m_shown && *m_shown == stateOf(set, m_only);
        m_shown.reset();
        return same;
    }

private:
    struct FieldState {
        const db::Field* field = nullptr;
        QString label;
        int width = 0;
        bool visible = true;
        bool operator==(const FieldState& other) const
        {
            return field == other.field && label == other.label && width == other.width && visible == other.visible;
        }
    };
    struct State {
        bool active = false;
        db::DataSetState state = db::DataSetState::Inactive;
        int current = -1;
        int rows = 0;
        bool filtered = false;
        QString filter;
        QString sort;
        QVector<FieldState> fields;
        bool operator==(const State& other) const
        {
            return active == other.active && state == other.state && current == other.current && rows == other.rows
                && filtered == other.filtered && filter == other.filter && sort == other.sort && fields == other.fields;
        }
    };
    static FieldState fieldState(const db::Field* f)
    {
        return {f, f->displayLabel(), f->displayWidth(), f->isVisible()};
    }
    static State stateOf(const db::DataSet* set, const db::Field* only)
    {
        State s;
        if (!set || !set->isActive())
            return s;
        s.active = true;
        s.state = set->state();
        s.current = set->currentRow();
        s.rows = set->fetchedRowCount();
        s.filtered = set->isFiltered();
        s.filter = set->filter();
        s.sort = set->sort();
        if (only) {
            s.fields.append(fieldState(only));
        } else {
            s.fields.reserve(set->fieldCount());
            for (int i = 0; i < set->fieldCount(); ++i)
                s.fields.append(fieldState(set->field(i)));
        }
        return s;
    }

    const db::Field* m_only = nullptr;
    std::optional<State> m_shown;
};

} // namespace ui
