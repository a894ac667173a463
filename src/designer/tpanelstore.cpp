/*
 * Puts a stored procedure's parameters on a scrollable panel as labels, edits, check boxes and
 * lookup buttons, and runs the procedure with what was entered. The procedure and the connection
 * must be set before Activate or a layout load; those read the parameters and the SysFont
 * captions, then place controls automatically or from stored layout rows. Controls are found again
 * by name, a prefix (lb, me, cb, btn) plus the bare parameter name, so lookups, value copying and
 * design mode all depend on that naming. Values move from parameters to controls in
 * ShowParamValues and back in CopyValuesToParams, which ExecuteProc calls first. Design mode is
 * left to m_design, while this class turns the arranged controls into SysCustForm rows and back.
 */
#include "tpanelstore.h"

#include "layoutfile.h"
#include "lookupcondition.h"
#include "tvqbitbtn.h"
#include "tvqlabel.h"
#include "tvqparmedit.h"
#include "tvqspparcheckbox.h"

#include "lookupsql.h"
#include "tf_pickdate.h"
#include "tf_sql.h"
#include "tvqadoquery.h"
#include "tvqadostoredproc.h"

#include "language.h"

#include "connection.h"
#include "error.h"
#include "field.h"
#include "formatsettings.h"
#include "parameters.h"
#include "prompts.h"
#include "tmenuitem.h"
#include "tpopupmenu.h"

#include <QApplication>
#include <QDateTime>
#include <QKeyEvent>

#include <algorithm>
#include <memory>

namespace {

const QString kNoProcedure = QStringLiteral("Have Not Procdure or connect,You Must Set pramater ProcName......");

// Qt keeps override cursors on a stack, so each constructor call must be matched by one restore.
// The destructor does that on early returns and exceptions too.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// Time is left out on purpose of this test: a time parameter gets a prefilled edit but no date
// button, since the date picker could not supply its value.
bool isDateType(db::FieldType type)
{
    return type == db::FieldType::Date || type == db::FieldType::DateTime;
}

// One opener is shared by every panel in the program. Being a function-local static it is built on
// first use, and the returned reference lets the setter replace it. It stays empty until set, so
// callers test it before the call.
std::function<void(TVqAdoStoredProc*)>& parameterEditorOpener()
{
    static std::function<void(TVqAdoStoredProc*)> opener;
    return opener;
}

// Leaves out untouched unless the whole trimmed text is an integer, so the caller's default
// survives: " 12 " gives 12, while null, an empty text or "12.5" return false.
bool toInt(const QVariant& value, int& out)
{
    if (!value.isValid() || value.isNull())
        return false;
    bool ok = false;
    const int v = value.toString().trimmed().toInt(&ok);
    if (ok)
        out = v;
    return ok;
}

} // namespace

TpanelStore::TpanelStore(QWidget* parent)
    : TScrollBox(parent)
    , m_design(this, this)
{
    setObjectName(QStringLiteral("panelStore"));
    // the window's face, which design mode saves and gives back
    setColor(ui::clBtnFace);
    // The query is only prepared here. It gets its connection in Setconnect and its two parameter
    // values in openFontQuery.
    m_font.setName(QStringLiteral("SysFont"));
    m_font.setSql(QStringLiteral("select * from SysFont where formname=:formname and tablename=:tablename"));
    m_designPopup = new TPopupMenu(this);
    m_designPopup->setObjectName(QStringLiteral("DesignPopup"));
    // the design commands other than DESIGN and SAVE do nothing outside design mode; the
    // caption editor is open in and out of it
    addDesignItem(QStringLiteral("DESIGN"), QStringLiteral("DESIGN"), &TpanelStore::EnterDesign);
    addDesignItem(QStringLiteral("RESET"), QStringLiteral("RESET"), &TpanelStore::ResetLayout);
    addDesignItem(QStringLiteral("INPUTSYSVALUE"), QStringLiteral("INPUTSYSVALUE"), &TpanelStore::RebuildDefaultLayout);
    addDesignItem(QStringLiteral("INSERT"), QStringLiteral("INSERT"), &TpanelStore::InsertField);
    addDesignItem(QStringLiteral("SAVE"), QStringLiteral("SAVE"), &TpanelStore::SaveLayout);
    addDesignItem(QStringLiteral("SHOWRESULT"), QStringLiteral("SHOWRESULT"), &TpanelStore::ShowResult);
    // Built without a command because its handler needs the procedure as an argument. The handler
    // looks at m_proc and the opener at click time, so either may be set after the panel is
    // created.
    TMenuItem* define = addDesignItem(QStringLiteral("PARAMETERSDEFINE"), QStringLiteral("PARAMETERS DEFINE"), nullptr);
    define->setOnClick([this](TMenuItem*) {
        if (m_proc && parameterEditorOpener())
            parameterEditorOpener()(m_proc);
    });
    TPopupMenu::assign(this, m_designPopup);
}

// The panel is the item's QObject parent, and the popup's item list takes it for display. A null
// command leaves the item without a click handler, for the caller to add one.
TMenuItem* TpanelStore::addDesignItem(const QString& name, const QString& caption, void (TpanelStore::*command)())
{
    auto* item = new TMenuItem(this);
    item->setObjectName(name);
    item->setCaption(caption);
    if (command)
        item->setOnClick([this, command](TMenuItem*) { (this->*command)(); });
    m_designPopup->items()->add(item);
    return item;
}

