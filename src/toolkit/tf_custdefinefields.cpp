/*
 * Lets a user build computed numeric columns for a query and stores them per user and statement. A
 * formula is kept as two parallel texts: the memo shows display labels, while m_formula holds the
 * column terms the server runs, and every step that adds a piece must extend both. Add and Modi
 * turn them into entries of m_entries, which live in memory until OkClick tests the whole list on
 * the server and has Save write it in a transaction. The caller sets the query, form key, table
 * key, user and statement id before showing; doShow checks them, and OkClick refuses without them.
 */
#include "tf_custdefinefields.h"

#include "serverrefusal.h"

#include "programdatamodule.h"
#include "tvqadoquery.h"

#include "connection.h"
#include "error.h"
#include "field.h"
#include "fieldtype.h"
#include "modalresult.h"
#include "prompts.h"
#include "query.h"
#include "statementcheck.h"
#include "tbitbtn.h"
#include "tbutton.h"
#include "tedit.h"
#include "tlabel.h"
#include "tlistbox.h"
#include "tmemo.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Entries come back in id order. Save writes no id itself, so the order arranged by the user lasts
// only if the table numbers new rows upwards.
const char* const kCustomSql = "select * from SysCustDefineField where usercode=:usercode and sqlid=:sqlid order by id";

// the text after the first "=" (the formula of an item), the whole text without one
QString afterEquals(const QString& item)
{
    // "amt=isnull(qty,0)*2" gives "isnull(qty,0)*2"; a formula built from scratch has no name in
    // front and comes back unchanged.
    const int at = item.indexOf(QLatin1Char('='));
    return at < 0 ? item : item.mid(at + 1);
}

// Decides which columns can be picked as terms. AddTerm wraps each one as isnull(x,0) for
// arithmetic, so types outside this list, such as texts, are not offered.
bool offered(db::FieldType type)
{
    // the numbers of the result; numeric columns are the usual quantities and prices here
    switch (type) {
    case db::FieldType::SmallInt:
    case db::FieldType::Integer:
    case db::FieldType::LargeInt:
    case db::FieldType::Float:
    case db::FieldType::BCD:
        return true;
    default:
        return false;
    }
}

} // namespace

