#pragma once

#include "tf_compbasic.h"

#include <memory>

class TBitBtn;
class TButton;
class TComboBox;
class TEdit;
class TGroupBox;
class TLabel;
class TMemo;
class TVqADOQuery;

namespace db {
class Query;
}

// The filter builder "數據過濾器": a condition on a list's result composed from field, operator
// and value, kept twice line by line (readable with the captions in mcon, as an expression over
// the column names in memCon), applied as the list's client filter or stored as the user's
// default statement for the list (SysDefSql), or the system statement put back.
class TF_fielter : public Tf_CompBasic {
    Q_OBJECT
public:
    explicit TF_fielter(QWidget* owner = nullptr);
    ~TF_fielter() override;

    void SetFontName(const QString& fontName) { m_fontName = fontName; }
    void SetDataSet(TVqADOQuery* query); // not owned

    // The expression of one added line: field, operator and the typed value quoted (its quotes
    // doubled; for in and not in each comma-separated part quoted, in parentheses).
    static QString ConditionLine(const QString& fieldName, const QString& op, const QString& value);
    // The user's default statement: the command text with the condition added to its where part,
    // ahead of its group or order part.
    // Each condition goes in brackets.
    static QString ComposeDefaultSql(const QString& commandText, const QString& condition);
    // Where the statement's own clause of a keyword (where, group, order) starts: the word
    // outside literals, quoted names, comments and brackets, group and order followed by by;
    // -1 when there is none.
    static int FindClause(const QString& text, const QString& keyword);

    void AddClick();
    void AddLine(const QString& readable, const QString& expression);
    void DeleteClick();
    void OkClick();
    void PreviewClick();
    void SetDefaultClick();
    void SystemSqlClick();

    TComboBox* Cbfield;
    TComboBox* Cbcon;
    TEdit* Cbdata;
    TMemo* mcon;
    TMemo* memCon;
    TGroupBox* GroupBox1;
    TButton* btOpen;
    TButton* btAdd;
    TButton* btDelete;
    TButton* btClose;
    TButton* btAnd;
    TButton* btOr;
    TBitBtn* btOk;
    TBitBtn* btExit;
    TBitBtn* btDefault;
    TBitBtn* btSystem;
    TBitBtn* btPreview;

protected:
    void doShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Apply();
    QString Message(const char* english, const char* traditional);
    // the condition taken by the list's filter and the statement by the server (else the message)
    bool Accepted(const QString& statement);

    TVqADOQuery* m_query = nullptr; // Q_filter, not owned
    QString m_fontName;
    QStringList m_fieldNames; // parallel to Cbfield's items
};

// The grid popup's and the filter action's opener: the builder for the query, modal, freed.
void ShowFilterBuilder(TVqADOQuery& query, QWidget* owner = nullptr);