TpanelStore::~TpanelStore() = default;

// Applies to panels that already exist as well, since the menu handler reads the shared opener on
// each click.
void TpanelStore::SetParameterEditorOpener(std::function<void(TVqAdoStoredProc*)> opener)
{
    parameterEditorOpener() = std::move(opener);
}

// The caption query is closed before it changes connection and is not reopened here; Activate or a
// layout load does that. Until then fontRow falls back to bare parameter names.
void TpanelStore::Setconnect(db::Connection* connection)
{
    m_connect = connection;
    m_font.close();
    m_font.setConnection(connection);
}

// Only attaches or detaches the right-click menu. The design methods themselves do not look at
// this flag and can still be called from code.
void TpanelStore::SetShowDsign(bool on)
{
    m_showDesign = on;
    TPopupMenu::assign(this, on ? m_designPopup : nullptr);
}

// Dereferences m_proc without a test, so callers check it first, as Activate and LoadLayout do.
// Closing before setting the parameters makes the reopened query fetch rows for the current
// procedure.
void TpanelStore::openFontQuery()
{
    m_font.close();
    m_font.paramByName(QStringLiteral("formname")).setValue(m_proc->FontName());
    m_font.paramByName(QStringLiteral("tablename")).setValue(m_proc->objectName());
    m_font.open();
}

// Scans the caption rows from the top and takes the first whose trimmed fieldname equals the
// parameter name, case included. The scan moves m_font's cursor, so no caller may rely on its
// position. With no matching row the result keeps found false and the plain name, "@" included, as
// caption.
TpanelStore::FontRow TpanelStore::fontRow(const QString& parameterName)
{
    FontRow row;
    row.caption = parameterName;
    if (!m_font.isActive())
        return row;
    const Language language = CurrentLanguage();
    const auto column = [this](const QString& name) {
        const db::Field* field = m_font.findField(name);
        return field ? field->asString() : QString();
    };
    for (m_font.first(); !m_font.eof(); m_font.next()) {
        if (m_font.fieldByName(QStringLiteral("fieldname"))->asString().trimmed() != parameterName)
            continue;
        row.found = true;
        QString text = CaptionOf(ReadLanguage(), column(kSysFontCaptions.mudle), column(kSysFontCaptions.simp),
                                 column(kSysFontCaptions.english), column(kSysFontCaptions.name));
        // English shows the names: the parameter's without the server's "@"
        if (language == Language::English && text.startsWith(QLatin1Char('@')))
            text = text.mid(1);
        // An empty caption in the row does not blank the label; the parameter name set at the
        // start stays.
        if (!text.isEmpty())
            row.caption = text;
        // Only a capital "Y" marks the parameter read-only. The readonly and EditMask columns may
        // be absent, which counts as editable and unmasked.
        const db::Field* readOnly = m_font.findField(QStringLiteral("readonly"));
        row.readOnly = readOnly && readOnly->asString().trimmed() == QLatin1String("Y");
        const db::Field* mask = m_font.findField(QStringLiteral("EditMask"));
        row.editMask = mask ? mask->asString().trimmed() : QString();
        break;
    }
    return row;
}

// Ignores case because stored layout rows arrive lower-cased. The search starts at 1, like the
// other loops over the list, so the parameter at index 0 gets no control and cannot be found by
// name. The result points into the procedure's own list, so changes through it reach the
// procedure.
db::Parameter* TpanelStore::parameterNamed(const QString& name) const
{
    if (!m_proc)
        return nullptr;
    db::Parameters& list = m_proc->parameters();
    for (int i = 1; i < list.count(); ++i)
        if (list.at(i).name().compare(name, Qt::CaseInsensitive) == 0)
            return &list.at(i);
    return nullptr;
}

// Walks the map instead of asking it for the key, because the keys may carry blanks or another
// case. An empty result means there is no lookup, and callers use it as that test.
QString TpanelStore::lookupOf(const QString& parameterName) const
{
    for (auto it = m_lookups.cbegin(); it != m_lookups.cend(); ++it)
        if (it.key().trimmed().compare(parameterName, Qt::CaseInsensitive) == 0)
            return it.value();
    return QString();
}

// Deletes at once rather than with deleteLater: callers go on to test controls().isEmpty(), and
// controls still waiting for deletion would stop Activate from building a new layout.
void TpanelStore::clearControls()
{
    for (QWidget* child : controls())
        delete child;
    m_runningHeight = 0;
}

// With true, re-reads the parameters and captions but builds controls only on an empty panel, so a
// loaded layout survives. To force the automatic layout, call clearControls first, as
// RebuildDefaultLayout does. With false it records the state and leaves the controls in place.
void TpanelStore::Activate(bool value)
{
    m_activated = value;
    if (!m_proc || !m_connect) {
        ui::Prompts::showMessage(kNoProcedure);
        return;
    }
    if (!value)
        return;
    // Parameters and captions must both be fresh before the build, which loops over the first and
    // sizes its labels by the second.
    m_proc->refreshParameters();
    openFontQuery();
    if (controls().isEmpty())
        buildAutomaticLayout();
}