Tf_CustDefineFields::Tf_CustDefineFields(QWidget* owner)
    : Tf_CompBasic(owner)
{
    setObjectName(QStringLiteral("f_CustDefineFields"));
    setCaption(QStringLiteral("用戶自定義字段"));
    setPosition(poScreenCenter);
    resize(620, 430);
    QWidget* area = client();

    auto* selectLabel = new TLabel(area);
    selectLabel->setObjectName(QStringLiteral("SelectFields"));
    selectLabel->setCaption(QStringLiteral("Select  Fields"));
    lbsf = new TListBox(area);
    lbsf->setObjectName(QStringLiteral("lbsf"));
    auto* definedLabel = new TLabel(area);
    definedLabel->setObjectName(QStringLiteral("DefinedFields"));
    definedLabel->setCaption(QStringLiteral("Defined Fields"));
    lbdf = new TListBox(area);
    lbdf->setObjectName(QStringLiteral("lbdf"));
    MmPre = new TMemo(area);
    MmPre->setObjectName(QStringLiteral("MmPre"));
    MmPre->setReadOnly(true);
    MmPre->setMaximumHeight(60);

    auto* englishLabel = new TLabel(area);
    englishLabel->setObjectName(QStringLiteral("ELName"));
    englishLabel->setCaption(QStringLiteral("ELName:"));
    edegname = new TEdit(area);
    edegname->setObjectName(QStringLiteral("edegname"));
    auto* chineseLabel = new TLabel(area);
    chineseLabel->setObjectName(QStringLiteral("ChName"));
    chineseLabel->setCaption(QStringLiteral("ChName:"));
    edchname = new TEdit(area);
    edchname->setObjectName(QStringLiteral("edchname"));

    auto button = [area](TButton*& target, const char* name, const QString& caption) {
        target = new TButton(area);
        target->setObjectName(QString::fromLatin1(name));
        target->setCaption(caption);
        target->setMaximumWidth(36);
    };
    button(btPlus, "btPlus", QStringLiteral("+"));
    button(btMinus, "btMinus", QStringLiteral("-"));
    button(btTimes, "btTimes", QStringLiteral("*"));
    button(btDivide, "btDivide", QStringLiteral("/"));
    button(btOpen, "btOpen", QStringLiteral("("));
    button(btClose, "btClose", QStringLiteral(")"));
    auto bitButton = [area](TBitBtn*& target, const char* name, const QString& caption) {
        target = new TBitBtn(area);
        target->setObjectName(QString::fromLatin1(name));
        target->setCaption(caption);
        target->setMinimumSize(70, 26);
    };
    bitButton(btAdd, "Add", QStringLiteral("Add"));
    bitButton(btDelete, "Delete", QStringLiteral("Delete"));
    bitButton(btModi, "Modi", QStringLiteral("Modi"));
    bitButton(btClear, "Clear", QStringLiteral("Delete"));
    bitButton(btUp, "btUp", QStringLiteral("↑"));
    bitButton(btDown, "btDown", QStringLiteral("↓"));
    bitButton(btOk, "Ok", QStringLiteral("Ok"));
    bitButton(btCancel, "Cancel", QStringLiteral("Cancel"));
    // constants of a formula (a rate, a factor)
    edNumber = new TEdit(area);
    edNumber->setObjectName(QStringLiteral("edNumber"));
    edNumber->setMaximumWidth(80);
    btNumber = new TButton(area);
    btNumber->setObjectName(QStringLiteral("Number"));
    btNumber->setCaption(QStringLiteral("數值"));

    auto* grid = new QGridLayout(area);
    grid->setContentsMargins(8, 8, 8, 8);
    grid->addWidget(selectLabel, 0, 0);
    grid->addWidget(definedLabel, 0, 2);
    grid->addWidget(lbsf, 1, 0);
    auto* ops = new QVBoxLayout;
    for (TButton* op : {btPlus, btMinus, btTimes, btDivide, btOpen, btClose})
        ops->addWidget(op);
    ops->addWidget(edNumber);
    ops->addWidget(btNumber);
    ops->addStretch(1);
    grid->addLayout(ops, 1, 1);
    grid->addWidget(lbdf, 1, 2);
    auto* moves = new QVBoxLayout;
    moves->addWidget(btUp);
    moves->addWidget(btDown);
    moves->addStretch(1);
    grid->addLayout(moves, 1, 3);
    grid->addWidget(MmPre, 2, 0, 1, 4);
    auto* names = new QHBoxLayout;
    names->addWidget(englishLabel);
    names->addWidget(edegname, 1);
    names->addWidget(chineseLabel);
    names->addWidget(edchname, 1);
    grid->addLayout(names, 3, 0, 1, 4);
    auto* buttons = new QHBoxLayout;
    for (TBitBtn* b : {btAdd, btDelete, btModi, btClear})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(btOk);
    buttons->addWidget(btCancel);
    grid->addLayout(buttons, 4, 0, 1, 4);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);

    // The caption is itself the text put into the formula, so these six captions must stay the
    // bare operator signs.
    for (TButton* op : {btPlus, btMinus, btTimes, btDivide, btOpen, btClose})
        connect(op, &QAbstractButton::clicked, this, [this, op] { AddOperator(op->caption()); });
    connect(btNumber, &QAbstractButton::clicked, this, [this] { AddNumber(); });
    connect(lbsf, &QListWidget::itemDoubleClicked, this, [this] { AddTerm(lbsf->itemIndex()); });
    // Selecting an entry loads it into the edit fields, replacing the formula being built.
    // RefreshList blocks this signal while it refills the list.
    connect(lbdf, &QListWidget::currentRowChanged, this, [this](int row) { SelectEntry(row); });
    connect(lbdf, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        ui::Prompts::information(item->text());
    });
    connect(btAdd, &QAbstractButton::clicked, this, [this] { AddClick(); });
    connect(btDelete, &QAbstractButton::clicked, this, [this] { DeleteClick(); });
    connect(btModi, &QAbstractButton::clicked, this, [this] { ModiClick(); });
    connect(btClear, &QAbstractButton::clicked, this, [this] { ClearFormula(); });
    connect(btUp, &QAbstractButton::clicked, this, [this] { MoveEntry(-1); });
    connect(btDown, &QAbstractButton::clicked, this, [this] { MoveEntry(1); });
    connect(btOk, &QAbstractButton::clicked, this, [this] { OkClick(); });
    connect(btCancel, &QAbstractButton::clicked, this, [this] { setModalResult(ui::mrCancel); });
}

