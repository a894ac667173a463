#pragma once

#include "dataset.h"

#include <functional>
#include <map>
#include <vector>

namespace db {

class Field;

// Rows a live list changed from the server (LiveRows), told in one call: nothing else changed.
struct RowsRefreshed {
    std::vector<int> removed; // rows as they were before, ascending, that went
    int appended = 0;         // rows added at the end, after the removal
    std::vector<int> changed; // rows as they are now whose values changed
    bool currentChanged = false; // the current record's values are among them
};

// Links one DataSet to any number of observers (data-aware controls, detail data sets). Each
// observer registers a Listener of plain callbacks; callbacks left empty are not called.
//
//   activeChanged   the data set opened or closed, or was attached/detached
//   stateChanged    browse/edit/insert changed
//   recordChanged   the cursor moved, the current record was cancelled or reloaded (field ==
//                   nullptr), or one field of the current record was set (field given)
//   dataSetChanged  rows were added, removed, refreshed, sorted or filtered; also after
//                   enableControls
//   rowsAppended    rows fetched after the open were added at the end (first row, count);
//                   nothing else changed
//   updateData      the data set is about to post, or is asked for what its controls hold
//                   (DataSet::updateRecord): a control writes its pending text into its field
//                   now; a control whose text the field refuses raises, keeping the text
//   leaving         the data set is about to leave its current record (a move, an insert, a
//                   delete, a close); an observer that must not lose what it shows of the
//                   record may throw to keep the data set where it is. Not sent while the
//                   controls are disabled: what moves then is code walking the rows.
//   rowsRefreshed   a live list applied the server's changes: some rows went, came at the
//                   end or changed values (RowsRefreshed), the current record unmoved; a
//                   listener without this callback is sent dataSetChanged instead
//   behindChanged   the data set's isBehind() changed
//   destroyed       the data source goes away; forget it
//
// While the data set's controls are disabled (disableControls) nothing is sent; the matching
// enableControls sends one dataSetChanged. A data source that is not enabled sends nothing but
// activeChanged when its enabled flag changes (controls then show nothing).
class DataSource {
public:
    struct Listener {
        std::function<void()> activeChanged;
        std::function<void()> stateChanged;
        std::function<void(const Field* field)> recordChanged;
        std::function<void()> dataSetChanged;
        std::function<void(int first, int count)> rowsAppended;
        std::function<void()> updateData;
        std::function<void()> leaving;
        std::function<void(const RowsRefreshed& change)> rowsRefreshed;
        std::function<void()> behindChanged;
        std::function<void()> destroyed;
    };

    explicit DataSource(DataSet* dataSet = nullptr);
    ~DataSource();
    DataSource(const DataSource&) = delete;
    DataSource& operator=(const DataSource&) = delete;

    DataSet* dataSet() const { return m_dataSet; } // not owned
    void setDataSet(DataSet* dataSet);
    QString name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    bool autoEdit() const { return m_autoEdit; }
    void setAutoEdit(bool autoEdit) { m_autoEdit = autoEdit; }
    // the data set's state, Inactive without one (or while not enabled)
    DataSetState state() const;
    // puts a browsing data set into edit state when autoEdit is on (a control about to change)
    void edit();

    int addListener(Listener listener);
    void removeListener(int id);

private:
    friend class DataSet;
    void notifyActive();
    void notifyState();
    void notifyRecord(const Field* field);
    void notifyDataSet();
    void notifyRowsAppended(int first, int count);
    void notifyUpdateData();
    void notifyLeaving();
    void notifyRowsRefreshed(const RowsRefreshed& change);
    void notifyBehind();
    void dataSetDestroyed();

    template <typename Call>
    void each(Call call);

    DataSet* m_dataSet = nullptr;
    QString m_name;
    bool m_enabled = true;
    bool m_autoEdit = true;
    int m_nextId = 1;
    std::map<int, Listener> m_listeners;
};

} // namespace db