// The name prefix "lb" and the field name tie the label to its parameter; WriteLayoutRows saves
// the field name and loading finds the parameter by it. Auto-sizing is off so that the sizes set
// here, by the automatic layout or by stored rows hold.
TVqLabel* TpanelStore::makeLabel(db::Parameter& p)
{
    auto* label = new TVqLabel(client());
    label->setAutoSize(false);
    label->setObjectName(QStringLiteral("lb") + bareName(p.name()));
    label->SetParm(&p);
    label->Setfieldname(p.name());
    label->setCaption(fontRow(p.name()).caption);
    // level with the edit beside it
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The height comes from a temporary edit, so the vertically centred caption lines up with a
    // real edit in the same row. The width is a default that the automatic layout and stored rows
    // may change.
    label->resize(85, TVqParmEdit().sizeHint().height());
    label->show();
    return label;
}

// The caller passes the caption row, since a lookup here would scan SysFont again. Without a found
// row the edit stays writable and unmasked.
TVqParmEdit* TpanelStore::makeEdit(db::Parameter& p, const FontRow& row)
{
    auto* edit = new TVqParmEdit(client());
    edit->setObjectName(QStringLiteral("me") + bareName(p.name()));
    edit->SetParm(&p);
    edit->resize(140, edit->sizeHint().height());
    if (row.found) {
        if (!row.editMask.isEmpty())
            edit->setEditMask(row.editMask);
        if (row.readOnly) {
            edit->setReadOnly(true);
            edit->setColor(edit->readOnlycolor());
        }
    }
    // Date and time edits start at the present moment, in the program's own formats. If the user
    // changes nothing, CopyValuesToParams sends that moment, not null.
    const db::FormatSettings& formats = db::FormatSettings::current();
    if (p.dataType() == db::FieldType::DateTime)
        edit->setText(formats.formatDateTime(QDateTime::currentDateTime()));
    else if (p.dataType() == db::FieldType::Time)
        edit->setText(formats.formatTime(QTime::currentTime()));
    else if (p.dataType() == db::FieldType::Date)
        edit->setText(formats.formatDate(QDate::currentDate()));
    // Routes the edit's keys through eventFilter; without it F9 and Enter would not reach the
    // lookups.
    edit->installEventFilter(this);
    edit->show();
    return edit;
}

// The caption is empty because the separate label carries the text. ClickFocus keeps the box out
// of the Tab order, so focusNext passes over it too.
TVqSpParcheckbox* TpanelStore::makeCheckBox(db::Parameter& p)
{
    auto* check = new TVqSpParcheckbox(client());
    check->setObjectName(QStringLiteral("cb") + bareName(p.name()));
    check->SetParm(&p);
    check->setFocusPolicy(Qt::ClickFocus);
    check->setCaption(QString());
    check->resize(140, check->sizeHint().height());
    check->show();
    return check;
}

TVqbitBtn* TpanelStore::makeButton(db::Parameter& p)
{
    auto* button = new TVqbitBtn(client());
    button->setObjectName(QStringLiteral("btn") + bareName(p.name()));
    button->Setfieldname(p.name());
    button->setCaption(QStringLiteral("..."));
    // Clicking the button must not take the focus from the edit it serves.
    button->setFocusPolicy(Qt::NoFocus);
    button->resize(17, button->height());
    // The field name stored on the button, not its position or caption, tells RunLookup which
    // parameter it serves. With the panel as context object, the connection ends when either side
    // is destroyed.
    QObject::connect(button, &QAbstractButton::clicked, this, [this, button] { RunLookup(button); });
    button->show();
    return button;
}

// Fills rows from left to right, m_col parameters to a row; m_col must be at least 1, as the
// position is divided by it. With m_col 2 and 85-pixel labels, the parameter at index 4 has
// position 3, so its label goes to x = 1 * 230 + 2 = 232 and y = 1 * 25 + 5 = 30.
void TpanelStore::buildAutomaticLayout()
{
    db::Parameters& list = m_proc->parameters();
    m_runningHeight = 0;
    // the labels are 85 wide, or as wide as the widest caption needs (at most 200); the columns
    // move apart by what they grow
    constexpr int kLabelWidth = 85;
    int labelWidth = kLabelWidth;
    {
        // Measures the captions with the panel's font before anything is placed, because one width
        // serves every column. A widest caption of 120 gives labels of 120 and a column step of
        // 265; one of 250 is cut to 200, with a step of 345.
        TVqLabel probe;
        probe.setFont(font());
        for (int i = 1; i < list.count(); ++i) {
            probe.setCaption(fontRow(list.at(i).name()).caption);
            labelWidth = std::max(labelWidth, probe.sizeHint().width());
        }
        labelWidth = std::min(labelWidth, 200);
    }
    // The base step of 230 just holds one group: label from 2 to 87, edit from 88 to 211 once
    // shortened for a button, and button from 212 to 229.
    const int columnStep = 230 + labelWidth - kLabelWidth;
    for (int i = 1; i < list.count(); ++i) {
        db::Parameter& p = list.at(i);
        const int position = i - 1;
        const FontRow row = fontRow(p.name());
        TVqLabel* label = makeLabel(p);
        label->resize(labelWidth, label->height());
        label->move(position % m_col * columnStep + 2, position / m_col * 25 + 5);
        QWidget* data = nullptr;
        TVqParmEdit* edit = nullptr;
        TVqSpParcheckbox* check = nullptr;
        if (p.dataType() == db::FieldType::Boolean) {
            check = makeCheckBox(p);
            check->move(label->x() + label->width() + 1, label->y());
            data = check;
        } else {
            edit = makeEdit(p, row);
            edit->move(label->x() + label->width() + 1, label->y());
            data = edit;
        }
        // a read-only parameter gets no button; its row still counts, or a panel of read-only
        // parameters alone would hide them
        if (row.found && row.readOnly) {
            m_runningHeight = std::max(m_runningHeight, label->y() + label->height());
            continue;
        }
        // Here the text only decides whether a button is made: for a parameter with a lookup or of
        // a date type. The caption shown is set after the button is placed.
        QString caption;
        if (!lookupOf(p.name()).isEmpty())
            caption = QStringLiteral("....");
        if (isDateType(p.dataType()))
            caption = QStringLiteral("23");
        if (!caption.isEmpty()) {
            TVqbitBtn* button = makeButton(p);
            button->resize(17, data->height());
            if (check)
                button->move(label->x() + check->width() + 2, label->y());
            if (edit) {
                // The edit gives up the button's width, so the pair still fits the column: 140
                // becomes 123.
                edit->resize(edit->width() - button->width(), edit->height());
                button->move(edit->x() + edit->width() + 1, label->y());
            }
            button->setCaption(isDateType(p.dataType()) ? QStringLiteral("23") : QStringLiteral("..."));
        }
        m_runningHeight = std::max(m_runningHeight, label->y() + label->height());
    }
    // m_runningHeight holds the lowest label edge, and 15 pixels of margin follow. A lowest label
    // at y 55 and 22 high gives 77 + 15 = 92.
    setFixedHeight(m_runningHeight + 15);
    updateExtent();
}

