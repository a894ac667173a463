#pragma once

#include "tf_formbasic.h"

#include <QStringList>

// The form editor "窗體編輯器": the menu items on the left, the rows of table form of the selected
// item's form name on the right. "編輯" makes the rows editable, "  保  存  " writes every pending
// change at once (refused rows show the server's message and stay pending), "放棄" drops them.
// A row takes the selected item's formname as its name when posted; Shift+Delete deletes a row on
// the server at once. Moving to another item while the rows have unsaved changes is refused with
// "數據已經修改,請先保存......".
class Tf_form : public TF_formbasic {
    Q_OBJECT
public:
    explicit Tf_form(QWidget* owner = nullptr);

    // the pick lists of the type and control columns (free text is accepted as well)
    static QStringList FormTypes();
    static QStringList ControlNames();

    void tbrefreshClick();
    void tbeditClick();
    bool tbsaveClick();
    void tbcancelClick();
    // the ellipsis of sqlid: the SQL picker's row gives the id
    void SqlIdButtonClick();

protected:
    void doCreate() override;

private:
    QString currentFormName() const;
};
