#pragma once

#include "tform.h"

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
    void doShow() override;
    void doKeyDown(int& key, Qt::KeyboardModifiers modifiers) override;

private:
    db::Connection* m_connection = nullptr;
};