// Turns a standard exception into false, so a caller can fall back to the automatic layout. False
// does not tell whether the panel is empty: a failed read leaves the old controls, while an empty
// row set has already cleared them.
bool TpanelStore::LoadLayout(bool fromFile)
{
    if (!m_proc || !m_connect) {
        ui::Prompts::showMessage(kNoProcedure);
        return false;
    }
    try {
        return loadRows(fromFile);
    } catch (const std::exception&) {
        return false;
    }
}

// The name is kept even when loading fails, and SaveLayout later writes to it.
bool TpanelStore::LoadLayoutFile(const QString& name)
{
    m_filename = name;
    return LoadLayout(true);
}

bool TpanelStore::loadRows(bool fromFile)
{
    m_proc->refreshParameters();
    openFontQuery();
    // Marks that this panel works with stored rows, which makes ResetLayout try them first. It is
    // set before the read, so it holds even if this load finds nothing.
    m_storedLayout = true;
    LayoutFile rows;
    if (fromFile) {
        std::optional<LayoutFile> file = LayoutFile::load(m_filename);
        if (!file)
            return false;
        rows = *file;
    } else {
        // Rows are keyed by the procedure's form name and this panel's object name, so renaming
        // the panel loses its layout. The sort by line matters because controls are created in row
        // order, which also sets their Tab order. WriteLayoutRows does not fill line itself.
        db::Query stored(m_connect);
        stored.setSql(QStringLiteral(
            "Select * From SysCustForm where Formname=:FormName and parentname=:parentname order by line"));
        stored.paramByName(QStringLiteral("FormName")).setValue(m_proc->FontName());
        stored.paramByName(QStringLiteral("parentname")).setValue(objectName());
        stored.open();
        rows = LayoutFile::fromDataSet(stored);
    }
    // The old controls go only after the rows have been read, so a missing file or a failed query
    // leaves the panel as it was.
    clearControls();
    if (rows.rows.isEmpty())
        return false;
    for (int r = 0; r < rows.rows.size(); ++r) {
        const QString kind = rows.value(r, QStringLiteral("classname")).toString().trimmed().toLower();
        const QString fieldname = rows.value(r, QStringLiteral("fieldname")).toString().trimmed().toLower();
        db::Parameter* p = parameterNamed(fieldname);
        if (!p)
            continue; // no longer a parameter of the procedure
        int left = 0, top = 0, width = 0, height = 0, colour = 0, fontSize = 0;
        toInt(rows.value(r, QStringLiteral("ctleft")), left);
        toInt(rows.value(r, QStringLiteral("cttop")), top);
        // A missing width or height keeps the size the maker gave the control, whereas a missing
        // position falls back to 0.
        const bool hasWidth = toInt(rows.value(r, QStringLiteral("ctwidth")), width);
        const bool hasHeight = toInt(rows.value(r, QStringLiteral("ctheight")), height);
        QWidget* made = nullptr;
        if (kind == QLatin1String("tvqlabel")) {
            made = makeLabel(*p);
        } else if (kind == QLatin1String("tvqparmedit")) {
            TVqParmEdit* edit = makeEdit(*p, fontRow(p->name()));
            const QString password = rows.value(r, QStringLiteral("password")).toString();
            // Only the first character counts, and a blank value leaves the text readable.
            if (!password.trimmed().isEmpty())
                edit->SetPasswordChar(password.trimmed().at(0));
            made = edit;
        } else if (kind == QLatin1String("tvqspparcheckbox")) {
            made = makeCheckBox(*p);
        } else if (kind == QLatin1String("tvqbitbtn")) {
            TVqbitBtn* button = makeButton(*p);
            button->setCaption(isDateType(p->dataType()) ? QStringLiteral("23") : QStringLiteral("..."));
            made = button;
        }
        if (!made)
            continue;
        made->move(left, top);
        made->resize(hasWidth ? width : made->width(), hasHeight ? height : made->height());
        // Buttons are left at their own colour; WriteLayoutRows stores null for them to match.
        if (!qobject_cast<TVqbitBtn*>(made) && toInt(rows.value(r, QStringLiteral("color")), colour))
            ui::setColor(made, ui::TColor(colour));
        if (toInt(rows.value(r, QStringLiteral("fontcolor")), colour))
            ui::setFontColor(made, ui::TColor(colour));
        // The size must be positive because QFont::pointSize gives -1 for a font set in pixels,
        // and WriteLayoutRows stores that value as it is. Such a row keeps the control's current
        // font size.
        if (toInt(rows.value(r, QStringLiteral("fontsize")), fontSize) && fontSize > 0) {
            QFont font = made->font();
            font.setPointSize(fontSize);
            made->setFont(font);
        }
        const QList<QWidget*> children = controls();
        m_runningHeight = std::max(m_runningHeight, top + (children.isEmpty() ? 0 : children.first()->height()));
    }
    // Rows may exist and still yield nothing, when their parameters are gone or their kinds
    // unknown. Returning false then lets the caller fall back.
    if (controls().isEmpty())
        return false;
    setFixedHeight(m_runningHeight + 15);
    updateExtent();
    return true;
}

