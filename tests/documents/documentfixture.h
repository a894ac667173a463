#pragma once

#include "entryfixture.h"
#include "tf_moduleinsert.h"

#include "tf_err.h"
#include "tmemo.h"
#include "tbitbtn.h"
#include "modalscript.h"

#include "tvqadoquery.h"
#include "tvqdbgrid.h"

#include "connection.h"
#include "field.h"

namespace documents_test {

// The document windows as a clerk opens them from the browse list, with the error dialog
// answered and remembered.
class DocumentFixture : public EntryFixture {
protected:
    template <class Window = Tf_moduleinsert>
    Window* openDocument(const char* form, const char* key, const char* mode)
    {
        TF_insert* list = openList(form);
        if (!list)
            return nullptr;
        if (key)
            list->q_brow->locate(list->q_brow->field(0)->fieldName(), QString::fromLatin1(key));
        if (QByteArray(mode) == "insert")
            list->TbinsertClick();
        else if (QByteArray(mode) == "edit")
            list->TbeditClick();
        else
            list->DetailClick();
        return qobject_cast<Window*>(CurrentEntryWindow());
    }

    // Runs the step; the error dialog it raises (if any) is closed and its text answered.
    template <class Step>
    QString withErrorDialog(Step step)
    {
        QString shown;
        support::ModalScript script;
        script.then([&shown](TForm& form) {
            if (auto* error = qobject_cast<TF_err*>(&form)) {
                shown = error->MeError->text();
                error->CloseDialog->click();
            }
        });
        step();
        return shown;
    }

    static void set(db::DataSet& set, const char* field, const QString& value)
    {
        set.fieldByName(QString::fromLatin1(field))->setAsString(value);
    }

    // a new line of the window, filled and posted
    static void addLine(Tf_moduleinsert* window, const QString& item, const QString& qty)
    {
        window->Q_d->append();
        set(*window->Q_d, "item_code", item);
        set(*window->Q_d, "qty", qty);
        window->Q_d->post();
    }

    // A new purchase order with its lines, not saved yet.
    Tf_moduleinsert* newOrder(const QString& number, const QStringList& items)
    {
        Tf_moduleinsert* window = openDocument("fPurchaseOrders", nullptr, "insert");
        if (!window)
            return nullptr;
        set(*window->q_m, "po_no", number);
        set(*window->q_m, "supp_code", QStringLiteral("S001"));
        if (!window->EnterLines())
            return nullptr;
        int qty = 1;
        for (const QString& item : items)
            addLine(window, item, QString::number(qty++));
        return window;
    }

    std::string count(const std::string& table, const std::string& where) const
    {
        return scalar("select count(*) from " + table + " where " + where);
    }
};

} // namespace documents_test
