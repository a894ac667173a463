#pragma once

#include "tf_compbasic.h"

#include <QStringList>

#include <vector>

class TBitBtn;
class TButton;
class TEdit;
class TLabel;
class TListBox;
class TMemo;
class TVqADOQuery;

// "用戶自定義字段": a user's computed columns of one statement (SysCustDefineField), each an
// English name (the column alias, an identifier), a Chinese name (its caption) and a formula
// built from the numeric columns of the result and the operator buttons. "Ok" stores the list
// in its order and registers each column in SysFont (caption, read-only).
class Tf_CustDefineFields : public Tf_CompBasic {
    Q_OBJECT
public:
    struct Entry {
        QString alias;      // CustorStr, as typed
        QString selectItem; // CustorEhStr: name=formula over column names
        QString readable;   // CustorChStr: caption=formula over captions
        QString caption;    // CustorStrCap
    };

    explicit Tf_CustDefineFields(QWidget* owner = nullptr);

    void SetQuery(TVqADOQuery* query) { m_query = query; } // not owned
    void SetFormKey(const QString& key) { m_formKey = key; }
    void SetTableKey(const QString& key) { m_tableKey = key; }
    void SetUser(const QString& user) { m_user = user; }
    void SetSqlId(int id) { m_sqlId = id; }

    // the select items of the entries in list order, joined by ","
    QString GetSelectItems() const;
    const std::vector<Entry>& Entries() const { return m_entries; }
    QString Formula() const { return m_formula; }

    // the items of a select list or of GetSelectItems, split at the commas outside brackets
    // and quotes
    static QStringList SplitItems(const QString& items);
    // how a formula names the field of a statement's result: the qualified column (l.qty) or
    // the bracketed expression the select list gives it, else its name
    static QString ColumnTerm(const QString& statement, const QString& fieldName);
    // letters, digits and underscores, not starting with a digit
    static bool IsIdentifier(const QString& name);

    void AddTerm(int fieldIndex); // a double click on lbsf
    void AddOperator(const QString& op);
    // appends the number typed in edNumber to both formulas (false, with a message, when it is
    // no number)
    bool AddNumber();
    void ClearFormula();
    bool AddClick();
    void SelectEntry(int index);
    bool ModiClick();
    void DeleteClick();
    void MoveEntry(int distance);
    // stores the entries and the SysFont rows; false (message shown) when the server refuses
    bool OkClick();

    TListBox* lbsf;
    TListBox* lbdf;
    TMemo* MmPre;
    TEdit* edegname;
    TEdit* edchname;
    TButton* btPlus;
    TButton* btMinus;
    TButton* btTimes;
    TButton* btDivide;
    TButton* btOpen;
    TButton* btClose;
    TBitBtn* btAdd;
    TBitBtn* btDelete;
    TBitBtn* btModi;
    TBitBtn* btClear;
    TBitBtn* btUp;
    TBitBtn* btDown;
    TBitBtn* btOk;
    TBitBtn* btCancel;
    TEdit* edNumber;
    TButton* btNumber;

protected:
    void doShow() override;

private:
    void Load();
    void RefreshList(int select);
    void Save();
    // the names of the list's own columns (not those of computed columns)
    QStringList BaseColumnNames() const;
    // the statement of the list with these computed columns, as its next open runs it
    QString StatementWith(const QStringList& items) const;
    // false, with the server's reason, when the server refuses the statement
    bool ServerTakes(const QStringList& items);
    QString Message(const char* english, const char* traditional) const;

    TVqADOQuery* m_query = nullptr;
    QString m_formKey;
    QString m_tableKey;
    QString m_user;
    int m_sqlId = -1;
    bool m_ready = false;
    QStringList m_fieldNames; // parallel to lbsf
    std::vector<Entry> m_entries;
    QString m_formula;        // over column names
};