// Replaces this panel's stored rows with its present controls, in one transaction. It does nothing
// outside design mode, and it ends design mode before writing, so a second call in a row has no
// effect. A failure is rethrown after the rollback.
void TpanelStore::WriteLayoutRows()
{
    if (!IsDesigning() || !m_proc || !m_connect)
        return;
    LeaveDesign();
    m_design.finish();
    db::Connection& connection = *m_connect;
    // Joins a transaction the caller already has open and then neither commits nor rolls back; the
    // rethrown exception leaves that decision to the caller.
    const bool own = !connection.inTransaction();
    if (own)
        connection.beginTrans();
    try {
        // Deleting first is what removes rows of controls deleted in design mode, and it prevents
        // duplicates of those that stay.
        db::Query remove(m_connect);
        remove.setSql(QStringLiteral("delete from SysCustForm where formname=:formname and parentname=:parentname"));
        remove.paramByName(QStringLiteral("formname")).setValue(m_proc->FontName());
        remove.paramByName(QStringLiteral("parentname")).setValue(objectName());
        remove.execSql();
        db::Query insert(m_connect);
        insert.setSql(QStringLiteral(
            "insert into SysCustForm (formname, parentname, controlname, classname, fieldname, ctleft, cttop, "
            "ctwidth, ctheight, color, fontcolor, password, fontsize, charset) values (:formname, :parentname, "
            ":controlname, :classname, :fieldname, :ctleft, :cttop, :ctwidth, :ctheight, :color, :fontcolor, "
            ":password, :fontsize, :charset)"));
        for (QWidget* child : controls()) {
            QString kind;
            QString fieldname;
            // Stored as decimal text, which toInt reads back on loading.
            QVariant colour = QString::number(ui::color(child));
            QVariant password;
            if (auto* label = qobject_cast<TVqLabel*>(child)) {
                kind = QStringLiteral("tvqlabel");
                fieldname = label->fieldname();
            } else if (auto* edit = qobject_cast<TVqParmEdit*>(child)) {
                kind = QStringLiteral("tvqparmedit");
                fieldname = edit->Parm() ? edit->Parm()->name() : QString();
                // the table keeps "no password character" as an empty text
                password = edit->PasswordChar().isNull() ? QStringLiteral("") : QString(edit->PasswordChar());
            } else if (auto* check = qobject_cast<TVqSpParcheckbox*>(child)) {
                kind = QStringLiteral("tvqspparcheckbox");
                fieldname = check->Parm() ? check->Parm()->name() : QString();
            } else if (auto* button = qobject_cast<TVqbitBtn*>(child)) {
                kind = QStringLiteral("tvqbitbtn");
                fieldname = button->fieldname();
                colour = QVariant();
            } else {
                // Children of other kinds are not stored, as loading has no maker for them.
                continue;
            }
            const auto set = [&insert](const char* name, const QVariant& value) {
                insert.paramByName(QString::fromLatin1(name)).setValue(value);
            };
            set("formname", m_proc->FontName());
            set("parentname", objectName());
            set("controlname", child->objectName());
            set("classname", kind);
            set("fieldname", fieldname);
            set("ctleft", child->x());
            set("cttop", child->y());
            set("ctwidth", child->width());
            set("ctheight", child->height());
            set("color", colour);
            set("fontcolor", QString::number(ui::fontColor(child)));
            set("password", password);
            set("fontsize", child->font().pointSize());
            set("charset", 0);
            insert.execSql();
        }
        if (own)
            connection.commitTrans();
    } catch (...) {
        // The second test skips the rollback when the failure has already ended the transaction,
        // so the original exception is the one passed on.
        if (own && connection.inTransaction())
            connection.rollbackTrans();
        m_design.restore();
        throw;
    }
}

void TpanelStore::SaveLayout()
{
    if (!m_proc || !m_connect) {
        ui::Prompts::showMessage(kNoProcedure);
        return;
    }
    // Outside design mode this writes nothing, but the export below still runs with the rows
    // already in the table.
    WriteLayoutRows();
    if (m_filename.isEmpty())
        return;
    db::Query all(m_connect);
    // There is no parentname condition, so the file receives the rows of every panel stored under
    // this form name, not just this one.
    all.setSql(QStringLiteral("select * from SysCustForm where formname=:formname order by line"));
    all.paramByName(QStringLiteral("formname")).setValue(m_proc->FontName());
    all.open();
    LayoutFile::fromDataSet(all).save(m_filename);
}

