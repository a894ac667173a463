#pragma once

class TDataSource;

namespace ui {

// What the data-set actions look for in the focused control: the data source it shows.
class DataAwareControl {
public:
    virtual TDataSource* dataSource() const = 0;

protected:
    ~DataAwareControl() = default;
};

} // namespace ui
