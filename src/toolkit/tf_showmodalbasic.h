#pragma once

#include "tform.h"

class QBoxLayout;
class TBitBtn;

namespace db {
class Connection;
}

// Base of the client's modal dialogs: key preview on, Esc closes, and each showing translates the
// captions from SysFont under the dialog's own component name. The captions are read on the
// program's connection unless another one is given; without either the dialog keeps its own texts.
class Tf_ShowModalBasic : public TForm {
    Q_OBJECT
public:
    explicit Tf_ShowModalBasic(QWidget* owner = nullptr);

    db::Connection* TranslateConnection() const; // not owned
    void SetTranslateConnection(db::Connection* connection) { m_connection = connection; }

protected:
    // Adds, right-aligned, the buttons "確定" (component OK, modal result OK) and "退出" (Exit,
    // Cancel) to a dialog's layout.
    void AddOkExitButtons(QBoxLayout* layout, TBitBtn*& ok, TBitBtn*& exit);

    void doShow() override;
    void doKeyDown(int& key, Qt::KeyboardModifiers modifiers) override;

private:
    db::Connection* m_connection = nullptr;
};
