#pragma once

#include "tdatasetaction.h"
#include <QStringList>

// The data-set actions of the control panel's action list (category "CustDataSet") beside the
// status and picture actions: each works on the data set behind the focused data-aware control.
// No action keeps state between runs; every dialog it opens is made for the run, shown modally
// and freed.

// "刷新": reloads the target, dropping a client filter, and returns to the record it was on.
class Trefrishaction : public TDataSetAction {
    Q_OBJECT
public:
    explicit Trefrishaction(QObject* owner = nullptr) : TDataSetAction(owner) {}
    void updateTarget(QObject* target) override;
    void executeTarget(QObject* target) override;
};

// "列印": enabled on an open target; the windows print through their own buttons.
class Tprintaction : public TDataSetAction {
    Q_OBJECT
public:
    explicit Tprintaction(QObject* owner = nullptr) : TDataSetAction(owner) {}
    void updateTarget(QObject* target) override;
    void executeTarget(QObject*) override {}
};

// "數據定位(記錄數)": the record locator on the target.
class TFindaction : public TDataSetAction {
    Q_OBJECT
public:
    explicit TFindaction(QObject* owner = nullptr) : TDataSetAction(owner) {}
    void updateTarget(QObject* target) override;
    void executeTarget(QObject* target) override;
};

// Base of the actions that need an open TVqADOQuery as their target.
class TQueryAction : public TDataSetAction {
    Q_OBJECT
public:
    explicit TQueryAction(QObject* owner = nullptr) : TDataSetAction(owner) {}
    void updateTarget(QObject* target) override;
};

// "數據過濾(排序)": the filter builder on the target's query.
class TFielteraction : public TQueryAction {
    Q_OBJECT
public:
    explicit TFielteraction(QObject* owner = nullptr) : TQueryAction(owner) {}
    void executeTarget(QObject* target) override;
};

// "字段": the field property editor. With the machine's cbuser switch "N" it opens restricted
// (widths only) without a password; otherwise only after the administrator password, in full.
class Tzqaction : public TQueryAction {
    Q_OBJECT
public:
    explicit Tzqaction(QObject* owner = nullptr) : TQueryAction(owner) {}
    void executeTarget(QObject* target) override;
};

// "字段定義": the user's computed columns of the target's statement; after OK the query is
// rebuilt from its base statement with them. When the server refuses the statement its message
// is shown and the query reopens on its base statement, the stored definitions kept for
// correction.
// The columns are kept per user and statement: a list without a numeric statement id or a
// user has nowhere to keep them, and the action stays off there.
class TcustDeffield : public TQueryAction {
    Q_OBJECT
public:
    explicit TcustDeffield(QObject* owner = nullptr) : TQueryAction(owner) {}
    void updateTarget(QObject* target) override;
    void executeTarget(QObject* target) override;
};

// "聯  查  單  據": the linked detail data of the current record (LinkSql) in Tf_linkform.
class TshowDetailData : public TDataSetAction {
    Q_OBJECT
public:
    explicit TshowDetailData(QObject* owner = nullptr) : TDataSetAction(owner) {}
    void updateTarget(QObject* target) override;
    void executeTarget(QObject* target) override;
};

// "導出到 EXCEL": the export dialog for the target's query.
class TExportExcel : public TQueryAction {
    Q_OBJECT
public:
    explicit TExportExcel(QObject* owner = nullptr) : TQueryAction(owner) {}
    void executeTarget(QObject* target) override;
};

// "顯示列屬性設定" and "存儲過程參數設定": always enabled, they do nothing themselves (the
// windows bind their own column and parameter dialogs).
class Tcolvisibleaction : public TDataSetAction {
    Q_OBJECT
public:
    explicit Tcolvisibleaction(QObject* owner = nullptr) : TDataSetAction(owner) {}
    void updateTarget(QObject*) override { setEnabled(true); }
    void executeTarget(QObject*) override {}
protected:
    bool updateWithTarget() override;
};

class Tzqspfieldaction : public Tcolvisibleaction {
    Q_OBJECT
public:
    explicit Tzqspfieldaction(QObject* owner = nullptr) : Tcolvisibleaction(owner) {}
};

// The statement of a query with the computed columns items ("alias=expression,..."): the base
// statement's select list, the items, and its from part.
QString CustomFieldStatement(const QString& baseStatement, const QString& items);
// The items of such a list, split at the commas outside brackets and quotes.
QStringList SplitSelectItems(const QString& items);

// Enters the classes into the action classes the control panel creates its actions from.
void RegisterDataSetActions();