// Accepts "net_2" but not "2net", "net price" or an empty name. The name goes unquoted into the
// statement, so it may hold nothing but letters, digits and underscores.
bool Tf_CustDefineFields::IsIdentifier(const QString& name)
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return identifier.match(name).hasMatch();
}

// Cuts a select list at its top-level commas: "l.qty,isnull(p,0) as p,'a,b' as t" gives three
// parts, because the second comma has depth 1 and the one in 'a,b' is quoted. Parts are trimmed
// and blank ones dropped.
QStringList Tf_CustDefineFields::SplitItems(const QString& items)
{
    // the commas of a formula (isnull(qty,0)) sit inside brackets or quotes
    QStringList parts;
    QString current;
    int depth = 0;
    bool quoted = false;
    for (const QChar c : items) {
        // A doubled quote inside a literal flips the flag twice, so the text after it still counts
        // as quoted. Brackets within quotes do not change the depth.
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        else if (!quoted && c == QLatin1Char('('))
            ++depth;
        else if (!quoted && c == QLatin1Char(')') && depth > 0)
            --depth;
        if (c == QLatin1Char(',') && depth == 0 && !quoted) {
            if (!current.trimmed().isEmpty())
                parts << current.trimmed();
            current.clear();
            continue;
        }
        current += c;
    }
    // The last item has no comma after it, so it is added here.
    if (!current.trimmed().isEmpty())
        parts << current.trimmed();
    return parts;
}