// Copies parameter values to the controls. A null or blank value leaves the control alone, so a
// date edit keeps its prefilled moment. A check box is ticked for "true", "1" or "y" in any case
// and cleared for other text, such as "N" or "0".
void TpanelStore::ShowParamValues()
{
    if (!m_proc)
        return;
    db::Parameters& list = m_proc->parameters();
    for (int i = 1; i < list.count(); ++i) {
        const db::Parameter& p = list.at(i);
        const QString text = p.isNull() ? QString() : p.text();
        if (text.trimmed().isEmpty())
            continue;
        const QString bare = bareName(p.name());
        if (auto* edit = qobject_cast<TVqParmEdit*>(ui::findComponent(client(), QStringLiteral("me") + bare)))
            edit->setText(text);
        if (auto* check = qobject_cast<TVqSpParcheckbox*>(ui::findComponent(client(), QStringLiteral("cb") + bare))) {
            const QString lower = text.trimmed().toLower();
            check->setChecked(lower == QLatin1String("true") || lower == QLatin1String("1") || lower == QLatin1String("y"));
        }
    }
}

// The reverse of ShowParamValues, except that blanks count: an emptied edit clears its parameter.
// A parameter without a control on the panel, as a stored layout may leave it, keeps its earlier
// value.
void TpanelStore::CopyValuesToParams()
{
    if (!m_proc)
        return;
    db::Parameters& list = m_proc->parameters();
    for (int i = 1; i < list.count(); ++i) {
        db::Parameter& p = list.at(i);
        const QString bare = bareName(p.name());
        if (p.dataType() == db::FieldType::Boolean) {
            if (auto* check = qobject_cast<TVqSpParcheckbox*>(ui::findComponent(client(), QStringLiteral("cb") + bare)))
                p.setValue(check->isChecked());
        } else if (auto* edit = qobject_cast<TVqParmEdit*>(ui::findComponent(client(), QStringLiteral("me") + bare))) {
            // a blank box is no value, so the procedure sees null rather than a failed conversion
            if (edit->text().trimmed().isEmpty())
                p.clear();
            else
                p.setText(edit->text());
        }
    }
}

// Closes the previous result first, then takes the values from the panel, so whatever was set on a
// parameter with a control is replaced by what the user sees.
void TpanelStore::ExecuteProc()
{
    if (!m_proc)
        return;
    WaitCursor wait;
    m_proc->close();
    CopyValuesToParams();
    m_proc->execProc();
}

// Design mode sees each event before the key handling. Returning true swallows a key, so F9 and
// Enter do not reach the edit itself.
bool TpanelStore::eventFilter(QObject* watched, QEvent* event)
{
    m_design.noteMove(watched, event);
    if (QWidget* pressed = m_design.noteRightPress(watched, event))
        m_design.setSelected(pressed);
    if (event->type() == QEvent::KeyPress) {
        if (auto* edit = qobject_cast<TVqParmEdit*>(watched)) {
            auto* key = static_cast<QKeyEvent*>(event);
            // Keeps only Shift, Ctrl and Alt for the comparison; the keypad's Enter carries Qt's
            // keypad modifier and would otherwise not count as a plain key.
            const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
            if (key->key() == Qt::Key_F9 && mods == Qt::NoModifier) {
                // F9 acts as a click on the parameter's button. It is swallowed even when there is
                // no button.
                if (edit->Parm())
                    if (auto* button = qobject_cast<TVqbitBtn*>(
                            ui::findComponent(client(), QStringLiteral("btn") + bareName(edit->Parm()->name()))))
                        button->click();
                return true;
            }
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && mods == Qt::NoModifier) {
                // The lookup runs before the focus moves, and the focus moves on even when the
                // lookup found nothing.
                EnterLookup(edit);
                focusNext(edit);
                return true;
            }
        }
    }
    return TScrollBox::eventFilter(watched, event);
}

// Follows Qt's circular focus chain past controls that are hidden, disabled or not reachable by
// Tab, and stops on returning to the start. The chain covers the whole window, so after the last
// edit the focus can leave the panel.
void TpanelStore::focusNext(QWidget* from)
{
    if (!from || !from->isVisible())
        return;
    QWidget* next = from->nextInFocusChain();
    while (next && next != from && (!next->isVisible() || !next->isEnabled() || !(next->focusPolicy() & Qt::TabFocus)))
        next = next->nextInFocusChain();
    if (next && next != from)
        next->setFocus(Qt::TabFocusReason);
}

