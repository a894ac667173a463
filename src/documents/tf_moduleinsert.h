#pragma once

#include "tf_singinsert.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariantList>

#include <memory>

class QSplitter;
class TDataSource;
class TMenuItem;
class TPageControl;
class TPopupMenu;
class TTabSheet;
class TVqADOQuery;
class TVqdbgrid;

namespace db {
class Query;
class ReadAhead;
}

// The entry window of documents with a header and lines. The header is edited in the record
// panel as in the single-record window; the lines of the current header in the grid Dbgd over
// Q_d. New lines take the header's key and the next line number; Enter in a line column with a
// lookup row fills the line from the lookup; a double click expands a line into the lines of its
// bill of materials. Save writes the lines first and the header last in one transaction: a
// failure rolls all of it back, is reported, and leaves every edit pending for another try.
// Approved and audited documents (status OP, FP) are neither saved nor deleted.
//
// The list moving to another document reads the header and its lines in one round trip (the
// repository rows of both with them); the line grid keeps its columns as the user left them from
// one document to the next, and starts from the column set the user saved for the lines.
class Tf_moduleinsert : public TF_singinsert {
    Q_OBJECT
public:
    explicit Tf_moduleinsert(QWidget* owner = nullptr);
    ~Tf_moduleinsert() override;

    void InitEntry(const QString& formName, const QString& caption);
    // whether the query is one of this window's line lists (the document they belong to is q_m)
    bool HoldsLines(const TVqADOQuery* lines) const;

    void TbinsertClick() override;
    void TbeditClick() override;
    void tbcancelClick() override;
    void ebpostClick() override;
    void ebdeleteClick() override;
    void tbprintClick() override;
    void tbexitClick();
    bool HasPendingChanges() const override;
    // "顯示列屬性設定" (Ctrl+S): the column dialog for the lines, under "d" + form name
    void LineColumnsClick();

    // Following the header: Q_d reopened with the header's values for its parameters. A
    // parameter the header lacks shows the installation's text and leaves the lines closed.
    // Pending line changes are never dropped by it.
    virtual void FollowHeader();
    void ShowSavedVersion() override;
    // The Enter key in a line column: the lookup of that column (nothing without one).
    void LookupCurrentColumn();
    // The lookup of a line column on the current line. typed: the clerk typed a code into the
    // cell and left it (nothing for an empty cell or a column without a lookup row).
    void LookupColumn(db::Field& cell, bool typed);
    // The double click: the current line replaced by the lines of its bill of materials.
    void ExpandBillOfMaterials();
    // Entering the line grid: the header's required fields checked, then the header posted and
    // the lines filled from the header (FillLinesFromHeader). false when a required field is
    // empty.
    bool EnterLines();
    // The lines a document takes from what its header names (form row q_dfill: a select whose
    // parameters take the header's values, into line=column pairs): an order's open lines, a
    // product's components. Only while the document is edited, only into a document without
    // lines, once for each set of the header's values, and only when every parameter has a value.
    // Each row becomes a line, checked as a typed one; a refused line stays open and ends the
    // fill. true when lines were added.
    bool FillLinesFromHeader();

    // "target=source" items of a mapping text ("select ... into a=b,c=d*e").
    using Mapping = QList<QPair<QString, QString>>;
    static void SplitMapping(const QString& text, QString& query, Mapping& mapping);

    const QString& LineRequiredList() const { return m_lineRequiredList; }
    const QString& QuantityField() const { return m_qtyField; }
    // true when the last save or delete wrote everything
    bool LastWriteSucceeded() const { return m_lastWriteOk; }
    // how often the header was read (opened) since the window was made
    int HeaderOpenCount() const { return m_headerOpens; }

    static void Register();

    QSplitter* Splitter1;
    TPageControl* PageControl2;
    TTabSheet* TabSheet2;
    TVqdbgrid* Dbgd;
    TVqADOQuery* Q_d;
    TDataSource* Ds_d;
    // the line grid's popup: find, filter, show picture, column settings
    TPopupMenu* PopupMenu1;
    TMenuItem* N6;
    // the further line lists of the multi-detail window (closed here)
    TTabSheet* TabExtra[4];
    TVqdbgrid* dbgdExtra[4];
    TVqADOQuery* q_dExtra[4];
    TDataSource* Ds_dExtra[4];

protected:
    void SetupCaptions() override;
    void SetupDeleteKeys() override;
    void SetupAndOpen() override;
    bool closeQuery() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void doShow() override;
    void doKeyDown(int& key, Qt::KeyboardModifiers modifiers) override;
    // a column with a lookup button entered: the grid's hint says how to look up, and shows
    void LineColumnEntered();

    // the line lists saved, cancelled and deleted with the header, in writing order
    virtual QList<TVqADOQuery*> LineQueries() const;
    // the grids that follow Dbgd's read-only state
    virtual void LinesReadOnly(bool readOnly);
    // the line lists opened again at each open of the header
    virtual QList<TVqADOQuery*> HeaderFollowers() const;
    bool LinesChanged() const;
    void CopyHeaderKeys(db::DataSet& lines);
    // Opens a line list with the header's values for its parameters; false when one is missing.
    bool OpenWithHeader(TVqADOQuery& lines, bool reportMissing);
    void CheckLine(db::DataSet& lines);
    // Writes lines then header in one transaction; false (rolled back, reported, edits kept).
    bool SaveDocument();

private:
    void fillLine(const db::Query& result, const Mapping& mapping);
    // Before the header opens again for the list's row: what its open and its lines' open will
    // read, sent together (the repository reads of both, the header's statement with the list's
    // values, the lines' statement with the header's key).
    void ReadHeaderOpenAhead();

    QString m_lineRequiredList;
    QString m_qtyField;
    QString m_bomQuery;
    Mapping m_bomMapping;
    QString m_fillQuery;
    Mapping m_fillMapping;
    // the header's values the lines were last filled for (or found filled)
    QVariantList m_filledFor;
    // the line, column and code last looked up
    QString m_lastLookup;
    std::unique_ptr<db::Query> m_bom;
    QStringList m_lineLookups;
    bool m_lastWriteOk = false;
    bool m_following = false;
    bool m_enterPending = false; // Enter in a cell editor: its lookup runs once the text is in
    // what the lines were last read for: the header's opening and its key values
    int m_headerOpens = 0;
    int m_followedOpens = -1;
    QVariantList m_followedValues;
    bool m_editOnly = false; // moduleedit: documents are changed, never entered
    // the reads of the header's open and its lines' open, alive until they are opened
    std::unique_ptr<db::ReadAhead> m_ahead;
    bool m_inHeaderOpen = false;
};