// Finds what stands behind a result column, since a select item cannot portably use the alias of
// another item in the same list. For "l.qty" the item itself is returned, for "l.qty as q" the
// term l.qty, and for "qty*price as amt" the bracketed (qty*price). A column not found in these
// forms, such as a plain name or one that comes from "*", falls back to its field name.
QString Tf_CustDefineFields::ColumnTerm(const QString& statement, const QString& fieldName)
{
    // a column of a join is named by its table (l.qty): the bare name may be ambiguous
    static const QRegularExpression qualified(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*\\.([A-Za-z_][A-Za-z0-9_]*)$"));
    // The first group is greedy, so the last "as" introduces the alias: "cast(q as int) as n"
    // splits into "cast(q as int)" and n.
    static const QRegularExpression aliased(QStringLiteral("^(.+)\\s+as\\s+([A-Za-z_][A-Za-z0-9_]*)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    for (const QString& item : SplitItems(TVqADOQuery::GetSelectList(statement))) {
        if (const QRegularExpressionMatch m = qualified.match(item); m.hasMatch()) {
            if (m.captured(1).compare(fieldName, Qt::CaseInsensitive) == 0)
                return item;
        } else if (const QRegularExpressionMatch a = aliased.match(item); a.hasMatch()) {
            if (a.captured(2).compare(fieldName, Qt::CaseInsensitive) == 0) {
                const QString expression = a.captured(1).trimmed();
                return qualified.match(expression).hasMatch() ? expression : QLatin1Char('(') + expression + QLatin1Char(')');
            }
        }
    }
    return fieldName;
}

QString Tf_CustDefineFields::GetSelectItems() const
{
    QStringList items;
    for (const Entry& entry : m_entries)
        items << entry.selectItem;
    return items.join(QLatin1Char(','));
}

void Tf_CustDefineFields::doShow()
{
    Tf_CompBasic::doShow();
    // A statement id of -1 counts as not set. When something is missing the dialog still stays
    // open, but with empty lists and with OkClick refusing to save.
    m_ready = m_query && m_query->connection() && !m_formKey.isEmpty() && !m_tableKey.isEmpty() && !m_user.isEmpty()
              && m_sqlId != -1;
    if (!m_ready) {
        ui::Prompts::information(
            QStringLiteral("query or query.connection or formname or tablename or curuser can not isempty ,pls intput....."));
        return;
    }
    QStringList labels;
    m_fieldNames.clear();
    const QStringList customNames = m_query->CustomFieldNames();
    // The terms are looked up in the text that StatementWith also starts from, so a formula names
    // columns as that statement knows them.
    const QString statement = m_query->BeWhere().isEmpty() ? m_query->CommandText() : m_query->BeWhere();
    for (int i = 0; i < m_query->fieldCount(); ++i) {
        const db::Field* field = m_query->field(i);
        // Columns that are themselves computed are left out, so a formula cannot be built on
        // another custom column.
        if (!offered(field->dataType()) || customNames.contains(field->fieldName(), Qt::CaseInsensitive))
            continue;
        labels << field->displayLabel();
        // Labels and terms grow together: row i of the left list must stay entry i of
        // m_fieldNames, because AddTerm uses one index for both.
        m_fieldNames << ColumnTerm(statement, field->fieldName());
    }
    lbsf->setItems(labels);
    Load();
    Translate(objectName(), *m_query->connection());
}

// Replaces the entries in memory with the stored ones. The values are given in the order alias,
// select item, readable formula, caption; CustorEhStr holds the item the server runs and
// CustorChStr the readable one. Save writes the same mapping back, so the two must be changed
// together.
void Tf_CustDefineFields::Load()
{
    m_entries.clear();
    db::Query custom(m_query->connection());
    custom.setSql(QString::fromLatin1(kCustomSql));
    custom.paramByName(QStringLiteral("usercode")).setValue(m_user);
    custom.paramByName(QStringLiteral("sqlid")).setValue(m_sqlId);
    custom.open();
    for (custom.first(); !custom.eof(); custom.next())
        m_entries.push_back({custom.fieldByName(QStringLiteral("CustorStr"))->asString().trimmed(),
                             custom.fieldByName(QStringLiteral("CustorEhStr"))->asString().trimmed(),
                             custom.fieldByName(QStringLiteral("CustorChStr"))->asString().trimmed(),
                             custom.fieldByName(QStringLiteral("CustorStrCap"))->asString().trimmed()});
    RefreshList(-1);
}

void Tf_CustDefineFields::RefreshList(int select)
{
    QStringList captions;
    for (const Entry& entry : m_entries)
        captions << entry.caption;
    // Without the blocker, refilling the list or setting its row would call SelectEntry and could
    // overwrite the formula and names being edited. A row of -1 leaves nothing selected.
    const QSignalBlocker blocker(lbdf);
    lbdf->setItems(captions);
    lbdf->setItemIndex(select);
}

// Adds the same term to both texts: a field labelled Quantity with the term l.qty shows as
// isnull(Quantity,0) and runs as isnull(l.qty,0). The zero matters because a single null operand
// would make the whole arithmetic result null.
void Tf_CustDefineFields::AddTerm(int fieldIndex)
{
    if (fieldIndex < 0 || fieldIndex >= m_fieldNames.size())
        return;
    const QString readable = QStringLiteral("isnull(") + lbsf->item(fieldIndex)->text() + QStringLiteral(",0)");
    const QString named = QStringLiteral("isnull(") + m_fieldNames.at(fieldIndex) + QStringLiteral(",0)");
    const QString shown = MmPre->text();
    MmPre->setText(shown.isEmpty() ? readable : shown.trimmed() + readable);
    m_formula = m_formula.isEmpty() ? named : m_formula.trimmed() + named;
}

void Tf_CustDefineFields::AddOperator(const QString& op)
{
    // Only a closing bracket at the very start is turned away here. Other mistakes, such as two
    // operators in a row, are left to the server test in AddClick.
    if (op == QLatin1String(")") && m_formula.trimmed().isEmpty())
        return;
    MmPre->setText(MmPre->text().trimmed() + op);
    m_formula = m_formula.trimmed() + op;
}

bool Tf_CustDefineFields::AddNumber()
{
    // Takes 12 and 0.5 but not ".5", "5.", "1,5" or a signed number; a minus comes from its own
    // button. The text goes into the statement as typed, so the decimal sign has to be a point.
    static const QRegularExpression number(QStringLiteral("^[0-9]+(\\.[0-9]+)?$"));
    const QString text = edNumber->text().trimmed();
    if (!number.match(text).hasMatch()) {
        ui::Prompts::information(Message("A number, such as 12 or 0.5", "請輸入數值,例如12或0.5......"));
        edNumber->setFocus();
        return false;
    }
    MmPre->setText(MmPre->text().trimmed() + text);
    m_formula = m_formula.trimmed() + text;
    return true;
}

QString Tf_CustDefineFields::Message(const char* english, const char* traditional) const
{
    return ProgramMessage(objectName(), QString::fromLatin1(english), QString::fromUtf8(traditional));
}

QStringList Tf_CustDefineFields::BaseColumnNames() const
{
    // the computed columns of an open come last, after the statement's own
    QStringList names;
    if (!m_query)
        return names;
    // With 8 fields of which 2 are custom, the first 6 are the statement's own. This rests on the
    // custom columns standing last.
    const int own = m_query->fieldCount() - int(m_query->CustomFieldList().size());
    for (int i = 0; i < own; ++i)
        names << m_query->field(i)->fieldName();
    return names;
}

QString Tf_CustDefineFields::StatementWith(const QStringList& items) const
{
    // the base the query builds on at its next open
    const QString base = m_query->BeWhere().trimmed().isEmpty() ? m_query->CommandText() : m_query->BeWhere();
    return TVqADOQuery::StatementWithCustomFields(base, items);
}

// Has the server check the statement with these items added, and shows the refusal if there is
// one. True means that nothing was refused.
bool Tf_CustDefineFields::ServerTakes(const QStringList& items)
{
    // An empty list counts as accepted, which lets a user delete all entries and still save with
    // Ok.
    if (items.isEmpty() || !m_query || !m_query->connection())
        return true;
    try {
        db::checkStatement(*m_query->connection(), StatementWith(items));
    } catch (const db::Error& error) {
        ui::Prompts::warning(Message("The formula is refused:", "公式有誤,服務器不能執行:") + QLatin1Char('\n')
                             + ShownErrorText(error));
        return false;
    }
    return true;
}

void Tf_CustDefineFields::ClearFormula()
{
    MmPre->setText(QString());
    m_formula.clear();
}

// Checks the names, then repeats, then the formula, and asks the server last, so an entry that
// breaks a local rule costs no round trip. Each refusal shows a message and returns false with
// m_entries unchanged, which ModiClick depends on.
bool Tf_CustDefineFields::AddClick()
{
    const QString english = edegname->text().trimmed();
    const QString chinese = edchname->text().trimmed();
    if (english.isEmpty() || chinese.isEmpty()) {
        ui::Prompts::information(QStringLiteral("EnglishName or ChinaName Can not Empty,pls input...."));
        edegname->setFocus();
        return false;
    }
    // the English name becomes a column alias of the statement
    if (!IsIdentifier(english)) {
        ui::Prompts::information(
            QStringLiteral("EnglishName must be letters,digits or _ and not begin with a digit,pls input again......"));
        edegname->setFocus();
        return false;
    }
    // nor may it repeat a column of the list: its caption row is the column's, shared by all
    bool repeated = BaseColumnNames().contains(english, Qt::CaseInsensitive);
    // Aliases are compared without regard to case, as "Amt" and "amt" would name the same column;
    // captions must match exactly to count as repeated.
    for (const Entry& entry : m_entries)
        if (entry.alias.trimmed().compare(english, Qt::CaseInsensitive) == 0 || entry.caption == chinese)
            repeated = true;
    if (repeated) {
        ui::Prompts::information(QStringLiteral("Repeat EnglistName or ChinaName,Pls Input Again...... "));
        edegname->setFocus();
        return false;
    }
    // a selected entry loads its items with their names: the formulas are what follows them
    const QString formula = afterEquals(m_formula).trimmed();
    const QString readableFormula = afterEquals(MmPre->text()).trimmed();
    if (formula.isEmpty()) {
        ui::Prompts::information(QStringLiteral("Formula Can not Empty,pls input...."));
        lbsf->setFocus();
        return false;
    }
    // Tests the new item alone; OkClick tests all items together.
    if (!ServerTakes({english + QLatin1Char('=') + formula}))
        return false;
    // The alias is kept as typed, outer blanks included, while the select item uses the trimmed
    // name. That is why comparisons of aliases trim them first.
    m_entries.push_back({edegname->text(), english + QLatin1Char('=') + formula,
                         chinese + QLatin1Char('=') + readableFormula, chinese});
    RefreshList(-1);
    return true;
}

void Tf_CustDefineFields::SelectEntry(int index)
{
    if (index < 0 || index >= int(m_entries.size()))
        return;
    const Entry& entry = m_entries[size_t(index)];
    MmPre->setText(entry.readable);
    m_formula = entry.selectItem;
    edegname->setText(entry.alias);
    edchname->setText(entry.caption);
}

// Takes the selected entry out and adds the edited one through AddClick. It has to be out of the
// list first, or its own unchanged name would count as a repeat. An accepted change goes to the
// end: changing B in A, B, C gives A, C, B.
bool Tf_CustDefineFields::ModiClick()
{
    const int index = lbdf->itemIndex();
    if (index < 0 || index >= int(m_entries.size()))
        return false;
    const Entry removed = m_entries[size_t(index)];
    m_entries.erase(m_entries.begin() + index);
    MmPre->setText(afterEquals(MmPre->text()));
    m_formula = afterEquals(m_formula);
    if (AddClick())
        return true;
    // a refused change keeps the entry where it was
    m_entries.insert(m_entries.begin() + index, removed);
    RefreshList(index);
    return false;
}

void Tf_CustDefineFields::DeleteClick()
{
    const int index = lbdf->itemIndex();
    if (index < 0 || index >= int(m_entries.size()))
        return;
    // the formula the selection loaded goes with the entry
    ClearFormula();
    // Only the entry in memory goes here; its stored row stays until Save runs, so Cancel keeps
    // it.
    m_entries.erase(m_entries.begin() + index);
    RefreshList(-1);
}

// Swaps the selected entry with its neighbour, -1 being up and 1 down; a move past either end does
// nothing. The selection follows the entry, so repeated clicks carry it further.
void Tf_CustDefineFields::MoveEntry(int distance)
{
    const int index = lbdf->itemIndex();
    const int to = index + distance;
    if (index < 0 || index >= int(m_entries.size()) || to < 0 || to >= int(m_entries.size()))
        return;
    std::swap(m_entries[size_t(index)], m_entries[size_t(to)]);
    RefreshList(to);
}

// Replaces the user's rows for this statement, then updates the caption rows in Sysfont, then
// removes the captions of dropped columns. These are separate writes, so it must run inside a
// transaction, which OkClick provides, and errors are left to that caller.
void Tf_CustDefineFields::Save()
{
    db::Connection& connection = *m_query->connection();
    db::Query custom(&connection);
    custom.setSql(QString::fromLatin1(kCustomSql));
    custom.setLockType(db::LockType::BatchOptimistic);
    custom.paramByName(QStringLiteral("usercode")).setValue(m_user);
    custom.paramByName(QStringLiteral("sqlid")).setValue(m_sqlId);
    custom.open();
    // the columns stored so far: those not kept lose their caption rows below
    QStringList dropped;
    // Must run before the old rows are deleted, since they are the only record of what was stored.
    // With amt and net on file and only "Amt" in the list, net alone is dropped.
    for (custom.first(); !custom.eof(); custom.next()) {
        const QString alias = custom.fieldByName(QStringLiteral("CustorStr"))->asString().trimmed();
        const bool kept = std::any_of(m_entries.begin(), m_entries.end(), [&alias](const Entry& entry) {
            return entry.alias.trimmed().compare(alias, Qt::CaseInsensitive) == 0;
        });
        if (!alias.isEmpty() && !kept && !dropped.contains(alias, Qt::CaseInsensitive))
            dropped << alias;
    }
    while (!custom.isEmpty())
        custom.deleteRecord();
    for (const Entry& entry : m_entries) {
        custom.append();
        custom.fieldByName(QStringLiteral("usercode"))->setValue(m_user);
        custom.fieldByName(QStringLiteral("sqlid"))->setValue(m_sqlId);
        custom.fieldByName(QStringLiteral("CustorStr"))->setValue(entry.alias);
        custom.fieldByName(QStringLiteral("CustorChStr"))->setValue(entry.readable);
        custom.fieldByName(QStringLiteral("CustorEhStr"))->setValue(entry.selectItem);
        custom.fieldByName(QStringLiteral("CustorStrCap"))->setValue(entry.caption);
        custom.post();
    }
    // Sends the deletes and inserts held back by batch locking. It has to come before the caption
    // clean-up below, whose subquery reads this table and must find the new rows.
    custom.updateBatch();

    // Caption rows are keyed by form, table and field, with no user, so a caption saved here
    // applies to other users of the same list too.
    db::Query font(&connection);
    font.setSql(QStringLiteral("select * from Sysfont where formname=:formname and tablename=:tablename"));
    font.setLockType(db::LockType::BatchOptimistic);
    font.paramByName(QStringLiteral("formname")).setValue(m_formKey);
    font.paramByName(QStringLiteral("tablename")).setValue(m_tableKey);
    font.open();
    const QStringList ownColumns = BaseColumnNames();
    for (const Entry& entry : m_entries) {
        // a column of the list keeps its own caption row (an entry stored under its name before
        // such names were refused)
        if (ownColumns.contains(entry.alias.trimmed(), Qt::CaseInsensitive))
            continue;
        // An existing caption row is reused whatever the case of its name, so saving again does
        // not add a second row for the column.
        if (font.locate(QStringLiteral("fieldname"), entry.alias.trimmed(), db::LocateCaseInsensitive))
            font.edit();
        else
            font.append();
        font.fieldByName(QStringLiteral("formname"))->setValue(m_formKey);
        font.fieldByName(QStringLiteral("tablename"))->setValue(m_tableKey);
        font.fieldByName(QStringLiteral("fieldname"))->setValue(entry.alias.trimmed());
        font.fieldByName(QStringLiteral("fieldcaption"))->setValue(entry.caption);
        // the one Chinese name typed heads the column in simplified Chinese too, until the
        // field property editor gives it one of its own
        if (db::Field* simplified = font.fieldByName(QStringLiteral("SimpCap")); simplified->asString().trimmed().isEmpty())
            simplified->setValue(entry.caption);
        // A computed column has no table column behind it to take an edited value.
        font.fieldByName(QStringLiteral("readonly"))->setValue(QStringLiteral("Y"));
        font.post();
    }
    font.updateBatch();

    // A dropped column's caption row goes with it, unless another user of the statement still
    // defines a column of that name or the statement itself has a column of that name.
    const QStringList baseColumns = BaseColumnNames();
    for (const QString& alias : dropped) {
        if (baseColumns.contains(alias, Qt::CaseInsensitive))
            continue;
        // The subquery names no user, so it looks at the definitions of all users of this
        // statement. The current user's own rows were replaced above and no longer contain the
        // dropped name.
        db::Query remove(&connection);
        remove.setSql(QStringLiteral(
            "delete from Sysfont where formname=:formname and tablename=:tablename and lower(trim(fieldname))=lower(:fieldname) "
            "and not exists (select 1 from SysCustDefineField where sqlid=:sqlid and lower(trim(CustorStr))=lower(:alias))"));
        remove.paramByName(QStringLiteral("formname")).setValue(m_formKey);
        remove.paramByName(QStringLiteral("tablename")).setValue(m_tableKey);
        remove.paramByName(QStringLiteral("fieldname")).setValue(alias);
        remove.paramByName(QStringLiteral("sqlid")).setValue(m_sqlId);
        remove.paramByName(QStringLiteral("alias")).setValue(alias);
        remove.execSql();
    }
}

bool Tf_CustDefineFields::OkClick()
{
    if (!m_ready)
        return false;
    QStringList items;
    for (const Entry& entry : m_entries)
        items << entry.selectItem;
    // The items are tested as one statement, which also covers entries loaded from the table that
    // AddClick did not check in this session.
    if (!ServerTakes(items))
        return false;
    db::Connection& connection = *m_query->connection();
    // If the connection is already in a transaction, the save joins it, and commit or rollback
    // stays with whoever began it.
    const bool own = !connection.inTransaction();
    // the old rows go only together with the new ones coming in
    try {
        if (own)
            connection.beginTrans();
        Save();
        if (own)
            connection.commitTrans();
    } catch (const db::Error& error) {
        // Asked again because a failure may already have ended the transaction, and then there is
        // nothing left to roll back.
        if (own && connection.inTransaction())
            connection.rollbackTrans();
        ui::Prompts::error(ShownErrorText(error));
        // The dialog stays open with its entries as they were, so the user can correct them or try
        // again.
        return false;
    }
    setModalResult(ui::mrOk);
    return true;
}