// Looks up the text typed in the edit and fills the target edits without opening a window.
// Read-only edits and parameters without a lookup are passed over silently.
void TpanelStore::EnterLookup(TVqParmEdit* edit)
{
    if (!edit || !edit->Parm() || !m_connect || edit->isReadOnly())
        return;
    const QString lookupText = lookupOf(edit->Parm()->name());
    if (lookupText.isEmpty())
        return;
    WaitCursor wait;
    const LookupSql lookup = LookupSql::parse(lookupText);
    // The two lists run in parallel: the column m_sources[i] fills the control of m_targets[i].
    // They are replaced on each lookup, here and in RunLookup.
    m_targets = lookup.targets;
    m_sources = lookup.sources;
    db::Query keyed(m_connect);
    const KeyedLookup::Outcome outcome = KeyedLookup::run(*m_connect, lookup.select, edit->text(), keyed);
    if (outcome == KeyedLookup::Unusable)
        return;
    // The typed text stays in the edit, so the user can correct it.
    if (outcome == KeyedLookup::NotFound) {
        ui::Prompts::showMessage(QStringLiteral("數據輸入錯誤,查找數據失敗......"));
        return;
    }
    for (int i = 0; i < m_targets.size(); ++i) {
        // mid(1) drops the target's leading character, so "@cust" leads to the edit "mecust". A
        // target without an edit, or a source missing from the result, is skipped.
        auto* target = qobject_cast<TVqParmEdit*>(ui::findComponent(client(), QStringLiteral("me") + m_targets.at(i).mid(1)));
        const db::Field* source = keyed.findField(m_sources.at(i));
        if (target && source)
            target->setText(source->asString());
    }
}

// A date parameter opens the date picker; others open the browse window on their lookup statement.
// Nothing changes on the panel unless the dialog closes with mrOk.
void TpanelStore::RunLookup(TVqbitBtn* button)
{
    if (!button)
        return;
    WaitCursor wait;
    db::Parameter* p = parameterNamed(button->fieldname());
    if (!p)
        return;
    const QString bare = bareName(p->name());
    if (isDateType(p->dataType())) {
        std::unique_ptr<TF_pickdate> picker(createForm<TF_pickdate>(window()));
        picker->setCaption(QStringLiteral("系統日期"));
        // The wait cursor is lifted while the user works in the dialog and put back afterwards, so
        // that WaitCursor's destructor still has one to remove. The browse window below needs the
        // same pairing.
        QApplication::restoreOverrideCursor();
        const bool chosen = picker->showModal() == ui::mrOk;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Only the date is written, even for a DateTime parameter, so the time prefilled by
        // makeEdit is replaced along with the old date.
        if (chosen)
            if (auto* edit = qobject_cast<TVqParmEdit*>(ui::findComponent(client(), QStringLiteral("me") + bare)))
                edit->setText(db::FormatSettings::current().formatDate(picker->SelectedDate().date()));
        return;
    }
    const QString lookupText = lookupOf(p->name());
    if (lookupText.isEmpty() || !m_connect)
        return;
    const LookupSql lookup = LookupSql::parse(lookupText);
    m_targets = lookup.targets;
    m_sources = lookup.sources;
    std::unique_ptr<TF_sql> browser(createForm<TF_sql>(window()));
    browser->setCaption(QStringLiteral("數據瀏覽器"));
    browser->SetConnection(m_connect);
    browser->SetStatement(lookup.select);
    // the lookups' columns are captioned under the form's name and the lookup rows' role
    browser->q_tmp->SetFontName(m_proc->FontName());
    browser->q_tmp->SetTableName(QStringLiteral("q_sppar"));
    QApplication::restoreOverrideCursor();
    const bool chosen = browser->showModal() == ui::mrOk;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (!chosen)
        return;
    db::DataSet& result = *browser->q_tmp;
    // If rows were marked, the first one counts and the others are ignored; with none marked, the
    // row under the cursor is used.
    const QList<db::Bookmark> rows = browser->ChosenRows();
    if (!rows.isEmpty())
        result.gotoBookmark(rows.first());
    // Leaves the panel unchanged when the browse window was confirmed over an empty or closed
    // result.
    if (!result.isActive() || result.isEmpty())
        return;
    for (int i = 0; i < m_targets.size(); ++i) {
        const db::Field* source = result.findField(m_sources.at(i));
        if (!source)
            continue;
        const QString target = m_targets.at(i).mid(1);
        if (p->dataType() == db::FieldType::Boolean) {
            if (auto* check = qobject_cast<TVqSpParcheckbox*>(ui::findComponent(client(), QStringLiteral("cb") + target)))
                check->setChecked(source->asBoolean());
        } else if (auto* edit = qobject_cast<TVqParmEdit*>(ui::findComponent(client(), QStringLiteral("me") + target))) {
            edit->setText(source->asString().trimmed());
        }
    }
}

// --- design mode

QStringList TpanelStore::companionsOf(QWidget* control) const
{
    // Gives the names of the controls that share a parameter with this one: the label of "@qty"
    // yields "meqty" and "btnqty", its edit "lbqty" and "btnqty". Other controls, and an edit
    // without a parameter, yield an empty list. The names need not exist on the panel.
    QString parameter;
    QString other;
    if (auto* label = qobject_cast<TVqLabel*>(control)) {
        parameter = label->fieldname();
        other = QStringLiteral("me");
    } else if (auto* edit = qobject_cast<TVqParmEdit*>(control); edit && edit->Parm()) {
        parameter = edit->Parm()->name();
        other = QStringLiteral("lb");
    }
    if (parameter.isEmpty())
        return {};
    return {other + bareName(parameter), QStringLiteral("btn") + bareName(parameter)};
}

PanelDesign::AlignKind TpanelStore::alignKindOf(QWidget* control) const
{
    PanelDesign::AlignKind kind;
    const bool edit = qobject_cast<TVqParmEdit*>(control) != nullptr;
    kind.wholeFont = edit || qobject_cast<TVqLabel*>(control);
    kind.passwordChar = edit;
    kind.emptyPasswordClears = false;
    return kind;
}

