/*
 * Builds a label and an input control for each visible dataset field, with a button where the
 * field has a lookup or is a date, runs the lookups and lets the layout be redesigned. Controls
 * come from the field list (BuildDefaultLayout) or from stored rows (LoadLayout). Lookups and
 * design commands then find a field's controls by object name, prefix plus field name. Typed codes
 * and button clicks both end by copying lookup columns into the current record. Layout rows are
 * written only from design mode, which ends before the children are read.
 */
#include "tvqscrollbox.h"

#include "fixedtexts.h"

#include "tf_align.h"
#include "tf_showresult.h"

#include "layoutfile.h"
#include "lookupcondition.h"
#include "tvqbitbtn.h"
#include "tvqdbcheckbox.h"
#include "tvqdbedit.h"
#include "tvqdbimage.h"
#include "tvqdbmemo.h"
#include "tvqlabel.h"

#include "lookupsql.h"
#include "tf_pickdate.h"
#include "tf_sql.h"
#include "tvqadoquery.h"
#include "tvqdbgrid.h"

#include "tf_sysmask.h"

#include "connection.h"
#include "dataset.h"
#include "error.h"
#include "field.h"
#include "formatsettings.h"
#include "query.h"

#include "dragmanager.h"
#include "prompts.h"
#include "tdatasource.h"
#include "tform.h"
#include "tmenuitem.h"
#include "tpopupmenu.h"

#include <QApplication>
#include <QStyle>
#include <QEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QPointer>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace {

// Field CODE has the edit "deCODE" and the button "btnCODE". Stored layouts keep these names, so a
// changed prefix breaks the pairing for rows already saved.
const QString kEditPrefix = QStringLiteral("de");
const QString kButtonPrefix = QStringLiteral("btn");
// the hints of lookup buttons and pictures, in the clerk's language
QString lookupHint()
{
    return FixedText(QStringLiteral("fnavigator"), QStringLiteral("Lookup hint"), QStringLiteral("按F9或者單擊按鈕查詢數據......"));
}

QString pictureHint()
{
    return FixedText(QStringLiteral("fnavigator"), QStringLiteral("Picture hint"), QStringLiteral("單擊右鍵進入操作菜單......"));
}
const QString kPictureFilter = QStringLiteral("BMP File (*.bmp)|*.bmp");

// The hourglass while a lookup runs, back to normal however it ends.
struct WaitCursor {
    // Qt stacks override cursors, so each push needs exactly one pop; tying both to a scope covers
    // early returns and exceptions.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

bool isDateType(db::FieldType type)
{
    // Time alone is left out, so a pure time field gets no calendar button.
    return type == db::FieldType::Date || type == db::FieldType::DateTime;
}

bool isEditing(const db::DataSet& set)
{
    return set.state() == db::DataSetState::Edit || set.state() == db::DataSetState::Insert;
}

// The 3-D look is a property of the layouts only: Qt's frames are flat already.
void makeFlat(QWidget* control)
{
    control->setProperty("Ctl3D", false);
    control->setProperty("ParentCtl3D", false);
}

void showHintText(QWidget* control, const QString& text)
{
    ui::setHint(control, text);
    ui::setShowHint(control, true);
}

// The data field of a control of the family (empty for labels and buttons).
QString dataFieldOf(const QObject* control)
{
    // The cross cast to the field interface lets one helper serve the different data controls
    // without naming their classes.
    if (auto* f = dynamic_cast<const ui::FieldControl*>(control))
        return f->dataField();
    return {};
}

QString textOf(const QVariant& value)
{
    // Trimming lets a blank-padded value such as "TVqLabel  " still match a class name once it is
    // lower-cased.
    return value.isNull() ? QString() : value.toString().trimmed();
}

// Leaves out untouched when the value is null, blank or no number, so callers preset a default and
// may ignore the answer: "120 " gives 120, an empty text keeps the preset.
bool toInt(const QVariant& value, int& out)
{
    bool ok = false;
    const int v = textOf(value).toInt(&ok);
    if (ok)
        out = v;
    return ok;
}

// A memo of a panel: a narrow text margin, so that a line fits in the low memos of the layouts.
// The margin is set before the memo is bound: changing it counts as a change of the text.
TVqdbmemo* newMemo(QWidget* parent)
{
    auto* memo = new TVqdbmemo(parent);
    memo->document()->setDocumentMargin(1);
    return memo;
}

int oneLineHeight(const TVqdbmemo* memo)
{
    // One text line, the 1-pixel document margin of newMemo above and below, and the frame on both
    // sides. A line spacing of 15 and a frame of 2 give 15 + 2 + 4 = 21.
    return memo->fontMetrics().lineSpacing() + 2 + 2 * memo->frameWidth();
}

// Turns a picture box's read-only flag off while the popup writes its field.
struct WritablePicture {
    // The initialiser reads the flag before the body clears it, so the destructor puts back the
    // value found.
    explicit WritablePicture(TVqdbimage* p) : picture(p), was(p->readOnly()) { picture->setReadOnly(false); }
    ~WritablePicture() { picture->setReadOnly(was); }
    TVqdbimage* picture;
    bool was;
};

} // namespace

// One stored control, its texts trimmed.
struct TVqscrollbox::Row {
    QString controlname;
    QString classname; // lower-cased
    QString fieldname;
    // Kept as raw variants so that a null or unusable number differs from 0; createFromRow then
    // keeps the control's own value.
    QVariant left, top, width, height, color, fontcolor, password;
};

// The form name is copied from the owner's object name here, so renaming the owner later does not
// carry over. Together with this panel's own object name it selects the SysCustForm rows.
TVqscrollbox::TVqscrollbox(QWidget* owner)
    : TScrollBox(owner)
    , m_formname(owner ? owner->objectName() : QString())
    , m_designPopup(new TPopupMenu(this))
    , m_picturePopup(new TPopupMenu(this))
    , m_design(this, this)
{
    setColor(ui::clBtnFace);
    buildPopups();
}

TVqscrollbox::~TVqscrollbox() = default;

// The caption doubles as the object name, so changing one changes the other. A null command gives
// an item without a click handler.
TMenuItem* TVqscrollbox::addItem(TPopupMenu* menu, const QString& caption, void (TVqscrollbox::*command)())
{
    auto* item = new TMenuItem(menu->items());
    item->setObjectName(caption);
    item->setCaption(caption);
    if (command)
        item->setOnClick([this, command](TMenuItem*) { (this->*command)(); });
    menu->items()->add(item);
    return item;
}

