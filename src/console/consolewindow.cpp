#include "consolewindow.h"

#include "programdatamodule.h"
#include "translateform.h"

#include "taction.h"
#include "tform.h"
#include "dataset.h"
#include "ttoolbar.h"
#include "ttoolbutton.h"

void TranslateConsoleForm(TForm* form)
{
    if (db::Connection* connection = ProgramConnection())
        TranslateForm(form, form->objectName(), *connection);
}

TToolButton* AddToolButton(TToolBar* bar, const char* name, const QString& caption, int picture, TAction* action)
{
    auto* button = new TToolButton(bar);
    button->setObjectName(QString::fromLatin1(name));
    if (action) {
        button->setAction(action);
    } else {
        button->setCaption(caption);
        button->setImageIndex(picture);
    }
    return button;
}

bool HasUnsavedChanges(const db::DataSet& set)
{
    if (!set.isActive())
        return false;
    int pending = set.pendingCount();
    if (set.state() == db::DataSetState::Edit || set.state() == db::DataSetState::Insert) {
        if (set.isModified())
            return true;
        // an insert is counted among the pending rows from its start
        if (set.state() == db::DataSetState::Insert)
            --pending;
    }
    return pending > 0;
}
