/*
 * Edits the SysFont rows that describe the fields of one query. OpenOn loads the rows under the
 * query's form and table keys, or proposes one per field when there are none. Edits are posted
 * into the batch of q_field and stay local until ReplaceClick sends them; PreviewClick copies them
 * onto the fields of the open query without saving. The flag m_full decides what may be typed,
 * inserted or deleted, and m_proposing lifts the insert ban while OpenOn adds its own rows.
 */
#include "tf_field.h"

#include "serverrefusal.h"

#include "programdatamodule.h"
#include "translateform.h"
#include "tvqadoquery.h"

#include "abort.h"
#include "error.h"
#include "field.h"
#include "prompts.h"
#include "query.h"
#include "tbitbtn.h"
#include "tcheckbox.h"
#include "tcolumn.h"
#include "tdatasource.h"
#include "tdbgrid.h"
#include "tmemo.h"
#include "ttabset.h"

#include <QHash>
#include <QHBoxLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// One column of the grid. BuildColumns makes it from field and title; TranslateTitles later looks
// up key to replace the title.
struct ColumnRow {
    const char* field;
    const char* title;
    const char* key; // the SysFont row of the title in the other languages
};

// The order here is the order in the grid. The flag "visible" carries the key "Hidden" because a Y
// in it hides the field, see PreviewClick. The titles are read as UTF-8, the names and keys as
// Latin-1.
const ColumnRow kColumns[] = {
    {"formname", "窗體名稱", "FormName"},        {"tablename", "表單名稱", "TableName"},
    {"fieldname", "字段名稱", "FieldName"},      {"fieldcaption", "繁體中文", "Traditional"},
    {"VisibleWidth", "顯示寬度", "Width"},       {"SimpCap", "簡體中文", "Simplified"},
    {"EngCap", "英文", "English"},
    {"readonly", "只讀否", "ReadOnly"},          {"visible", "可視否", "Hidden"},
    {"EditMask", "編輯掩碼", "EditMask"},
};
// Matched by position with the tabs set in the constructor, so both lists have to keep the same
// order.
const char* const kTabKeys[] = {"FieldEditor", "SqlBrowser"};

// Case and outer blanks don't matter: "y " counts as yes. Any other text, empty included, is no.
bool isYes(const db::Field* field)
{
    return field->asString().trimmed().toUpper() == QLatin1String("Y");
}

} // namespace

