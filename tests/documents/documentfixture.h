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

    // Every row written to the tables from now on is logged in order: writeOrder() answers the
    // table of each write ("poline,poline,po").
    void logWrites(std::initializer_list<const char*> tables)
    {
        database.exec("create table t_writes (n serial, tbl text);"
                      "create function t_log_write() returns trigger language plpgsql as $$ begin"
                      "  insert into t_writes (tbl) values (TG_TABLE_NAME); return coalesce(new, old); end $$;");
        for (const char* table : tables)
            database.exec(std::string("create trigger t_log_write after insert or update or delete on ") + table
                          + " for each row execute function t_log_write()");
    }
    std::string writeOrder() const { return scalar("select coalesce(string_agg(tbl, ',' order by n), '') from t_writes"); }
    void clearWrites() { database.exec("delete from t_writes"); }

    std::string count(const std::string& table, const std::string& where) const
    {
        return scalar("select count(*) from " + table + " where " + where);
    }
};

} // namespace documents_test