// Runs once, from the constructor, and attaches nothing: SetshowDesign hangs the design popup on
// the client area, and the picture popup is assigned to each picture box as it is made.
void TVqscrollbox::buildPopups()
{
    m_designPopup->setObjectName(QStringLiteral("DesignPopup"));
    addItem(m_designPopup, QStringLiteral("DESIGN"), &TVqscrollbox::EnterDesign);
    addItem(m_designPopup, QStringLiteral("RESET"), &TVqscrollbox::ResetLayout);
    addItem(m_designPopup, QStringLiteral("INPUTSYSVALUE"), &TVqscrollbox::RebuildDefaultLayout);
    addItem(m_designPopup, QStringLiteral("INSERT"), &TVqscrollbox::InsertField);
    addItem(m_designPopup, QStringLiteral("SAVE"), &TVqscrollbox::SaveLayout);
    addItem(m_designPopup, QStringLiteral("SHOWRESULT"), &TVqscrollbox::ShowResult);

    m_picturePopup->setObjectName(QStringLiteral("PicturePopup"));
    addItem(m_picturePopup, QStringLiteral("Import"), &TVqscrollbox::PictureImport);
    addItem(m_picturePopup, QStringLiteral("Export"), &TVqscrollbox::PictureExport);
    addItem(m_picturePopup, QStringLiteral("Delete"), &TVqscrollbox::PictureDelete);
    addItem(m_picturePopup, QStringLiteral("Reset"), &TVqscrollbox::PictureReset);
}

// --- properties

void TVqscrollbox::Setactive(bool on)
{
    m_active = on;
    // Only an empty panel is filled, so activating again keeps the controls that are there,
    // including those of a stored layout. Switching off removes nothing.
    if (on && controlCount() == 0)
        BuildDefaultLayout();
}

void TVqscrollbox::SetshowDesign(bool on)
{
    m_showDesign = on;
    // A null menu detaches the popup and with it the right-click way to the design commands.
    // Design mode already entered is not ended.
    TPopupMenu::assign(client(), on ? m_designPopup : nullptr);
}

db::DataSet* TVqscrollbox::DataSet() const
{
    // Null covers both a missing data source and a source without a dataset, so callers test one
    // pointer.
    return m_datasource ? m_datasource->dataSet() : nullptr;
}