// A null character stands for no password character, both for a plain edit and for other kinds of
// control.
QChar TpanelStore::passwordCharOf(QWidget* control) const
{
    auto* edit = qobject_cast<TVqParmEdit*>(control);
    return edit ? edit->PasswordChar() : QChar();
}

void TpanelStore::setPasswordCharOf(QWidget* control, QChar c)
{
    if (auto* edit = qobject_cast<TVqParmEdit*>(control))
        edit->SetPasswordChar(c);
}

void TpanelStore::EnterDesign()
{
    m_design.enter();
}

void TpanelStore::LeaveDesign()
{
    m_design.leave();
}

// Throws away unsaved design changes by building the panel again.
void TpanelStore::ResetLayout()
{
    if (!IsDesigning())
        return;
    // without stored rows the automatic layout stands in, rather than an empty panel
    if (m_storedLayout && LoadLayout(false))
        return;
    // A failed load may have left the old controls, and Activate builds only on an empty panel.
    clearControls();
    Activate(true);
}

// Ignores stored rows but does not delete them; they are replaced only when the new layout is
// saved.
void TpanelStore::RebuildDefaultLayout()
{
    if (!IsDesigning())
        return;
    clearControls();
    Activate(true);
}

void TpanelStore::DeleteSelected()
{
    m_design.deleteSelected();
}

void TpanelStore::AlignSelected()
{
    m_design.alignSelected();
}

void TpanelStore::FloatSelected()
{
    m_design.floatSelected();
}

void TpanelStore::ShowResult()
{
    if (!IsDesigning() || !m_proc)
        return;
    // The rows are written first so that the result shown includes the latest changes. This also
    // ends design mode.
    WriteLayoutRows();
    m_design.showResult(m_proc->FontName());
}

void TpanelStore::InsertField()
{
    if (!IsDesigning())
        return;
    if (const std::optional<PanelDesign::Insertion> asked = m_design.askInsertion())
        InsertControls(*asked);
}

// Adds the controls that one parameter still lacks, in a new row at the bottom. It returns false
// for an unknown name, after a message, and when everything asked for is already there.
bool TpanelStore::InsertControls(const PanelDesign::Insertion& asked)
{
    if (!IsDesigning() || !m_proc)
        return false;
    const QString typed = asked.name.trimmed();
    db::Parameter* p = parameterNamed(typed);
    // The name may be typed without its prefix: "qty" is tried as it stands, then as "@qty".
    if (!p && !typed.startsWith(QLatin1Char('@')))
        p = parameterNamed(QLatin1Char('@') + typed);
    if (!p) {
        ui::Prompts::showMessage(QStringLiteral("字段名稱:") + typed + QStringLiteral("錯誤......"));
        return false;
    }
    const QString bare = bareName(p->name());
    // Controls are found by name, so a second one of the same name must not be created.
    const auto missing = [this](const QString& name) { return !ui::findComponent(client(), name); };
    // a new row below the others, on the automatic layout's 25-pixel pitch
    int top = 5;
    // isHidden is true only for a control hidden itself, so the controls still count while the
    // whole panel is not on screen.
    for (QWidget* child : controls())
        if (!child->isHidden())
            top = std::max(top, child->y() + child->height() + 3);
    const bool withData = asked.kind != PanelDesign::Insertion::OnlyButton;
    const bool withButton = asked.kind != PanelDesign::Insertion::LabelAndControl;
    QList<QWidget*> made;
    int right = 0;
    int rowHeight = 0;
    if (withData && missing(QStringLiteral("lb") + bare)) {
        TVqLabel* label = makeLabel(*p);
        label->move(0, top);
        made << label;
        right = label->x() + label->width() + 1;
        rowHeight = label->height();
    }
    QWidget* data = nullptr;
    if (withData && p->dataType() == db::FieldType::Boolean && missing(QStringLiteral("cb") + bare)) {
        data = makeCheckBox(*p);
    } else if (withData && p->dataType() != db::FieldType::Boolean && missing(QStringLiteral("me") + bare)) {
        TVqParmEdit* edit = makeEdit(*p, fontRow(p->name()));
        if (withButton)
            edit->resize(edit->width() - 17, edit->height());
        data = edit;
    }
    if (data) {
        // When no new label was made, the control starts at 86, where the default label width of
        // 85 plus a gap of 1 would put it, in line with other inserted rows.
        data->move(made.isEmpty() ? 86 : right, top);
        made << data;
        right = data->x() + data->width() + 1;
        rowHeight = std::max(rowHeight, data->height());
    }
    if (withButton && missing(QStringLiteral("btn") + bare)) {
        TVqbitBtn* button = makeButton(*p);
        button->setCaption(isDateType(p->dataType()) ? QStringLiteral("23") : QStringLiteral("..."));
        // A button asked for alone goes to the left edge and takes its height from a temporary
        // edit, since there is no data control to match.
        button->setGeometry(withData ? right : 0, top, 17, data ? data->height() : TVqParmEdit().sizeHint().height());
        made << button;
        rowHeight = std::max(rowHeight, button->height());
    }
    if (made.isEmpty())
        return false;
    // The controls were made by the ordinary makers, so design mode, already running, has to be
    // told of them.
    for (QWidget* control : made)
        m_design.adoptInserted(control);
    // The panel only grows here. With top 80 and a row 22 high it becomes at least 80 + 22 + 15 =
    // 117 high, and a taller panel keeps its height.
    setFixedHeight(std::max(height(), top + rowHeight + 15));
    updateExtent();
    return true;
}
