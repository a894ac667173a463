#pragma once

#include "tform.h"

namespace db {
class Connection;
}

// Base of the client's small tool dialogs (locator, filter builder, field properties, picture
// viewer, Excel export, custom fields). It translates its captions on the connection of the data
// set it serves, and with key preview on, Esc closes it from any of its controls.
class Tf_CompBasic : public TForm {
    Q_OBJECT
public:
    explicit Tf_CompBasic(QWidget* owner = nullptr);

    // TranslateForm on this dialog under the form name, reading SysFont on the connection.
    void Translate(const QString& formname, db::Connection& connection);

protected:
    void doKeyDown(int& key, Qt::KeyboardModifiers modifiers) override;
};