// Scans lines of the form field=SQL and returns what follows the first equals sign, since the SQL
// may hold more of them: "CODE=select name from t where id=1" gives "select name from t where
// id=1". Field names compare without case, the first match wins and lines without an equals sign
// are skipped. Callers take an empty result as "no lookup".
QString TVqscrollbox::LookupSqlOf(const QString& fieldName) const
{
    if (!m_lookupList)
        return {};
    for (const QString& line : *m_lookupList) {
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq >= 0 && line.left(eq).trimmed().compare(fieldName, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return {};
}

TVqdbimage* TVqscrollbox::CurrentPicture() const
{
    return m_currentPicture;
}

void TVqscrollbox::SetCurrentPicture(TVqdbimage* picture)
{
    m_currentPicture = picture;
}

// The rule comes from the TVqADOQuery, not from the field's own flag. With no dataset, or one of
// another class, a field counts as writable.
bool TVqscrollbox::fieldReadOnly(const QString& fieldName) const
{
    auto* query = dynamic_cast<TVqADOQuery*>(DataSet());
    return query && query->IsReadOnlyField(fieldName);
}

void TVqscrollbox::ClearControls()
{
    // The loop walks a local list because each delete takes a child out of the panel. The controls
    // go at once, not deferred, so their object names are free for the next build.
    const QList<QWidget*> children = controls();
    for (auto it = children.crbegin(); it != children.crend(); ++it)
        delete *it;
    m_runningHeight = 0;
}

// Right-button presses on the children reach this through the scroll box's own filter on them.
bool TVqscrollbox::eventFilter(QObject* watched, QEvent* event)
{
    // A right press picks the target of the popup commands. Outside design mode a picture box
    // becomes the current picture; in every other case the control becomes the designer's
    // selection. The event still goes on to the base class.
    m_design.noteMove(watched, event);
    if (QWidget* widget = m_design.noteRightPress(watched, event)) {
        if (auto* picture = qobject_cast<TVqdbimage*>(widget); picture && !IsDesigning())
            m_currentPicture = picture;
        else
            m_design.setSelected(widget);
    }
    return TScrollBox::eventFilter(watched, event);
}

// --- automatic layout

int TVqscrollbox::labelHeight() const
{
    // A throwaway label in the panel's font does the measuring, so no control has to exist yet.
    // Hidden fields count too, and "Wg" gives a floor when there is no dataset or the captions are
    // blank.
    TVqLabel probe;
    probe.setFont(font());
    int height = 0;
    if (db::DataSet* set = DataSet())
        for (int i = 0; i < set->fieldCount(); ++i) {
            probe.setCaption(set->field(i)->displayLabel());
            height = qMax(height, probe.sizeHint().height());
        }
    probe.setCaption(QStringLiteral("Wg"));
    return qMax(height, probe.sizeHint().height());
}

// 85, or as wide as the widest caption needs in the panel's font (captions of some languages
// are longer than the Chinese ones the width was chosen for), at most 200
int TVqscrollbox::labelWidthFor(const QList<db::Field*>& fields) const
{
    // Widest captions of 60, 120 and 240 pixels give label widths of 85, 120 and 200.
    constexpr int kLeast = 85;
    constexpr int kMost = 200;
    TVqLabel probe;
    probe.setFont(font());
    int width = kLeast;
    for (const db::Field* field : fields) {
        probe.setCaption(field->displayLabel());
        width = qMax(width, probe.sizeHint().width());
    }
    return qMin(width, kMost);
}

// Makes the controls of one field at a grid slot. Slots count from left to right, then down: with
// 3 columns slot 4 is row 1, column 1. With labels 85 wide and 16 high and edits 140 wide, its
// label sits at x = 229 + 5 = 234 and y = 26 + 5 = 31. The caller has already made sure that the
// span fits in the row.
void TVqscrollbox::addFieldControls(db::Field* field, int slot, int span, bool readOnly, int labelHeight)
{
    const QString name = field->fieldName();
    // The parent is client(), not the panel itself: focusNextFrom and the searches by object name
    // look only there.
    auto* label = new TVqLabel(client());
    // The label must keep the column's width whatever its caption needs, or the columns would not
    // line up.
    label->setAutoSize(false);
    label->Setfieldname(name);
    label->setObjectName(QStringLiteral("Lb") + name);
    label->setCaption(field->displayLabel());
    label->setVisible(field->isVisible());
    const int row = slot / m_cols;
    const int col = slot % m_cols;
    const int labelWidth = m_labelWidth;
    label->setBounds(col * (labelWidth + m_editWidth + 4) + 5, row * (labelHeight + 10) + 5, labelWidth, labelHeight);
    // a control spanning columns reaches to where the last of them ends
    const int controlWidth = m_editWidth + (span - 1) * (labelWidth + m_editWidth + 4);

    const int left = label->x() + labelWidth + 1;
    QWidget* control = nullptr;
    int heightForRow = 0;
    // Set-up shared by the four kinds of data control. It asks isHidden() because isVisible() is
    // false for any child while the panel itself is not yet on screen, which would hide controls
    // for good.
    const auto bind = [&](auto* c, const QString& prefix) {
        makeFlat(c);
        c->setDataSource(m_datasource);
        c->setDataField(name);
        c->setObjectName(prefix + name);
        c->setVisible(!label->isHidden());
    };
    switch (field->dataType()) {
    case db::FieldType::Memo: {
        auto* memo = newMemo(client());
        bind(memo, QStringLiteral("dm"));
        memo->setReadOnly(readOnly);
        if (readOnly)
            memo->setColor(memo->readonlycolor());
        // The key is passed by reference: EnterLookup sets it to 0 when it has used it.
        memo->setOnKeyDown([this](QObject* s, int& k, Qt::KeyboardModifiers m) { EnterLookup(s, k, m); });
        heightForRow = memo->height();
        // With a label height of 16 and a one-line height of 21 the memo becomes 16 + 6 = 22 high;
        // a larger font lets the one-line height win.
        memo->setBounds(left, label->y(), controlWidth, qMax(labelHeight + 6, oneLineHeight(memo)));
        control = memo;
        break;
    }
    case db::FieldType::Blob: {
        auto* picture = new TVqdbimage(client());
        bind(picture, QStringLiteral("di"));
        TPopupMenu::assign(picture, m_picturePopup);
        // Click focus keeps the picture out of the Tab order.
        picture->setFocusPolicy(Qt::ClickFocus);
        // Read-only here whatever the field's own rule says; PictureImport and PictureDelete lift
        // the flag for the time of their write.
        picture->setReadOnly(true);
        picture->setBounds(left, label->y(), controlWidth, labelHeight + 6);
        showHintText(picture, pictureHint());
        heightForRow = picture->height();
        control = picture;
        break;
    }
    case db::FieldType::Boolean: {
        auto* check = new TVqdbcheckBox(client());
        bind(check, QStringLiteral("cb"));
        check->setReadOnly(readOnly);
        if (readOnly)
            check->setColor(check->ReadOnlyColor());
        // The label beside the box already shows the caption.
        check->setCaption(QString());
        check->setOnKeyDown([this](QObject* s, int& k, Qt::KeyboardModifiers m) { EnterLookup(s, k, m); });
        check->setBounds(left, label->y(), controlWidth, qMax(check->sizeHint().height(), labelHeight));
        m_runningHeight += check->height();
        heightForRow = check->height();
        control = check;
        break;
    }
    // Types without a case of their own, such as texts, numbers and dates, get an edit, the one
    // control whose text can be looked up as a typed code.
    default: {
        auto* edit = new TVqdbedit(client());
        bind(edit, kEditPrefix);
        WatchTypedCode(edit);
        edit->setReadOnly(readOnly);
        if (readOnly)
            edit->setColor(edit->readOnlycolor());
        edit->setOnKeyDown([this](QObject* s, int& k, Qt::KeyboardModifiers m) { EnterLookup(s, k, m); });
        edit->setBounds(left, label->y(), controlWidth, qMax(edit->sizeHint().height(), labelHeight));
        heightForRow = edit->height();
        control = edit;
        break;
    }
    }
    if (col == 0)
        m_runningHeight += heightForRow;

    // A date field gets its button without any lookup SQL, because RunLookup opens the date picker
    // for it; other fields need an entry in the lookup list.
    if (!LookupSqlOf(name).isEmpty() || isDateType(field->dataType())) {
        auto* button = new TVqbitBtn(client());
        button->SetDataSource(m_datasource);
        button->Setfieldname(name);
        button->setObjectName(kButtonPrefix + name);
        // The caption also picks the look: "23" is the date caption that TVqbitBtn paints as a
        // calendar.
        button->setCaption(isDateType(field->dataType()) ? QStringLiteral("23") : QStringLiteral("..."));
        button->setBounds(0, label->y(), 17, qMax(22, control->height()));
        // The button has to take the focus on a click, because WatchTypedCode recognises the
        // clerk's choice of a button by the focus. Tab still passes it by.
        button->setFocusPolicy(Qt::ClickFocus);
        showHintText(button, lookupHint());
        button->setVisible(!label->isHidden());
        connect(button, &QAbstractButton::clicked, this, [this, button] { RunLookup(button); });
        // The control gives up 18 pixels so that the 17-pixel button fits into the column with 1
        // to spare: an edit of 140 shrinks to 122.
        control->resize(control->width() - 18, control->height());
        button->move(label->x() + control->width() + 87, label->y());
    }
}

// The edits are 140 wide; where the font needs more for a whole date and time beside the date
// button, every column widens so that no value is cut.
int TVqscrollbox::editWidthFor(const QList<db::Field*>& fields) const
{
    // Only a date with a time needs the longer text; plain dates do not widen the columns.
    const bool dateTime = std::any_of(fields.begin(), fields.end(),
                                      [](const db::Field* f) { return f->dataType() == db::FieldType::DateTime; });
    if (!dateTime)
        return 140;
    TVqdbedit probe;
    probe.setFont(font());
    const int text = probe.fontMetrics().horizontalAdvance(QStringLiteral("8888/88/88 88:88:88"));
    // Text, frame on both sides, 8 spare pixels and the 18 that addFieldControls takes off for the
    // button. A text of 130 with a frame of 2 gives 130 + 4 + 8 + 18 = 160; a text of 100 gives
    // 130, so 140 stays.
    return qMax(140, text + 2 * probe.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &probe) + 8 + 18);
}

int TVqscrollbox::columnsFor(const db::Field* field) const
{
    // Only String and FixedChar fields may span; in a panel of one column there is nothing to
    // span.
    if (m_cols <= 1 || (field->dataType() != db::FieldType::String && field->dataType() != db::FieldType::FixedChar))
        return 1;
    // room for the field's width in characters of average width, up to a whole row; codes and
    // short texts (up to 20 characters) stay in one column
    constexpr int kOneColumn = 20;
    constexpr int kWidestShown = 60;
    if (field->size() > 0 && field->size() <= kOneColumn)
        return 1;
    TVqdbedit probe;
    probe.setFont(font());
    // A field without a size counts as a long one and asks for the full 60 characters.
    const int chars = field->size() > 0 ? std::min(field->size(), kWidestShown) : kWidestShown;
    const int needed = chars * probe.fontMetrics().averageCharWidth() + 8;
    const int column = m_labelWidth + m_editWidth + 4;
    int span = 1;
    // Sixty characters of 7 pixels need 60 * 7 + 8 = 428. With edits of 140 and a column of 229,
    // spans of 1, 2 and 3 offer 140, 369 and 598, so the span is 3. In a panel of 2 columns the
    // loop stops at 2 and the text scrolls inside the edit.
    while (span < m_cols && m_editWidth + (span - 1) * column < needed)
        ++span;
    return span;
}

void TVqscrollbox::BuildDefaultLayout()
{
    db::DataSet* set = DataSet();
    // A missing or closed dataset leaves the panel as it is. Existing controls are not removed
    // here, so callers clear the panel first or call only when it is empty.
    if (!set || !set->isActive())
        return;
    m_runningHeight = 0;
    QList<db::Field*> visible;
    for (int i = 0; i < set->fieldCount(); ++i)
        if (set->field(i)->isVisible())
            visible << set->field(i);
    // The measures must be settled before the loop: columnsFor and addFieldControls compute spans
    // and positions from m_labelWidth and m_editWidth, and one change halfway would shift later
    // columns.
    const int height = labelHeight();
    m_labelWidth = labelWidthFor(visible);
    m_editWidth = editWidthFor(visible);
    // a text field wider than an edit spans the columns it needs, from the start of a row when
    // the rest of the row is too short
    for (int i = 0, slot = 0; i < visible.size(); ++i) {
        db::Field* field = visible.at(i);
        const int span = columnsFor(field);
        // Rounds the slot up to the start of the next row. With 3 columns, slot 2 and span 2 give
        // 2 + 2 > 3, so the slot becomes 3 and the skipped cell stays empty.
        if (slot % m_cols + span > m_cols)
            slot += m_cols - slot % m_cols;
        addFieldControls(field, slot, span, fieldReadOnly(field->fieldName()), height);
        slot += span;
        // the read-only rule is the controls', never the field's
        field->setReadOnly(false);
    }
    // A panel inside its parent's layout is sized by that layout; only a free-standing one is made
    // as high as its contents.
    const QWidget* host = parentWidget();
    if (!host || !host->layout() || host->layout()->indexOf(const_cast<TVqscrollbox*>(this)) < 0)
        resize(width(), m_runningHeight + 10);
    // The loop above met visible fields only; this one clears the flag of the hidden ones as well.
    for (int i = 0; i < set->fieldCount(); ++i)
        set->field(i)->setReadOnly(false);
    updateExtent();
}

// --- stored layouts

QWidget* TVqscrollbox::createFromRow(const Row& row)
{
    db::DataSet* set = DataSet();
    // A row whose field no longer exists still makes its control. It then follows no read-only
    // rule, and a label shows its stored control name for want of a caption.
    db::Field* field = set ? set->findField(row.fieldname) : nullptr;
    const bool readOnly = field && fieldReadOnly(field->fieldName());
    QWidget* control = nullptr;

    const auto bind = [&](auto* c) {
        makeFlat(c);
        c->setDataSource(m_datasource);
        c->setDataField(row.fieldname);
    };

    // LoadLayout has lower-cased the class name, so the literals compared here must be lower case
    // too. An unknown class ends in a null result and the caller skips the row.
    if (row.classname == QLatin1String("tvqlabel")) {
        auto* label = new TVqLabel(client());
        label->setAutoSize(false);
        label->Setfieldname(row.fieldname);
        label->setObjectName(row.controlname);
        label->setCaption(field ? field->displayLabel() : row.controlname);
        control = label;
    } else if (row.classname == QLatin1String("tvqdbedit")) {
        auto* edit = new TVqdbedit(client());
        bind(edit);
        const QString password = textOf(row.password);
        // WriteLayoutRows stores an empty text for "no password character"; of a longer text only
        // the first character counts.
        if (!password.isEmpty())
            edit->setPasswordChar(password.at(0));
        if (field) {
            edit->setReadOnly(readOnly);
            if (readOnly)
                edit->setColor(edit->readOnlycolor());
        }
        edit->setOnKeyDown([this](QObject* s, int& k, Qt::KeyboardModifiers m) { EnterLookup(s, k, m); });
        WatchTypedCode(edit);
        control = edit;
    } else if (row.classname == QLatin1String("tvqdbcheckbox")) {
        auto* check = new TVqdbcheckBox(client());
        bind(check);
        check->setCaption(QString());
        if (field) {
            check->setReadOnly(readOnly);
            if (readOnly)
                check->setColor(check->ReadOnlyColor());
        }
        control = check;
    } else if (row.classname == QLatin1String("tvqdbmemo")) {
        auto* memo = newMemo(client());
        bind(memo);
        if (field)
            memo->setReadOnly(readOnly);
        control = memo;
    } else if (row.classname == QLatin1String("tvqdbimage")) {
        auto* picture = new TVqdbimage(client());
        bind(picture);
        picture->setFocusPolicy(Qt::ClickFocus);
        // The default for a picture whose field is not found; with a field, the query's rule
        // replaces it.
        picture->setReadOnly(true);
        if (field)
            picture->setReadOnly(readOnly);
        TPopupMenu::assign(picture, m_picturePopup);
        showHintText(picture, pictureHint());
        control = picture;
    } else if (row.classname == QLatin1String("tvqbitbtn")) {
        auto* button = new TVqbitBtn(client());
        button->setCaption(QStringLiteral("..."));
        button->SetDataSource(m_datasource);
        button->Setfieldname(row.fieldname);
        button->setFocusPolicy(Qt::ClickFocus);
        if (field) {
            // The dataset's spelling replaces the stored one, since RunLookup builds the edit's
            // object name from it.
            button->Setfieldname(field->fieldName());
            if (isDateType(field->dataType()))
                button->setCaption(QStringLiteral("23"));
        }
        connect(button, &QAbstractButton::clicked, this, [this, button] { RunLookup(button); });
        showHintText(button, lookupHint());
        control = button;
    } else {
        return nullptr;
    }
    // Labels have been named above; the others take the stored name here, without which a button
    // could not find its edit.
    if (control->objectName().isEmpty())
        control->setObjectName(row.controlname);
    // The present geometry serves as the default: toInt leaves a number alone when the stored one
    // is null or unusable, so a row without a width keeps the control's own.
    int left = control->x(), top = control->y(), w = control->width(), h = control->height();
    toInt(row.left, left);
    toInt(row.top, top);
    toInt(row.width, w);
    toInt(row.height, h);
    // a layout designed under a smaller font keeps its places; a control grows to one line of
    // the font in use
    if (qobject_cast<TVqLabel*>(control) || qobject_cast<TVqdbedit*>(control))
        h = qMax(h, control->minimumSizeHint().height());
    else if (auto* memo = qobject_cast<TVqdbmemo*>(control))
        h = qMax(h, oneLineHeight(memo));
    control->setGeometry(left, top, w, h);
    int colour = 0;
    // Buttons are left out to match WriteLayoutRows, which stores no background colour for them.
    if (!qobject_cast<TVqbitBtn*>(control) && toInt(row.color, colour))
        ui::setColor(control, colour);
    if (toInt(row.fontcolor, colour))
        ui::setFontColor(control, colour);
    // the read-only colour wins over the stored one
    if (readOnly) {
        if (auto* edit = qobject_cast<TVqdbedit*>(control))
            edit->setColor(edit->readOnlycolor());
        else if (auto* check = qobject_cast<TVqdbcheckBox*>(control))
            check->setColor(check->ReadOnlyColor());
    }
    // Qt keeps a child added to an already visible parent hidden until it is shown explicitly.
    control->show();
    return control;
}

bool TVqscrollbox::LoadLayout(bool fromFile)
{
    db::DataSet* set = DataSet();
    if (!set)
        return false;
    // Only a database error while opening becomes a message and a false answer; the controls in
    // place are then untouched. Other exceptions go on to the caller.
    try {
        if (!set->isActive())
            set->open();
    } catch (const db::Error&) {
        ui::Prompts::showMessage(QStringLiteral("DataSet Is Not Open State,Pls Open Dataset Before Load......"));
        return false;
    }
    // Set before any row is read, so ResetLayout tries the stored layout again even if this load
    // finds nothing.
    m_storedLayout = true;

    LayoutFile stored;
    if (fromFile) {
        // A file that cannot be loaded leaves the rows empty and ends like a layout without rows.
        if (std::optional<LayoutFile> file = LayoutFile::load(m_fileneme))
            stored = *file;
    } else {
        db::Query q(m_connect);
        q.setLockType(db::LockType::BatchOptimistic);
        // Rows come from top to bottom, then from left to right. Qt's focus chain follows the
        // order of creation, so Tab moves through the panel in reading order.
        q.setSql(QStringLiteral("Select * From SysCustForm where Formname=:FormName and parentname=:parentname order by cttop,ctleft "));
        q.paramByName(QStringLiteral("FormName")).setValue(m_formname);
        q.paramByName(QStringLiteral("parentname")).setValue(objectName());
        q.open();
        stored = LayoutFile::fromDataSet(q);
    }

    // The old controls go before the test for rows, so a false answer from here on leaves an empty
    // panel, which the caller has to fill as ResetLayout does.
    ClearControls();
    if (stored.rows.isEmpty())
        return false;
    for (int r = 0; r < stored.rows.size(); ++r) {
        Row row;
        row.controlname = textOf(stored.value(r, QStringLiteral("controlname")));
        row.classname = textOf(stored.value(r, QStringLiteral("classname"))).toLower();
        row.fieldname = textOf(stored.value(r, QStringLiteral("fieldname")));
        row.left = stored.value(r, QStringLiteral("ctleft"));
        row.top = stored.value(r, QStringLiteral("cttop"));
        row.width = stored.value(r, QStringLiteral("ctwidth"));
        row.height = stored.value(r, QStringLiteral("ctheight"));
        row.color = stored.value(r, QStringLiteral("color"));
        row.fontcolor = stored.value(r, QStringLiteral("fontcolor"));
        row.password = stored.value(r, QStringLiteral("password"));
        // The height is the lowest bottom edge, not a sum: controls ending at 40, 95 and 70 give
        // 95, and a free-standing panel becomes 105 high.
        if (QWidget* control = createFromRow(row))
            m_runningHeight = qMax(m_runningHeight, control->y() + control->height());
    }
    setColor(m_design.savedColor());
    const QWidget* host = parentWidget();
    if (!host || !host->layout() || host->layout()->indexOf(const_cast<TVqscrollbox*>(this)) < 0)
        resize(width(), m_runningHeight + 10);
    updateExtent();
    return true;
}

bool TVqscrollbox::LoadLayoutFile(const QString& fileName)
{
    // The name is kept, so a later SaveLayout exports to this same file.
    Setfileneme(fileName);
    return LoadLayout(true);
}

void TVqscrollbox::SaveLayout()
{
    // The rows go first because the export reads them back from the table. If writing throws, the
    // file keeps its old contents. Outside design mode no rows are written, but the export still
    // runs.
    WriteLayoutRows();
    ExportLayoutFile();
}

void TVqscrollbox::WriteLayoutRows()
{
    if (!IsDesigning())
        return;
    // The designer lets go of the panel before the children are read. If writing then fails, the
    // catch block below calls restore() and passes the error on.
    LeaveDesign();
    m_design.finish();
    try {
        db::Query q(m_connect);
        // Batch locking holds the deletes and new rows back until updateBatch sends them. With
        // immediate posting, a failure halfway would already have cost the old layout.
        q.setLockType(db::LockType::BatchOptimistic);
        q.setSql(QStringLiteral("Select * From SysCustForm where Formname=:FormName and parentname=:parentname"));
        q.paramByName(QStringLiteral("FormName")).setValue(m_formname);
        q.paramByName(QStringLiteral("parentname")).setValue(objectName());
        q.open();
        // Deleting the first record until none is left avoids stepping on from a record that has
        // just gone.
        while (!q.isEmpty()) {
            q.first();
            q.deleteRecord();
        }
        const auto set = [&q](const char* column, const QVariant& value) {
            q.fieldByName(QLatin1String(column))->setValue(value);
        };
        const auto colourText = [](ui::TColor c) { return QString::number(c); };
        for (QWidget* child : controls()) {
            // One row per child. The position is the child's own within the client area, the same
            // that createFromRow sets again. The class name goes in as declared, for example
            // TVqdbedit, and is lower-cased on loading.
            q.append();
            set("formname", m_formname);
            set("parentname", objectName());
            set("controlname", child->objectName());
            set("ctleft", child->x());
            set("cttop", child->y());
            set("ctwidth", child->width());
            set("ctheight", child->height());
            set("classname", QString::fromLatin1(child->metaObject()->className()));
            set("fontcolor", colourText(ui::fontColor(child)));
            // Labels and buttons carry their field name themselves, while data controls give the
            // field they are bound to.
            if (auto* label = qobject_cast<TVqLabel*>(child)) {
                set("color", colourText(ui::color(child)));
                set("fieldname", label->fieldname());
            } else if (auto* button = qobject_cast<TVqbitBtn*>(child)) {
                set("fieldname", button->fieldname());
            } else {
                set("color", colourText(ui::color(child)));
                set("fieldname", dataFieldOf(child));
                // the table keeps "no password character" as an empty text
                if (auto* edit = qobject_cast<TVqdbedit*>(child))
                    set("password", edit->passwordChar().isNull() ? QStringLiteral("") : QString(edit->passwordChar()));
            }
            q.post();
        }
        // the deletes go first, all in one transaction
        q.updateBatch();
    } catch (...) {
        m_design.restore();
        throw;
    }
}

void TVqscrollbox::ExportLayoutFile()
{
    // Without a file name the layout lives in the table alone.
    if (m_fileneme.isEmpty())
        return;
    db::Query q(m_connect);
    // The panel name is not part of the condition, so the file receives the rows of all panels
    // saved under this form name.
    q.setSql(QStringLiteral("Select * From SysCustForm where Formname=:FormName order by line"));
    q.paramByName(QStringLiteral("FormName")).setValue(m_formname);
    q.open();
    LayoutFile::fromDataSet(q).save(m_fileneme);
}

// --- lookups

void TVqscrollbox::focusNextFrom(QWidget* control, bool editsOnly)
{
    // Qt's focus chain is a ring, so the walk ends when it comes back to the start. It passes over
    // widgets outside the client area, hidden or disabled ones and those Tab cannot reach, among
    // them the lookup buttons with their click focus.
    for (QWidget* w = control->nextInFocusChain(); w && w != control; w = w->nextInFocusChain()) {
        if (w->parentWidget() != client() || w->isHidden() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        // The first eligible control decides. With editsOnly and a check box in that place the
        // focus stays where it is, rather than jumping on to a later edit.
        if (!editsOnly || qobject_cast<TVqdbedit*>(w))
            w->setFocus(Qt::TabFocusReason);
        return;
    }
}

void TVqscrollbox::EnterLookup(QObject* sender, int& key, Qt::KeyboardModifiers modifiers)
{
    auto* control = qobject_cast<QWidget*>(sender);
    if (!control)
        return;
    // Masking matters for the number pad, whose Enter arrives with Qt's KeypadModifier and must
    // still count as unmodified.
    const Qt::KeyboardModifiers mods = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (key == Qt::Key_F9 && mods == Qt::NoModifier) {
        // no hourglass here: the button opens a dialog
        if (auto* button = qobject_cast<TVqbitBtn*>(ui::findComponent(client(), kButtonPrefix + dataFieldOf(control)))) {
            // F9 is used up only when the field has a button; otherwise it stays available to the
            // window. click() takes the same way as the mouse, through the connection to
            // RunLookup.
            key = 0;
            button->click();
        }
        return;
    }
    if ((key != Qt::Key_Return && key != Qt::Key_Enter) || mods != Qt::NoModifier)
        return;
    // Enter is used up whether or not a lookup follows, so it has no further effect in the window.
    key = 0;
    WaitCursor wait;
    auto* edit = qobject_cast<TVqdbedit*>(control);
    // a read-only edit takes nothing from Enter: its text cannot have been typed
    const QString lookupText = edit && !edit->readOnly() ? LookupSqlOf(edit->dataField()) : QString();
    // Without a lookup, Enter works like Tab and moves to the next control of any kind.
    if (lookupText.isEmpty()) {
        focusNextFrom(control, false);
        return;
    }
    // After a miss the focus stays, so the clerk can correct the code in place.
    if (LookUpText(edit, edit->text()))
        focusNextFrom(control, true);
}

void TVqscrollbox::WatchTypedCode(TVqdbedit* edit)
{
    // a code typed and the field left otherwise than by Enter (Tab, a click elsewhere) is looked
    // up as Enter looks it up, once the focus has settled (or at once, when the window asks before
    // it goes on); the clerk's choice of the field's own lookup button, or a dialog taking the
    // focus, is left to them
    connect(edit, &TVqdbedit::exited, this, [this, edit = QPointer<TVqdbedit>(edit)] {
        // Only a code really typed is worth a query: an unchanged, read-only or blank edit, design
        // mode, or a field without lookup SQL lets the focus go without one.
        if (!edit || !edit->modified() || edit->readOnly() || IsDesigning() || edit->text().trimmed().isEmpty()
            || LookupSqlOf(edit->dataField()).isEmpty())
            return;
        // The text is kept beside the edit because the edit may show something else by the time
        // the lookup runs. The guarded pointer turns null if the edit is deleted in between, for
        // instance by a reloaded layout.
        m_typedEdit = edit;
        m_typedText = edit->text();
        // The zero-delay call comes from the event loop, when the next widget already has the
        // focus, so the test can tell where the clerk went. Passing this as context drops the call
        // if the panel is deleted first.
        QTimer::singleShot(0, this, [this] {
            if (QApplication::activeModalWidget() || qobject_cast<TVqbitBtn*>(QApplication::focusWidget())
                || (m_typedEdit && m_typedEdit->hasFocus())) {
                // With the pending edit cleared, a later LookUpTyped finds nothing to do.
                m_typedEdit.clear();
                return;
            }
            LookUpTyped();
        });
    });
}

void TVqscrollbox::LookUpTyped()
{
    // Taken and cleared before the lookup, because a message box runs its own event loop, in which
    // a pending timer could call in here and look the same code up twice.
    const QPointer<TVqdbedit> edit = m_typedEdit;
    m_typedEdit.clear();
    db::DataSet* set = DataSet();
    if (!edit || IsDesigning() || !set || !set->isActive())
        return;
    WaitCursor wait;
    // A failed lookup brings the clerk back to the edit already left. The text looked up is the
    // one noted on leaving, not the present one.
    if (!LookUpText(edit, m_typedText))
        edit->setFocus(Qt::OtherFocusReason);
}

bool TVqscrollbox::LookUpText(TVqdbedit* edit, const QString& text)
{
    const QString lookupText = LookupSqlOf(edit->dataField());
    db::DataSet* set = DataSet();
    // Each false answer of this method comes before the first write to the record, so a failed
    // lookup leaves the fields as they are.
    if (lookupText.isEmpty() || !set || !m_connect)
        return false;
    const LookupSql lookup = LookupSql::parse(lookupText);
    // Targets and sources pair by position: "into NAME=cname, CITY=ccity" puts column cname into
    // field NAME and ccity into CITY.
    m_targets = lookup.targets;
    m_sources = lookup.sources;

    // the lookup's own parameters take the record's values
    const auto recordParams = [set](db::Query& q) {
        // Matching goes by name: a parameter :DEPT takes the record's DEPT, and one that matches
        // no field is left alone.
        for (db::Parameter& p : q.parameters())
            if (db::Field* f = set->findField(p.name()))
                p.setValue(f->value());
    };
    db::Query keyed(m_connect);
    // The two failures differ for the clerk: an unusable lookup ends silently, a code not found
    // brings a message.
    const KeyedLookup::Outcome outcome = KeyedLookup::run(*m_connect, lookup.select, text, keyed, recordParams);
    if (outcome == KeyedLookup::Unusable)
        return false;
    if (outcome == KeyedLookup::NotFound) {
        ui::Prompts::showMessage(QStringLiteral("數據輸入錯誤,查找數據失敗......"));
        return false;
    }
    // The record is opened for editing only after a hit, so a miss does not start an edit here.
    if (!isEditing(*set))
        set->edit();
    // The typed text reaches its field before the copying. A lookup value for that same field
    // therefore wins, and the pending text cannot overwrite it later.
    if (edit->modified())
        edit->updateRecord();
    for (int i = 0; i < m_targets.size(); ++i) {
        db::Field* target = set->findField(m_targets.at(i));
        db::Field* source = keyed.findField(m_sources.at(i));
        // A name unknown to the record or the lookup is skipped, and a null source keeps the old
        // value instead of clearing it.
        if (!target || !source || source->isNull())
            continue;
        // a name beside the code is read only to the clerk, not to the code's lookup
        const bool readOnly = target->isReadOnly();
        target->setReadOnly(false);
        target->setValue(source->value());
        target->setReadOnly(readOnly);
    }
    return true;
}

void TVqscrollbox::RunLookup(TVqbitBtn* button)
{
    if (!button)
        return;
    // The button finds its edit by name: field CODE leads to "deCODE". Without such an edit, or
    // without a field behind it, nothing happens.
    auto* edit = qobject_cast<TVqdbedit*>(ui::findComponent(client(), kEditPrefix + button->fieldname()));
    if (!edit || !edit->field())
        return;
    db::Field* field = edit->field();
    db::DataSet* set = field->dataSet();
    // The dialogs below write straight into the fields, so the record must be in edit or insert
    // state first. It stays in that state when a dialog is cancelled.
    if (!isEditing(*set))
        set->edit();
    if (edit->modified())
        edit->updateRecord();
    field = edit->field();

    if (isDateType(field->dataType())) {
        // Only the date part of the choice is used, formatted by the current settings, so a date
        // and time field is given no time of day here. Cancelling leaves the field alone.
        std::unique_ptr<TF_pickdate> picker(createForm<TF_pickdate>(window()));
        if (picker->showModal() == ui::mrOk)
            field->setText(db::FormatSettings::current().formatDate(picker->SelectedDate().date()));
        return;
    }
    const QString lookupText = LookupSqlOf(field->fieldName());
    if (lookupText.isEmpty())
        return;
    const LookupSql lookup = LookupSql::parse(lookupText);
    m_targets = lookup.targets;
    m_sources = lookup.sources;
    std::unique_ptr<TF_sql> browser(createForm<TF_sql>(window()));
    browser->SetConnection(m_connect);
    browser->SetStatement(lookup.select);
    // A statement with parameters draws their values from the record through the data source. One
    // without gets the query's font name and object name instead, provided the dataset is a
    // TVqADOQuery.
    if (lookup.hasParameters()) {
        browser->SetParamSource(m_datasource);
    } else if (auto* query = dynamic_cast<TVqADOQuery*>(set)) {
        browser->q_tmp->SetFontName(query->FontName());
        browser->q_tmp->SetTableName(query->objectName());
    }
    if (browser->showModal() != ui::mrOk)
        return;
    // Of several chosen rows only the first is copied, since there is one record to fill; OK
    // without a choice changes no field.
    const QList<db::Bookmark> chosen = browser->ChosenRows();
    if (!chosen.isEmpty())
        lookup.copyRows(*browser->q_tmp, {chosen.first()}, *set);
}

// --- picture popup

void TVqscrollbox::PictureImport()
{
    TVqdbimage* picture = m_currentPicture;
    db::DataSet* set = DataSet();
    // Unlike PictureDelete, this command says nothing when the record is not being edited.
    if (!picture || !set || !isEditing(*set))
        return;
    const std::optional<QString> file = ui::Prompts::current().openFile(QString(), QString(), kPictureFilter);
    if (!file)
        return;
    // Created after the dialog, so a cancelled choice never touches the flag; the destructor
    // restores it even if loading throws.
    WritablePicture writable(picture);
    picture->loadFromFile(*file);
}

void TVqscrollbox::PictureExport()
{
    TVqdbimage* picture = m_currentPicture;
    // Export only reads, so it needs no edit state, just a picture to write.
    if (!picture || picture->picture().isNull())
        return;
    const std::optional<QString> file = ui::Prompts::current().saveFile(QString(), QString(), kPictureFilter);
    if (!file)
        return;
    picture->saveToFile(*file + QStringLiteral(".BMP"));
}

void TVqscrollbox::PictureDelete()
{
    TVqdbimage* picture = m_currentPicture;
    if (!picture)
        return;
    db::DataSet* set = DataSet();
    if (!set || !isEditing(*set)) {
        ui::Prompts::showMessage(QStringLiteral(
            "DataSet is Not Dsinsert or Dsedit,Pls Click Edit Or Insert Button Before Delete...... "));
        return;
    }
    // The question comes only when there is something to lose; a field that is already null skips
    // it.
    db::Field* field = picture->field();
    if (field && !field->isNull()
        && ui::Prompts::confirm(QStringLiteral("Do You Want Delete The Picture?")) == ui::mrYes) {
        WritablePicture writable(picture);
        picture->clearPicture();
    }
    picture->update();
}

void TVqscrollbox::PictureReset()
{
    // A toggle: a second call undoes the first, and the record's data stays the same.
    if (TVqdbimage* picture = m_currentPicture)
        picture->setStretch(!picture->stretch());
}

// --- design mode

QStringList TVqscrollbox::companionsOf(QWidget* control) const
{
    // The names are candidates, given whether or not such controls exist: the label of CODE
    // answers "deCODE" and "btnCODE". Controls other than labels and edits have no companions.
    if (auto* label = qobject_cast<TVqLabel*>(control))
        return {kEditPrefix + label->fieldname(), kButtonPrefix + label->fieldname()};
    if (qobject_cast<TVqdbedit*>(control))
        return {QStringLiteral("lb") + dataFieldOf(control), kButtonPrefix + dataFieldOf(control)};
    return {};
}

TPopupMenu* TVqscrollbox::popupOutsideDesign(QWidget* control) const
{
    return qobject_cast<TVqdbimage*>(control) ? m_picturePopup : nullptr;
}

PanelDesign::AlignKind TVqscrollbox::alignKindOf(QWidget* control) const
{
    PanelDesign::AlignKind kind;
    // An edit takes the colours and the password character, a label the colours alone, and other
    // controls neither.
    const bool edit = qobject_cast<TVqdbedit*>(control) != nullptr;
    kind.colours = edit || qobject_cast<TVqLabel*>(control);
    kind.passwordChar = edit;
    return kind;
}

QChar TVqscrollbox::passwordCharOf(QWidget* control) const
{
    auto* edit = qobject_cast<TVqdbedit*>(control);
    // A null character means "no password" as well as "not an edit".
    return edit ? edit->passwordChar() : QChar();
}

void TVqscrollbox::setPasswordCharOf(QWidget* control, QChar c)
{
    if (auto* edit = qobject_cast<TVqdbedit*>(control))
        edit->setPasswordChar(c);
}

void TVqscrollbox::EnterDesign()
{
    m_design.enter();
}

void TVqscrollbox::LeaveDesign()
{
    m_design.leave();
}

void TVqscrollbox::ResetLayout()
{
    if (!IsDesigning())
        return;
    // without stored rows the automatic layout stands in, rather than an empty panel
    if (m_storedLayout && LoadLayout(false))
        return;
    // LoadLayout may have given up before clearing, for instance when the dataset would not open,
    // and Setactive builds only into an empty panel, so the controls are cleared here in any case.
    ClearControls();
    Setactive(true);
}

void TVqscrollbox::RebuildDefaultLayout()
{
    if (!IsDesigning())
        return;
    // BuildDefaultLayout adds to what is there, so the panel is emptied first. The stored rows
    // stay untouched until the layout is saved.
    ClearControls();
    BuildDefaultLayout();
}

void TVqscrollbox::DeleteSelected()
{
    m_design.deleteSelected();
}

void TVqscrollbox::AlignSelected()
{
    m_design.alignSelected();
}

void TVqscrollbox::ShowResult()
{
    if (!IsDesigning())
        return;
    // Writing ends design mode, so the test above has to come first. If writing throws, no result
    // is shown.
    WriteLayoutRows();
    m_design.showResult(formname());
}

void TVqscrollbox::FloatSelected()
{
    m_design.floatSelected();
}

// Sets the button up like one of the automatic layout but leaves its geometry to the caller.
TVqbitBtn* TVqscrollbox::makeLookupButton(const QString& fieldName, bool dateButton)
{
    auto* button = new TVqbitBtn(client());
    button->setObjectName(kButtonPrefix + fieldName);
    button->SetDataSource(m_datasource);
    button->Setfieldname(fieldName);
    button->setCaption(dateButton ? QStringLiteral("23") : QStringLiteral("..."));
    button->setFocusPolicy(Qt::ClickFocus);
    showHintText(button, lookupHint());
    connect(button, &QAbstractButton::clicked, this, [this, button] { RunLookup(button); });
    return button;
}

void TVqscrollbox::InsertField()
{
    if (!IsDesigning())
        return;
    // No answer inserts nothing.
    if (const std::optional<PanelDesign::Insertion> asked = m_design.askInsertion())
        InsertControls(*asked);
}

bool TVqscrollbox::InsertControls(const PanelDesign::Insertion& asked)
{
    if (!IsDesigning())
        return false;
    db::DataSet* set = DataSet();
    db::Field* field = set ? set->findField(asked.name.trimmed()) : nullptr;
    if (!field) {
        ui::Prompts::showMessage(QStringLiteral("字段名稱:") + asked.name.trimmed() + QStringLiteral("錯誤......"));
        return false;
    }
    // From here on the dataset's spelling of the name counts, not the typed one, because the
    // object names are built from it.
    const QString name = field->fieldName();
    const auto missing = [this](const QString& controlName) { return !ui::findComponent(client(), controlName); };
    // the new row goes below everything the panel shows, so it covers nothing
    int top = 0;
    // With the lowest visible control ending at 95 the new row starts at 97; an empty panel starts
    // at 0. Hidden children do not push it down.
    for (QWidget* child : controls())
        if (!child->isHidden())
            top = qMax(top, child->y() + child->height() + 2);
    // Each of the two named kinds switches one part off; with any other kind both stay on and
    // label, edit and button are made.
    const bool withData = asked.kind != PanelDesign::Insertion::OnlyButton;
    const bool withButton = asked.kind != PanelDesign::Insertion::LabelAndControl;
    QList<QWidget*> made;
    // Both spellings are tried because the automatic layout names its labels "Lb" and this method
    // "lb"; either one counts as present.
    if (withData && missing(QStringLiteral("lb") + name) && missing(QStringLiteral("Lb") + name)) {
        auto* label = new TVqLabel(client());
        label->setObjectName(QStringLiteral("lb") + name);
        label->Setfieldname(name);
        label->setAutoSize(false);
        label->setCaption(field->displayLabel());
        label->setGeometry(0, top, 63, label->sizeHint().height());
        m_design.adoptInserted(label);
        label->setColor(ui::clCream);
        made << label;
    }
    // Each control is checked on its own, so a field that has only its label still gets the edit.
    if (withData && missing(kEditPrefix + name)) {
        auto* edit = new TVqdbedit(client());
        makeFlat(edit);
        edit->setObjectName(kEditPrefix + name);
        edit->setDataSource(m_datasource);
        edit->setDataField(name);
        edit->setReadOnly(fieldReadOnly(name));
        edit->setOnKeyDown([this](QObject* s, int& k, Qt::KeyboardModifiers m) { EnterLookup(s, k, m); });
        WatchTypedCode(edit);
        // The row is packed from the left: label from 0 to 63, edit from 64 over 110 pixels,
        // button at 64 + 110 = 174.
        edit->setGeometry(64, top, 110, edit->sizeHint().height());
        m_design.adoptInserted(edit);
        edit->setColor(ui::clCream);
        made << edit;
    }
    if (withButton && missing(kButtonPrefix + name)) {
        TVqbitBtn* button = makeLookupButton(name, isDateType(field->dataType()));
        // A button asked for alone starts at the left edge, since no label or edit comes before
        // it.
        button->setGeometry(withData ? 174 : 0, top, 17, 22);
        m_design.adoptInserted(button);
        button->setFontColor(ui::clRed);
        made << button;
    }
    for (QWidget* control : made)
        control->show();
    // An empty list means that everything asked for was there already; the caller learns it from
    // the answer, without a message.
    if (made.isEmpty())
        return false;
    // The extent grows first, so that the new row lies within the scroll range when the panel
    // scrolls to it.
    updateExtent();
    ensureWidgetVisible(made.first());
    return true;
}
