#pragma once

#include "paneldesign.h"
#include "tcolor.h"
#include "tscrollbox.h"

#include <QPointer>
#include <QString>
#include <QStringList>

class TDataSource;
class TMenuItem;
class TPopupMenu;
class TVqbitBtn;
class TVqdbedit;
class TVqdbimage;
class TVqLabel;

namespace db {
class Connection;
class DataSet;
class Field;
}

// The record panel of the entry windows (component name "dbgm"): one record of a data set shown
// as caption labels and data-aware controls of the control family, one pair per field.
//
// It builds itself in one of three ways:
//  - LoadLayout(false): from the rows of SysCustForm stored for (formname, component name);
//  - LoadLayout(true) / LoadLayoutFile(): from the layout file, a JSON file holding the
//    SysCustForm columns and rows of one form name, as ExportLayoutFile() writes it;
//  - BuildDefaultLayout() (also Setactive(true) on an empty panel): automatically from the
//    visible fields of the data set, Cols() columns 229 pixels apart.
// A host builds it with its data set open: the layout file when it exists, else the stored rows,
// else the automatic layout:
//   panel->Setfileneme(path);
//   if (!(QFile::exists(path) && panel->LoadLayoutFile(path)) && !panel->LoadLayout(false))
//       panel->Setactive(true);
// Children are named by a prefix and the bound field ("Lb"/"lb", "de", "cb", "dm", "di", "btn")
// and find one another by those names (compared without regard to case).
//
// Lookups: a field with an entry in the lookup list (SetLookupList, "field=lookup sql") gets a
// "..." button; date and date-time fields get a date button ("23"). In the data controls Enter
// runs EnterLookup (in an edit that is not read-only, the typed text looked up in the first
// column of the lookup's select, as a query parameter; otherwise the focus moves on) and F9
// clicks the field's button, which runs RunLookup (the SQL browser or the date picker). Lookup
// statements are "select ... [into target=source, ...]".
//
// Picture boxes carry the picture popup outside design mode: "Import", "Export", "Delete",
// "Reset".
//
// Design mode: showDesign gives the panel the design popup ("DESIGN", "RESET", "INPUTSYSVALUE",
// "INSERT", "SAVE", "SHOWRESULT"). EnterDesign (after the administrator check) makes the children
// draggable and dockable on the panel with the control popup ("Align", "Design", "Delete");
// WriteLayoutRows leaves design mode and stores the children in SysCustForm. INSERT asks a field
// name (Tf_fielddefine) and adds its caption label and edit, with or without its lookup button,
// or the button alone, below the panel's controls and coloured to stand out until dragged.
// The design mode itself is PanelDesign's, shared with the parameter panel.
//
// Texts a user sees are the design's own; messages go through ui::Prompts. Database errors of
// WriteLayoutRows, ExportLayoutFile and the lookups reach the caller.
class TVqscrollbox : public TScrollBox, private PanelDesign::Host {
    Q_OBJECT
    Q_PROPERTY(QString formname READ formname WRITE Setformname)
    Q_PROPERTY(int Cols READ Cols WRITE SetCols)
    Q_PROPERTY(bool active READ active WRITE Setactive)
    Q_PROPERTY(bool showDesign READ showDesign WRITE SetshowDesign)
    Q_PROPERTY(QString fileneme READ fileneme WRITE Setfileneme)
public:
    // formname starts as the owner's component name (objectName), Cols as 3.
    explicit TVqscrollbox(QWidget* owner = nullptr);
    ~TVqscrollbox() override;

    // --- properties
    const QString& formname() const { return m_formname; }
    void Setformname(const QString& name) { m_formname = name; }
    int Cols() const { return m_cols; }
    void SetCols(int cols) { m_cols = cols > 0 ? cols : 1; }
    TDataSource* datasource() const { return m_datasource; } // not owned
    void Setdatasource(TDataSource* source) { m_datasource = source; }
    db::Connection* Connect() const { return m_connect; } // not owned
    void SetConnect(db::Connection* connection) { m_connect = connection; }
    bool active() const { return m_active; }
    // true on a panel without children builds the automatic layout
    void Setactive(bool on);
    bool showDesign() const { return m_showDesign; }
    // true: the design popup is the panel's popup menu; false: no popup
    void SetshowDesign(bool on);
    const QString& fileneme() const { return m_fileneme; }
    void Setfileneme(const QString& path) { m_fileneme = path; }

    // "field=lookup sql" lines; not owned, must outlive the panel's use of it (nullptr: none)
    void SetLookupList(const QStringList* list) { m_lookupList = list; }
    const QStringList* LookupList() const { return m_lookupList; }
    // the lookup statement of a field (names compare without regard to case); empty when none
    QString LookupSqlOf(const QString& fieldName) const;

    // --- layouts
    // Rebuilds the panel from SysCustForm (fromFile false) or from the layout file fileneme()
    // (true). False without a data source or data set, when the data set cannot be opened
    // (message; the children stay), and when no row is found (the panel is left empty). A layout
    // file that is missing or cannot be read counts as one without rows.
    bool LoadLayout(bool fromFile);
    // Setfileneme(fileName), then LoadLayout(true).
    bool LoadLayoutFile(const QString& fileName);
    // WriteLayoutRows, then ExportLayoutFile.
    void SaveLayout();
    // Design mode only: leaves design mode and replaces the panel's rows of SysCustForm by its
    // children, in one transaction. When writing fails the old rows stay, the panel returns to
    // design mode and the error reaches the caller.
    void WriteLayoutRows();
    // Writes every SysCustForm row of formname() (all panels of the form) to fileneme(),
    // replacing the file; the folder is created when missing. Nothing without a file name.
    void ExportLayoutFile();
    // the automatic layout; nothing unless the data set is open
    void BuildDefaultLayout();
    // Frees every child, last first.
    void ClearControls();

