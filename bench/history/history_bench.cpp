// The cost of the history: a new purchase order of 1,000 lines saved in the master-detail entry
// window (lines and header in one transaction), with the history's triggers on the order's
// tables and with them switched off, taking turns in one run. Prints the medians and their
// ratio with its target.

#include "documentwindows.h"
#include "tf_insert.h"
#include "tf_moduleinsert.h"

#include "scriptedprompts.h"
#include "tempdirs.h"
#include "testdatabase.h"

#include "formdispatcher.h"
#include "sysdatamodule.h"

#include "tvqadoquery.h"

#include "field.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kLines = 1000;
constexpr int kRuns = 9;

// Sorts its own copy, so the caller's order stays. The input must not be empty; with nine runs
// index 9 / 2 = 4 is the true middle value.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Members are destroyed in reverse order, so the module with its connection goes before the
// database it is connected to.
struct Bench {
    support::TempDirs dirs;
    support::TestDatabase database;
    support::ScriptedPrompts prompts;
    TSysDataModule module;
    TF_insert* list = nullptr;
    int serial = 0;

    Bench()
    {
        module.SysConnect.setConnectionString(QString::fromStdString(database.adoConnectionString()));
        module.SysConnect.open();
        RegisterDocumentWindows();
        module.Q_UserLib.close();
        module.Q_UserLib.paramByName(QStringLiteral("usercode")).setValue(QStringLiteral("admin"));
        module.Q_UserLib.open();
        list = qobject_cast<TF_insert*>(OpenFormWindow(QStringLiteral("fPurchaseOrders"), QStringLiteral("moduleinsert"),
                                                       QStringLiteral("po"), QString()));
    }

    // a new order of n lines in the entry window, not saved
    Tf_moduleinsert* newOrder(int lines)
    {
        // The serial rises before use, giving PH000001, PH000002 and so on, so no two orders of a
        // run share a number.
        const QString number = QStringLiteral("PH%1").arg(++serial, 6, 10, QLatin1Char('0'));
        list->TbinsertClick();
        auto* window = qobject_cast<Tf_moduleinsert*>(CurrentEntryWindow());
        window->q_m->fieldByName(QStringLiteral("po_no"))->setAsString(number);
        window->q_m->fieldByName(QStringLiteral("supp_code"))->setAsString(QStringLiteral("S001"));
        window->EnterLines();
        window->Q_d->disableControls();
        for (int i = 0; i < lines; ++i) {
            window->Q_d->append();
            window->Q_d->fieldByName(QStringLiteral("item_code"))->setAsString(QStringLiteral("PT-CK13"));
            window->Q_d->fieldByName(QStringLiteral("qty"))->setAsInteger(i + 1);
            window->Q_d->fieldByName(QStringLiteral("price"))->setAsString(QStringLiteral("2.5"));
            window->Q_d->post();
        }
        window->Q_d->enableControls();
        return window;
    }

    double save()
    {
        // The order is filled in before the timer starts: only the click that posts it is
        // measured, not the entry of its lines.
        Tf_moduleinsert* entry = newOrder(kLines);
        QElapsedTimer timer;
        timer.start();
        entry->ebpostClick();
        const double ms = timer.nsecsElapsed() / 1e6;
        if (!entry->LastWriteSucceeded())
            std::fprintf(stderr, "save failed\n");
        return ms;
    }

    // Switches the three triggers on each of the two tables, six statements in all, outside the
    // timed part. PostgreSQL makes such a statement wait for transactions with uncommitted writes
    // to the table, so the preceding save must have ended.
    void history(bool on)
    {
        for (const char* table : {"po", "poline"})
            for (const char* trigger : {"erp_history_i", "erp_history_u", "erp_history_d"})
                database.exec(std::string("alter table ") + table + (on ? " enable" : " disable") + " trigger " + trigger);
    }
};

} // namespace

int main(int argc, char** argv)
{
    // Qt reads the platform when the application object is built, so this has to come before
    // QApplication.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // A value already set in the environment wins over this default.
    if (qEnvironmentVariableIsEmpty("ERP_PWHASH_COST"))
        qputenv("ERP_PWHASH_COST", "min");
    QApplication app(argc, argv);
    // Declared after the application object, because widgets need one to exist, and so destroyed
    // before it.
    Bench bench;
    // The list stays null when the window did not open or is of another type; every save goes
    // through it, so nothing can be measured.
    if (!bench.list) {
        std::fprintf(stderr, "the purchase orders do not open\n");
        return 1;
    }
    bench.save(); // the session's first save reads the tables' descriptions

    std::vector<double> with, without;
    // Each round saves once without and once with the triggers, so drift such as growing tables
    // falls on both sides nearly alike. The last call leaves the triggers enabled.
    for (int run = 0; run < kRuns; ++run) {
        bench.history(false);
        without.push_back(bench.save());
        bench.history(true);
        with.push_back(bench.save());
    }
    // Also counts the lines of the untimed first save, which ran before the triggers were first
    // switched off.
    const std::string written =
        bench.database.scalar("select count(*) from syshistory where tablename = 'poline' and action = 'I'");
    // The ratio is with over without: 130 ms against 100 ms prints 1.30, just on target. It is
    // only reported; the exit code does not depend on it.
    const double a = median(with), b = median(without);
    std::printf("save of %d lines: %.1f ms with the history, %.1f ms without, ratio %.2f (target <= 1.3); "
                "%s line entries written\n",
                kLines, a, b, a / b, written.c_str());
    return 0;
}