Tf_field::Tf_field(QWidget* owner)
    : Tf_CompBasic(owner)
{
    setObjectName(QStringLiteral("f_field"));
    setCaption(QStringLiteral("字段定義器"));
    setPosition(poScreenCenter);
    resize(760, 460);
    QWidget* area = client();

    q_field = new db::Query;
    q_field->setName(QStringLiteral("q_field"));
    // With this lock type a post changes just the local rows; updateBatch in ReplaceClick is what
    // writes them to the server.
    q_field->setLockType(db::LockType::BatchOptimistic);
    // Runs for typed and proposed rows and for those SetAll changes, so each of them gets the two
    // keys and a bounded width, whatever was entered in those fields.
    q_field->beforePost = [this](db::DataSet& ds) {
        // rows typed in belong to the query as well
        ds.fieldByName(QStringLiteral("formname"))->setValue(m_formKey);
        ds.fieldByName(QStringLiteral("tablename"))->setValue(m_tableKey);
        // a display width is a number of characters a column can show
        db::Field* width = ds.fieldByName(QStringLiteral("VisibleWidth"));
        if (!width->isNull()) {
            // Read as a 64-bit number so that a huge entry is bounded instead of wrapping first:
            // -5 becomes 0 and MaxWidth + 1 becomes MaxWidth. A null width stays null, and the
            // field is written back just when the value changes.
            const qlonglong typed = width->value().toLongLong();
            const qlonglong bounded = std::clamp<qlonglong>(typed, 0, MaxWidth);
            if (bounded != typed)
                width->setValue(bounded);
        }
    };
    // restricted, the rows of the other users stay as they are but for their widths
    q_field->beforeInsert = [this](db::DataSet&) {
        // OpenOn appends its proposals in restricted mode too, which is why m_proposing is tested
        // as well. The exception stops the insert.
        if (!m_full && !m_proposing)
            throw ui::Abort();
    };
    // Guards the rows themselves, whichever way a delete is started; doKeyDown just stops the key
    // before it gets here.
    q_field->beforeDelete = [this](db::DataSet&) {
        if (!m_full)
            throw ui::Abort();
    };
    q_cap = new db::Query;
    q_cap->setName(QStringLiteral("q_cap"));
    // There is no condition on the form, so a caption given to a field of this name anywhere can
    // be borrowed. Grouping leaves one row per distinct caption.
    q_cap->setSql(QStringLiteral("select fieldname,fieldcaption\nfrom Sysfont\nwhere  fieldname=:fieldname\n"
                                 "group by fieldname,fieldcaption"));
    ds_field = new TDataSource(this, q_field);

    TabSet1 = new TTabSet(area);
    TabSet1->setObjectName(QStringLiteral("TabSet1"));
    TabSet1->setTabs({QStringLiteral("字段編輯器"), QStringLiteral("Sql瀏覽器")});

    auto* pages = new QStackedWidget(area);
    auto* fieldsPage = new QWidget(pages);
    ckbVisible = new TCheckBox(fieldsPage);
    ckbVisible->setObjectName(QStringLiteral("AllNotVisible"));
    ckbVisible->setCaption(QStringLiteral("ALL NOT VISIBLE"));
    ckbReadOnly = new TCheckBox(fieldsPage);
    ckbReadOnly->setObjectName(QStringLiteral("AllReadOnly"));
    ckbReadOnly->setCaption(QStringLiteral("ALL READONLY"));
    DBGrid1 = new TDBGrid(fieldsPage);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(ds_field);
    auto* fieldsLayout = new QVBoxLayout(fieldsPage);
    fieldsLayout->setContentsMargins(0, 0, 0, 0);
    auto* boxes = new QHBoxLayout;
    boxes->addWidget(ckbVisible);
    boxes->addWidget(ckbReadOnly);
    boxes->addStretch(1);
    fieldsLayout->addLayout(boxes);
    fieldsLayout->addWidget(DBGrid1, 1);
    Memo1 = new TMemo(pages);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    // The page order has to match the tab order, because the tab index is passed straight on as
    // the page index.
    pages->addWidget(fieldsPage);
    pages->addWidget(Memo1);

    BitBtn1 = new TBitBtn(area);
    BitBtn1->setObjectName(QStringLiteral("Close"));
    BitBtn1->setCaption(QStringLiteral("關閉"));
    BitBtn2 = new TBitBtn(area);
    BitBtn2->setObjectName(QStringLiteral("Replace"));
    BitBtn2->setCaption(QStringLiteral("replace"));
    BitBtn3 = new TBitBtn(area);
    BitBtn3->setObjectName(QStringLiteral("Preview"));
    BitBtn3->setCaption(QStringLiteral("預覽"));

    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(TabSet1);
    layout->addWidget(pages, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (TBitBtn* button : {BitBtn3, BitBtn2, BitBtn1}) {
        button->setMinimumSize(80, 26);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);

    connect(TabSet1, &QTabBar::currentChanged, pages, &QStackedWidget::setCurrentIndex);
    connect(ckbReadOnly, &QAbstractButton::clicked, this, [this] { AllReadOnlyClick(); });
    connect(ckbVisible, &QAbstractButton::clicked, this, [this] { AllNotVisibleClick(); });
    connect(BitBtn1, &QAbstractButton::clicked, this, [this] { close(); });
    connect(BitBtn2, &QAbstractButton::clicked, this, [this] { ReplaceClick(); });
    connect(BitBtn3, &QAbstractButton::clicked, this, [this] { PreviewClick(); });
    // m_full is still false here, so the columns start out read-only except for VisibleWidth,
    // until EnableFullEdit opens them.
    BuildColumns();
    ckbVisible->setEnabled(false);
    ckbReadOnly->setEnabled(false);
}

// Takes 64 bits so that a large stored value can be tested before it is narrowed to int.
bool Tf_field::WidthInRange(qint64 width)
{
    return width >= 0 && width <= MaxWidth;
}

// The queries are created without a parent and have to be deleted by hand. The data source goes
// first because it refers to q_field.
Tf_field::~Tf_field()
{
    delete ds_field;
    ds_field = nullptr;
    delete q_field;
    delete q_cap;
}

QString Tf_field::FieldStatement()
{
    return QStringLiteral("select * from Sysfont where formname=:formname and tablename=:tablename");
}

void Tf_field::BuildColumns()
{
    for (const ColumnRow& row : kColumns) {
        TColumn* column = DBGrid1->addColumn(QString::fromLatin1(row.field));
        column->setTitle(QString::fromUtf8(row.title));
        // The table key stays out of sight; beforePost fills it in.
        if (QLatin1String(row.field) == QLatin1String("tablename"))
            column->setVisible(false);
        if (QLatin1String(row.field) == QLatin1String("readonly") || QLatin1String(row.field) == QLatin1String("visible"))
            column->setPickList({QStringLiteral("Y"), QStringLiteral("N")});
        column->setReadOnly(!m_full && QLatin1String(row.field) != QLatin1String("VisibleWidth"));
    }
}

// Can be called before or after OpenOn: the insert and delete guards read m_full when they run,
// and the existing columns are unlocked here. Nothing in this class goes back to restricted mode.
// Key preview is dropped, as doKeyDown has nothing left to block.
void Tf_field::EnableFullEdit()
{
    m_full = true;
    setKeyPreview(false);
    for (TColumn* column : DBGrid1->columns())
        column->setReadOnly(false);
    ckbVisible->setEnabled(true);
    ckbReadOnly->setEnabled(true);
}

// Binds the editor to the query and can be called again for another one. The query has to outlive
// its use here, since PreviewClick and doShow keep working with the pointer.
void Tf_field::OpenOn(TVqADOQuery& query)
{
    m_query = &query;
    m_formKey = query.FontName();
    m_tableKey = query.TableName();
    q_field->close();
    q_field->setConnection(query.connection());
    q_cap->setConnection(query.connection());
    // Filled before the rows are read, so the statement can be looked at even when SysFont can't
    // be opened.
    Memo1->setLines({QStringLiteral("SqlId:"), query.SqlId(), QStringLiteral("Sql:"), query.CommandText()});

    q_field->setSql(FieldStatement());
    q_field->paramByName(QStringLiteral("formname")).setValue(m_formKey);
    q_field->paramByName(QStringLiteral("tablename")).setValue(m_tableKey);
    try {
        q_field->open();
    } catch (const db::Error& error) {
        ui::Prompts::error(ShownErrorText(error));
        return;
    }
    // One stored row is enough to skip the proposals; fields of the query that have no row are not
    // added to an existing set.
    if (!q_field->isEmpty())
        return;
    m_proposing = true;
    // Clears the flag on every way out, an exception from append or post included; otherwise
    // restricted mode would go on accepting new rows.
    struct Proposed {
        bool& on;
        ~Proposed() { on = false; }
    } proposed{m_proposing};
    for (int i = 0; i < query.fieldCount(); ++i) {
        const db::Field* field = query.field(i);
        q_field->append();
        q_field->fieldByName(QStringLiteral("fieldname"))->setValue(field->fieldName());
        q_field->fieldByName(QStringLiteral("VisibleWidth"))->setValue(field->displayWidth());
        // Closed and opened again for each field, so that the query runs with the new parameter
        // value.
        q_cap->close();
        q_cap->paramByName(QStringLiteral("fieldname")).setValue(field->fieldName());
        try {
            q_cap->open();
            // The first row found supplies the caption. Without a row, or with a null caption, the
            // field is left unset, and PreviewClick then keeps the label the field has.
            if (!q_cap->isEmpty() && !q_cap->fieldByName(QStringLiteral("fieldcaption"))->isNull())
                q_field->fieldByName(QStringLiteral("fieldcaption"))
                    ->setValue(q_cap->fieldByName(QStringLiteral("fieldcaption"))->asString().trimmed());
        } catch (const db::Error&) {
            // no borrowed caption
        }
        q_field->post();
    }
    q_field->first();
}

// Writes Y or N into one flag of every row; the changes wait in the batch like typed ones. Does
// nothing in restricted mode or while the rows aren't open.
void Tf_field::SetAll(const QString& fieldName, bool on)
{
    if (!m_full || !q_field->isActive())
        return;
    // A row still being edited is posted first, so that the pass starts from a settled row and the
    // typing is kept.
    if (q_field->state() != db::DataSetState::Browse)
        q_field->post();
    // Keeps the grid from following the cursor through each row of the pass.
    q_field->disableControls();
    q_field->first();
    while (!q_field->eof()) {
        q_field->edit();
        q_field->fieldByName(fieldName)->setValue(on ? QStringLiteral("Y") : QStringLiteral("N"));
        q_field->post();
        q_field->next();
    }
    q_field->first();
    q_field->enableControls();
}

void Tf_field::AllReadOnlyClick()
{
    SetAll(QStringLiteral("readonly"), ckbReadOnly->checked());
}

// Ticked writes Y, which means hidden; cleared writes N, which shows the fields again.
void Tf_field::AllNotVisibleClick()
{
    SetAll(QStringLiteral("visible"), ckbVisible->checked());
}

bool Tf_field::ReplaceClick()
{
    if (!q_field->isActive())
        return false;
    try {
        // The row being typed isn't part of the batch until it is posted. The post stands inside
        // the try so that its database error is shown like one from updateBatch.
        if (q_field->state() != db::DataSetState::Browse)
            q_field->post();
        q_field->updateBatch();
    } catch (const db::Error& error) {
        ui::Prompts::error(ShownErrorText(error));
        return false;
    }
    return true;
}

// Tries the rows out on the open query: each field looks up its row by name, ignoring case, and
// takes over the values that are not null. Fields without a row keep their settings. The cursor of
// q_field moves along and ends on the last row matched.
void Tf_field::PreviewClick()
{
    if (!m_query || !m_query->isActive() || !q_field->isActive())
        return;
    if (q_field->state() != db::DataSetState::Browse)
        q_field->post();
    for (int i = 0; i < m_query->fieldCount(); ++i) {
        db::Field* target = m_query->field(i);
        const int row = q_field->findRow(QStringLiteral("fieldname"), QVariantList{target->fieldName()}, db::LocateCaseInsensitive);
        if (row < 0)
            continue;
        q_field->setCurrentRow(row);
        const db::Field* readOnly = q_field->fieldByName(QStringLiteral("readonly"));
        const db::Field* caption = q_field->fieldByName(QStringLiteral("fieldcaption"));
        // Inverted when applied: Y makes the field invisible, N makes it visible.
        const db::Field* visible = q_field->fieldByName(QStringLiteral("visible"));
        const db::Field* mask = q_field->fieldByName(QStringLiteral("EditMask"));
        // Stored widths are tested again because rows can hold values that didn't pass through
        // beforePost. Both 0 and MaxWidth + 1 are skipped, 12 is applied.
        const db::Field* width = q_field->fieldByName(QStringLiteral("VisibleWidth"));
        if (!readOnly->isNull())
            target->setReadOnly(isYes(readOnly));
        if (!caption->isNull())
            target->setDisplayLabel(caption->asString().trimmed());
        if (!visible->isNull())
            target->setVisible(!isYes(visible));
        if (!mask->isNull())
            target->setEditMask(mask->asString().trimmed());
        // a width of 0 leaves the field's own, as at an open
        if (!width->isNull() && width->value().toInt() > 0 && WidthInRange(width->value().toLongLong()))
            target->setDisplayWidth(width->value().toInt());
    }
}

// The connection comes from the query, so OpenOn has to run before the form is shown; without it
// the texts of the design remain.
void Tf_field::doShow()
{
    Tf_CompBasic::doShow();
    if (m_query && m_query->connection()) {
        Translate(objectName(), *m_query->connection());
        TranslateTitles(*m_query->connection());
    }
}

// Collects the captions stored for this form in the program's language, by lower-case name, and
// puts them on the grid and the tabs. The key "Width" is looked up as "width"; a title with no
// entry stays as it is.
void Tf_field::TranslateTitles(db::Connection& connection)
{
    // the grid's titles and the tab strip follow the language as the buttons do
    QHash<QString, QString> captions;
    try {
        db::Query rows(&connection);
        rows.setSql(TranslateFormSql(ProgramLanguageCode()));
        rows.paramByName(QStringLiteral("formname")).setValue(objectName());
        rows.open();
        // Looked up once, so the loop can read values by row and column number.
        const int name = rows.fieldByName(QStringLiteral("FieldName"))->index();
        const int caption = rows.fieldByName(QStringLiteral("FieldCaption"))->index();
        for (int row = 0; row < rows.rowCount(); ++row) {
            const QString text = rows.value(row, caption).toString().trimmed();
            // A blank translation is left out of the map, so it can't wipe a title.
            if (!text.isEmpty())
                captions.insert(rows.value(row, name).toString().trimmed().toLower(), text);
        }
    } catch (const db::Error&) {
        return; // the titles of the design stay
    }
    for (const ColumnRow& row : kColumns)
        if (TColumn* column = DBGrid1->columnByField(QString::fromLatin1(row.field)))
            column->setTitle(captions.value(QString::fromLatin1(row.key).toLower(), column->title()));
    QStringList tabs = TabSet1->tabs();
    for (int i = 0; i < tabs.size() && i < int(std::size(kTabKeys)); ++i)
        tabs[i] = captions.value(QString::fromLatin1(kTabKeys[i]).toLower(), tabs[i]);
    // Remembered because the tabs are replaced as a whole; the user stays on the page that was
    // selected.
    const int current = TabSet1->currentIndex();
    TabSet1->setTabs(tabs);
    TabSet1->setCurrentIndex(current);
}

void Tf_field::doKeyDown(int& key, Qt::KeyboardModifiers modifiers)
{
    // restricted: rows cannot be deleted
    if (!m_full && key == Qt::Key_Delete && (modifiers & Qt::ControlModifier)) {
        // A zero key marks the stroke as handled. Delete without Ctrl passes on, so text in a cell
        // can still be edited.
        key = 0;
        return;
    }
    Tf_CompBasic::doKeyDown(key, modifiers);
}
