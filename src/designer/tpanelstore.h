#pragma once

#include "paneldesign.h"
#include "tscrollbox.h"

#include "query.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

namespace db {
class Connection;
class Parameter;
}
class QMenu;
class TMenuItem;
class TPopupMenu;
class TVqAdoStoredProc;
class TVqbitBtn;
class TVqLabel;
class TVqParmEdit;
class TVqSpParcheckbox;

// The input area of a stored-procedure window: one caption label and one input control per
// parameter of the procedure (a check box for Boolean parameters, an edit otherwise), with a
// lookup or date button behind the edit where the parameter has a lookup or is a date. The
// layout is automatic (Col columns) or the one stored in SysCustForm / in a layout file under
// the procedure's FontName; captions, read-only flags and edit masks come from SysFont rows of
// (FontName, the procedure's component name) keyed by the full parameter name ("@name").
//
// Controls are named by the bare parameter name: "lb", "me", "cb" and "btn" + name. The SQL
// browser of a lookup button captions its columns with the SysFont rows of (FontName, "q_sppar").
//
// Design mode is the record panel's (PanelDesign): the design popup ("DESIGN", "RESET",
// "INPUTSYSVALUE", "INSERT", "SAVE", "SHOWRESULT", "PARAMETERS DEFINE") asks the administrator
// check before DESIGN; Align gives labels and edits the sample's colour and whole font; Delete
// takes a label's or an edit's companions along; INSERT adds the controls of a parameter below
// the others. The layout is written (SAVE, SHOWRESULT) only in design mode, which it ends.
class TpanelStore : public TScrollBox, private PanelDesign::Host {
    Q_OBJECT
public:
    explicit TpanelStore(QWidget* parent = nullptr);
    ~TpanelStore() override;

    TVqAdoStoredProc* ProcName() const { return m_proc; } // not owned
    void SetProcName(TVqAdoStoredProc* proc) { m_proc = proc; }
    int Col() const { return m_col; }
    void SetCol(int value) { m_col = value > 0 ? value : 1; }
    db::Connection* connect() const { return m_connect; } // not owned
    void Setconnect(db::Connection* connection);
    const QString& filename() const { return m_filename; }
    void Setfilename(const QString& value) { m_filename = value; }
    bool ShowDsign() const { return m_showDesign; }
    void SetShowDsign(bool on);

    // entries full parameter name = lookup SQL (select [into target=source, ...])
    void SetLookupList(const QMap<QString, QString>& list) { m_lookups = list; }
    const QMap<QString, QString>& LookupList() const { return m_lookups; }

    void Activate(bool value);
    bool LoadLayout(bool fromFile);
    bool LoadLayoutFile(const QString& name);
    // WriteLayoutRows, then, with a file name, every SysCustForm row of FontName in the layout
    // file.
    void SaveLayout();
    // Design mode only: leaves design mode and replaces the SysCustForm rows of (FontName,
    // panel name) by the children, in one transaction. When writing fails the old rows stay, the
    // panel returns to design mode and the error reaches the caller.
    void WriteLayoutRows();
    void ShowParamValues();
    // The values of the controls into the parameters: check boxes as Booleans, edits as text.
    // A text the parameter's type cannot take raises db::ConversionError.
    void CopyValuesToParams();
    // CopyValuesToParams, then the procedure runs without a result set. A failure of the
    // procedure is the caller's to report: the error goes on.
    void ExecuteProc();

    // the lookups
    void RunLookup(TVqbitBtn* button);
    void EnterLookup(TVqParmEdit* edit);

    // How "PARAMETERS DEFINE" opens the caption editor of a procedure (set by the windows'
    // library at start-up).
    static void SetParameterEditorOpener(std::function<void(TVqAdoStoredProc*)> opener);

    TPopupMenu* DesignPopup() const { return m_designPopup; }

    // --- design mode
    bool IsDesigning() const { return m_design.designing(); }
    void EnterDesign();
    void LeaveDesign();
    // RESET: the stored layout again when one was loaded, else the automatic layout.
    void ResetLayout();
    // INPUTSYSVALUE: the automatic layout from scratch.
    void RebuildDefaultLayout();
    // INSERT: asks a parameter name and what to add, then InsertControls.
    void InsertField();
    // Adds the controls of a parameter (full name, or without its "@") that the panel does not
    // have yet, in a new row below the others. A name that is no parameter of the procedure adds
    // nothing and says so. Design mode only; answers whether a control was added.
    bool InsertControls(const PanelDesign::Insertion& asked);
    void DeleteSelected();
    void AlignSelected();
    void FloatSelected();
    // SHOWRESULT: writes the layout (which ends design mode) and shows the rows.
    void ShowResult();
    QWidget* SelectedControl() const { return m_design.selected(); }
    TPopupMenu* ControlPopup() const { return m_design.ControlPopup(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct FontRow {
        bool found = false;
        QString caption;
        bool readOnly = false;
        QString editMask;
    };
    FontRow fontRow(const QString& parameterName);
    void openFontQuery();
    void clearControls();
    void buildAutomaticLayout();
    QString bareName(const QString& parameterName) const { return parameterName.mid(1); }
    db::Parameter* parameterNamed(const QString& name) const;
    QString lookupOf(const QString& parameterName) const;
    TVqLabel* makeLabel(db::Parameter& p);
    TVqParmEdit* makeEdit(db::Parameter& p, const FontRow& row);
    TVqSpParcheckbox* makeCheckBox(db::Parameter& p);
    TVqbitBtn* makeButton(db::Parameter& p);
    bool loadRows(bool fromFile);
    void focusNext(QWidget* from);
    TMenuItem* addDesignItem(const QString& name, const QString& caption, void (TpanelStore::*command)());

    // PanelDesign::Host
    db::Connection* designConnection() const override { return m_connect; }
    QStringList companionsOf(QWidget* control) const override;
    PanelDesign::AlignKind alignKindOf(QWidget* control) const override;
    QChar passwordCharOf(QWidget* control) const override;
    void setPasswordCharOf(QWidget* control, QChar c) override;

    TVqAdoStoredProc* m_proc = nullptr;
    int m_col = 3;
    db::Connection* m_connect = nullptr;
    QString m_filename;
    bool m_showDesign = true;
    bool m_activated = false;
    bool m_storedLayout = false;
    QMap<QString, QString> m_lookups;
    QStringList m_targets;
    QStringList m_sources;
    db::Query m_font;
    TPopupMenu* m_designPopup;
    PanelDesign m_design;
    int m_runningHeight = 0;
};
