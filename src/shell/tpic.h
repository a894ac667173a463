#pragma once

#include "tform.h"

// The control panel, an MDI child of the main window that stays for the whole run. Its first
// showing runs the login: a failed login ends the program; a successful one shows the user in
// the status bar, runs the splash progress again and frees the splash window.
//
// For now the panel is an empty page; its buttons and designer come next.
class Tpic : public TForm {
    Q_OBJECT
public:
    explicit Tpic(QWidget* owner = nullptr);

    // The login of the first showing; false when the user was not let in (the application has
    // then been asked to quit).
    bool FirstShow();
    bool loggedIn() const { return m_loggedIn; }

protected:
    void doShow() override;

private:
    bool m_shown = false;
    bool m_loggedIn = false;
};