    // --- lookups
    // The key handler of the data controls (Enter and F9; other keys pass).
    void EnterLookup(QObject* sender, int& key, Qt::KeyboardModifiers modifiers);
    // The lookup dialog of a button's field: the date picker or the SQL browser.
    void RunLookup(TVqbitBtn* button);
    // The typed text of an edit looked up in the first column of its field's lookup, the
    // record filled from the row found; "數據輸入錯誤,查找數據失敗......" and false when none is.
    bool LookUpText(TVqdbedit* edit, const QString& text);
    // The lookup of a code typed into an edit that was left since, now (nothing when none waits).
    void LookUpTyped();

    // --- picture popup (on CurrentPicture())
    void PictureImport();
    void PictureExport();
    void PictureDelete();
    void PictureReset();

    // --- design mode
    bool IsDesigning() const { return m_design.designing(); }
    // DESIGN: asks the administrator check on Connect(); when accepted the children become
    // draggable and the panel takes them when dropped.
    void EnterDesign();
    // Undoes EnterDesign's preparation of the children (WriteLayoutRows clears the flag after).
    void LeaveDesign();
    // RESET: the stored layout again when one was loaded, else the automatic layout.
    void ResetLayout();
    // INPUTSYSVALUE: the automatic layout from scratch.
    void RebuildDefaultLayout();
    // Delete of the control popup: the selected control with its companions.
    void DeleteSelected();
    // Design of the control popup: the selected control floats in a window of its own.
    void FloatSelected();
    // Align of the control popup: place, size, colours and password character through Tf_Align.
    void AlignSelected();
    // SHOWRESULT: writes the layout rows (which ends design mode) and shows them in Tf_ShowResult.
    void ShowResult();
    // INSERT: asks a field name and what to add, then InsertControls.
    void InsertField();
    // Adds the controls of a field of the data set that the panel does not have yet: label and
    // edit, with the button too, or the button alone. A name that is no field of the data set
    // adds nothing and says so. Design mode only; answers whether a control was added.
    bool InsertControls(const PanelDesign::Insertion& asked);

    // --- state
    // the control on which the right mouse button was last pressed (nullptr: none)
    QWidget* SelectedControl() const { return m_design.selected(); }
    void SetSelectedControl(QWidget* control) { m_design.setSelected(control); }
    // the picture box on which the right mouse button was last pressed outside design mode
    TVqdbimage* CurrentPicture() const;
    void SetCurrentPicture(TVqdbimage* picture);
    // set once LoadLayout has opened the data set
    bool StoredLayout() const { return m_storedLayout; }
    ui::TColor SavedColor() const { return m_design.savedColor(); }
    int RunningHeight() const { return m_runningHeight; }
    TPopupMenu* DesignPopup() const { return m_designPopup; }
    TPopupMenu* ControlPopup() const { return m_design.ControlPopup(); }
    TPopupMenu* PicturePopup() const { return m_picturePopup; }
    // the data set behind datasource(), nullptr when none
    db::DataSet* DataSet() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Row;
    void buildPopups();
    TMenuItem* addItem(TPopupMenu* menu, const QString& caption, void (TVqscrollbox::*command)());
    bool fieldReadOnly(const QString& fieldName) const;
    int labelHeight() const;
    int labelWidthFor(const QList<db::Field*>& fields) const;
    int editWidthFor(const QList<db::Field*>& fields) const;
    // the field's controls at a place of the automatic layout's grid (slot = row × Cols + column),
    // the data control reaching over span columns
    void addFieldControls(db::Field* field, int slot, int span, bool readOnly, int labelHeight);
    // how many columns of the automatic layout a field's edit takes: one, or for a text wider
    // than an edit as many as its width needs, up to Cols
    int columnsFor(const db::Field* field) const;
    QWidget* createFromRow(const Row& row);
    void focusNextFrom(QWidget* control, bool editsOnly);
    TVqbitBtn* makeLookupButton(const QString& fieldName, bool dateButton);
    // a code typed into the edit and the field left: its lookup runs as on Enter
    void WatchTypedCode(TVqdbedit* edit);

    // PanelDesign::Host
    db::Connection* designConnection() const override { return m_connect; }
    QStringList companionsOf(QWidget* control) const override;
    TPopupMenu* popupOutsideDesign(QWidget* control) const override;
    PanelDesign::AlignKind alignKindOf(QWidget* control) const override;
    QChar passwordCharOf(QWidget* control) const override;
    void setPasswordCharOf(QWidget* control, QChar c) override;

    QString m_formname;
    int m_cols = 3;
    TDataSource* m_datasource = nullptr;
    db::Connection* m_connect = nullptr;
    bool m_active = false;
    bool m_showDesign = false;
    QString m_fileneme;
    const QStringList* m_lookupList = nullptr;
    // the edit left with a typed code whose lookup has not run yet, and the code
    QPointer<TVqdbedit> m_typedEdit;
    QString m_typedText;

    TPopupMenu* m_designPopup;
    TPopupMenu* m_picturePopup;
    PanelDesign m_design;
    QStringList m_targets;
    QStringList m_sources;
    QPointer<TVqdbimage> m_currentPicture;
    bool m_storedLayout = false;
    int m_runningHeight = 0;
    int m_labelWidth = 85; // the automatic layout's labels: 85, or what the widest caption needs
    int m_editWidth = 140; // the automatic layout's edits: 140, or what a date-time needs in the font
};
