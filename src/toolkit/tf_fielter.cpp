/*
 * Builds a condition for an open query one line at a time and hands it on in one of three ways.
 * The buttons append to or shorten two memos in step: the readable text for the user and the
 * expression for the database. SetDataSet has to run before the dialog is shown, because the field
 * list, the checks and the translation start from the query it stores. From there the expression
 * goes to the query as its client filter, or is merged into the command text and saved in
 * SysDefSql. Loading the system statement bypasses both memos and replaces the query's command
 * text.
 */
#include "tf_fielter.h"

#include "serverrefusal.h"

#include "inputrefusal.h"

#include "tvqadoquery.h"
#include "tvqdbgrid.h"
#include "programdatamodule.h"

#include "connection.h"
#include "error.h"
#include "field.h"
#include "prompts.h"
#include "query.h"
#include "statementcheck.h"
#include "tbitbtn.h"
#include "tbutton.h"
#include "tcombobox.h"
#include "tedit.h"
#include "tgroupbox.h"
#include "tlabel.h"
#include "tmemo.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

TF_fielter::TF_fielter(QWidget* owner)
    : Tf_CompBasic(owner)
{
    // This name is also the key that doShow passes to Translate and Message passes to
    // ProgramMessage, so renaming the form changes which texts are looked up.
    setObjectName(QStringLiteral("F_fielter"));
    setCaption(QStringLiteral("數據過濾器"));
    setBorderStyle(bsDialog);
    setPosition(poScreenCenter);
    QWidget* area = client();
    auto* outer = new QVBoxLayout(area);

    auto* entry = new QHBoxLayout;
    Cbfield = new TComboBox(area);
    Cbfield->setObjectName(QStringLiteral("Cbfield"));
    Cbfield->setStyle(TComboBox::csDropDownList);
    Cbfield->setMinimumWidth(140);
    Cbcon = new TComboBox(area);
    Cbcon->setObjectName(QStringLiteral("Cbcon"));
    Cbcon->setStyle(TComboBox::csDropDownList);
    // The item's text goes unchanged into the expression, and ConditionLine compares it with "in"
    // and "not in" to decide how to quote. A changed or translated item would therefore change the
    // condition itself.
    Cbcon->setItems({QStringLiteral("="), QStringLiteral(">"), QStringLiteral(">="), QStringLiteral("<"),
                     QStringLiteral("<="), QStringLiteral("<>"), QStringLiteral("like"), QStringLiteral("not like"),
                     QStringLiteral("in"), QStringLiteral("not in")});
    Cbcon->setItemIndex(0);
    Cbdata = new TEdit(area);
    Cbdata->setObjectName(QStringLiteral("Cbdata"));
    Cbdata->setMinimumWidth(160);
    entry->addWidget(Cbfield);
    entry->addWidget(Cbcon);
    entry->addWidget(Cbdata, 1);
    outer->addLayout(entry);

    // the group's title is a label of its own, so that it follows the language like the others
    auto* operationsLabel = new TLabel(area);
    operationsLabel->setObjectName(QStringLiteral("Operations"));
    operationsLabel->setCaption(QStringLiteral("操作選項"));
    outer->addWidget(operationsLabel);
    GroupBox1 = new TGroupBox(area);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* group = new QHBoxLayout(GroupBox1);
    auto button = [](QWidget* parent, QHBoxLayout* row, const char* name, const QString& caption) {
        auto* b = new TButton(parent);
        b->setObjectName(QLatin1String(name));
        b->setCaption(caption);
        row->addWidget(b);
        return b;
    };
    btOpen = button(GroupBox1, group, "Open", QStringLiteral("("));
    btAdd = button(GroupBox1, group, "Add", QStringLiteral("新增"));
    btDelete = button(GroupBox1, group, "Delete", QStringLiteral("刪除"));
    btClose = button(GroupBox1, group, "Close", QStringLiteral(")"));
    btAnd = button(GroupBox1, group, "AND", QStringLiteral("AND"));
    btOr = button(GroupBox1, group, "OR", QStringLiteral("OR"));
    outer->addWidget(GroupBox1);

    auto* previewLabel = new TLabel(area);
    previewLabel->setObjectName(QStringLiteral("ConditionPreview"));
    previewLabel->setCaption(QStringLiteral("組合條件預覽"));
    outer->addWidget(previewLabel);
    mcon = new TMemo(area);
    mcon->setObjectName(QStringLiteral("mcon"));
    // Read only, because an edit here would not reach memCon, and the two memos must keep matching
    // lines.
    mcon->setReadOnly(true);
    mcon->setMinimumHeight(mcon->fontMetrics().lineSpacing() * 6 + 12);
    outer->addWidget(mcon);
    // Holds the expression that is really applied or stored. It is not in the layout and stays
    // hidden; the area owns it as its parent.
    memCon = new TMemo(area);
    memCon->setObjectName(QStringLiteral("memCon"));
    memCon->setVisible(false);

    auto* bottom = new QHBoxLayout;
    auto bit = [area, bottom](const char* name, const QString& caption) {
        auto* b = new TBitBtn(area);
        b->setObjectName(QLatin1String(name));
        b->setCaption(caption);
        bottom->addWidget(b);
        return b;
    };
    btOk = bit("OK", QStringLiteral("確定"));
    btExit = bit("Exit", QStringLiteral("退出"));
    btDefault = bit("SetAsDefault", QStringLiteral("設為默認值"));
    btSystem = bit("SystemStatement", QStringLiteral("導入系統值"));
    btPreview = bit("Preview", QStringLiteral("預纜"));
    outer->addLayout(bottom);
    // The layout holds the area at its size hint, so captions that become longer after translation
    // widen it instead of being cut off.
    outer->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();

    // Brackets, AND and OR enter without a check, since a half-built condition cannot be valid
    // yet. The whole expression is first tried when it is set as the query's filter.
    connect(btOpen, &QAbstractButton::clicked, this, [this] { AddLine(QStringLiteral("("), QStringLiteral("(")); });
    connect(btClose, &QAbstractButton::clicked, this, [this] { AddLine(QStringLiteral(")"), QStringLiteral(")")); });
    connect(btAnd, &QAbstractButton::clicked, this, [this] { AddLine(QStringLiteral(" AND "), QStringLiteral(" AND ")); });
    connect(btOr, &QAbstractButton::clicked, this, [this] { AddLine(QStringLiteral(" OR"), QStringLiteral(" OR ")); });
    connect(btAdd, &QAbstractButton::clicked, this, [this] { AddClick(); });
    connect(btDelete, &QAbstractButton::clicked, this, [this] { DeleteClick(); });
    connect(btOk, &QAbstractButton::clicked, this, [this] { OkClick(); });
    connect(btPreview, &QAbstractButton::clicked, this, [this] { PreviewClick(); });
    connect(btDefault, &QAbstractButton::clicked, this, [this] { SetDefaultClick(); });
    connect(btSystem, &QAbstractButton::clicked, this, [this] { SystemSqlClick(); });
    // In a modal run the result ends the dialog. Shown any other way, the result alone would leave
    // the window open, hence the explicit close.
    connect(btExit, &QAbstractButton::clicked, this, [this] {
        setModalResult(ui::mrCancel);
        if (!isShownModal())
            close();
    });
    // These four widgets form the Enter path that eventFilter walks; a widget left out here would
    // keep its own handling of Enter.
    for (QWidget* w : std::initializer_list<QWidget*>{Cbfield, Cbcon, Cbdata, mcon})
        w->installEventFilter(this);
}

TF_fielter::~TF_fielter() = default;

// Fills the field box with display labels and m_fieldNames with the column names in the same
// order. The two lists must stay parallel, as AddClick turns the chosen position into a column
// name. A null or closed query leaves both empty and the index at -1, which makes AddClick do
// nothing.
void TF_fielter::SetDataSet(TVqADOQuery* query)
{
    m_query = query;
    QStringList labels;
    m_fieldNames.clear();
    if (query && query->isActive()) {
        for (int i = 0; i < query->fieldCount(); ++i) {
            labels << query->field(i)->displayLabel();
            m_fieldNames << query->field(i)->fieldName();
        }
    }
    Cbfield->setItems(labels);
    Cbfield->setItemIndex(labels.isEmpty() ? -1 : 0);
}

void TF_fielter::doShow()
{
    Tf_CompBasic::doShow();
    // Without a connected query the captions keep the texts set in the constructor.
    if (m_query && m_query->connection() && m_query->connection()->isConnected())
        Translate(objectName(), *m_query->connection());
}

// Makes Enter move from field to operator to value to the add button, and from the preview memo to
// OK. Returning true consumes the key, so the watched widget does not act on it as well.
bool TF_fielter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The casts are needed because the branches are pointers to different widget classes,
            // and the conditional operator needs one common type.
            QWidget* next = watched == Cbfield ? static_cast<QWidget*>(Cbcon)
                            : watched == Cbcon  ? static_cast<QWidget*>(Cbdata)
                            : watched == Cbdata ? static_cast<QWidget*>(btAdd)
                            : watched == mcon   ? static_cast<QWidget*>(btOk)
                                                : nullptr;
            if (next) {
                next->setFocus();
                return true;
            }
        }
    }
    return Tf_CompBasic::eventFilter(watched, event);
}

// Writes one comparison, quoting the value whatever the field's type. Field qty, operator > and
// value 5 give qty > '5'; the value O'Neil becomes 'O''Neil'. The field name and operator go in as
// they are, so they must come from the two lists.
QString TF_fielter::ConditionLine(const QString& fieldName, const QString& op, const QString& value)
{
    // Takes its text by value because replace changes the string in place.
    auto quoted = [](QString text) { return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\''); };
    QString operand;
    if (op == QLatin1String("in") || op == QLatin1String("not in")) {
        QStringList items;
        // Each comma separates two values, and the spaces around a part are dropped: "a, b" gives
        // ('a','b'). A value that itself contains a comma cannot be written as one item.
        for (const QString& part : value.split(QLatin1Char(',')))
            items << quoted(part.trimmed());
        operand = QLatin1Char('(') + items.join(QLatin1Char(',')) + QLatin1Char(')');
    } else {
        operand = quoted(value);
    }
    return fieldName + QLatin1Char(' ') + op + QLatin1Char(' ') + operand;
}

// The one place where lines are added, always one to each memo, so that DeleteClick can take both
// last lines away as a pair.
void TF_fielter::AddLine(const QString& readable, const QString& expression)
{
    QStringList shown = mcon->lines();
    QStringList exprs = memCon->lines();
    shown << readable;
    exprs << expression;
    mcon->setLines(shown);
    memCon->setLines(exprs);
}

// Adds the comparison chosen in the three entry fields. The label and the column name come from
// the same position, so two fields with equal labels are still told apart.
void TF_fielter::AddClick()
{
    const int index = Cbfield->itemIndex();
    if (index < 0 || index >= m_fieldNames.size())
        return;
    const QString line = ConditionLine(m_fieldNames.at(index), Cbcon->text(), Cbdata->text());
    // a value the field cannot take (a text for a number, a wrong date) is refused here, as the
    // field's own editor refuses it, rather than by the list later
    if (m_query && m_query->isActive()) {
        try {
            m_query->checkFilter(line);
        } catch (const db::FilterError&) {
            // With the field found, the refusal is shown at the value box and nothing is added.
            // Without a field there is nothing to name in the refusal, so the error goes on to the
            // caller.
            if (const db::Field* field = m_query->findField(m_fieldNames.at(index))) {
                ui::InputRefusal::show(Cbdata, *field, Cbdata->text());
                return;
            }
            throw;
        }
    }
    // The readable line has the label and the value as typed, the other one the column name and
    // the quoted value: a field qty labelled Quantity gives "Quantity > 5" beside "qty > '5'".
    AddLine(Cbfield->text() + QLatin1Char(' ') + Cbcon->text() + QLatin1Char(' ') + Cbdata->text(), line);
    // From the preview memo the next Enter leads to OK, which closes the keyboard path after a
    // line is added.
    mcon->setFocus();
}

// Takes away the last line of both memos, whether it is a comparison, a bracket or a connector.
// The cursor's place in the preview has no influence.
void TF_fielter::DeleteClick()
{
    // with both memos empty there is nothing to take away
    QStringList shown = mcon->lines();
    QStringList exprs = memCon->lines();
    if (!shown.isEmpty())
        shown.removeLast();
    if (!exprs.isEmpty())
        exprs.removeLast();
    mcon->setLines(shown);
    memCon->setLines(exprs);
}

// Shared by OK and the preview. An error raised by the query passes through to the caller, so the
// steps after the failing one do not run.
void TF_fielter::Apply()
{
    if (!m_query)
        return;
    // the list's condition line names the filter only once the list has taken it
    m_query->setFilter(memCon->text());
    m_query->setFiltered(true);
    m_query->SetNewFielterText(mcon->text());
}

void TF_fielter::OkClick()
{
    // Comes before the result is set: when the query refuses the condition with an error, the
    // dialog stays open and the lines can be corrected.
    Apply();
    setModalResult(ui::mrOk);
    if (!isShownModal())
        close();
}

// Filters the list while the dialog stays open, so more lines can be added or removed and tried
// again.
void TF_fielter::PreviewClick()
{
    Apply();
}

// Scans the text once from left to right and returns the position of the first match. In "select
// 'where' from t where a=1" the quoted word is skipped as a literal and the result is 22, the
// start of the real clause. An unclosed literal or block comment runs to the end of the text, so
// nothing after it is found.
int TF_fielter::FindClause(const QString& text, const QString& keyword)
{
    // a keyword of the statement itself: a whole word, outside literals, quoted names, comments
    // and brackets (a subquery's where is its own), and for group and order followed by "by"
    const int n = int(text.size());
    auto isWordChar = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); };
    // Counts the open brackets; a keyword counts only at depth 0.
    int depth = 0;
    for (int i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // to the closing quote; a doubled quote stays inside
            for (++i; i < n; ++i) {
                // The scan leaves i on the closing quote, and the outer loop's increment steps
                // past it. In 'it''s' the doubled quote moves i one further and the literal goes
                // on.
                if (text.at(i) == c) {
                    if (i + 1 < n && text.at(i + 1) == c)
                        ++i;
                    else
                        break;
                }
            }
        } else if (c == QLatin1Char('-') && i + 1 < n && text.at(i + 1) == QLatin1Char('-')) {
            while (i < n && text.at(i) != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && text.at(i + 1) == QLatin1Char('*')) {
            const int end = text.indexOf(QLatin1String("*/"), i + 2);
            // end is the position of the asterisk, so end + 1 is the slash, and the outer loop
            // continues right after the comment.
            i = end < 0 ? n : end + 1;
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            // A closing bracket without an opening one must not push the depth below 0, or no
            // later keyword would be seen at depth 0.
            if (depth > 0)
                --depth;
        } else if (isWordChar(c)) {
            // The word is taken whole before it is compared, so names such as whereabouts or
            // order_no do not match a keyword.
            int end = i;
            while (end < n && isWordChar(text.at(end)))
                ++end;
            if (depth == 0 && text.mid(i, end - i).compare(keyword, Qt::CaseInsensitive) == 0) {
                if (keyword.compare(QLatin1String("where"), Qt::CaseInsensitive) == 0)
                    return i;
                // A bare group or order may be a name. It counts as a clause when the next word,
                // after any white space, is "by".
                int next = end;
                while (next < n && text.at(next).isSpace())
                    ++next;
                int after = next;
                while (after < n && isWordChar(text.at(after)))
                    ++after;
                if (text.mid(next, after - next).compare(QLatin1String("by"), Qt::CaseInsensitive) == 0)
                    return i;
            }
            // Puts i on the word's last character, so the loop's increment lands on the first
            // character after it.
            i = end - 1;
        }
    }
    return -1;
}

// Cuts the command text into head, where part and tail, adds the condition to the where part and
// joins them again. With "select * from t where a=1 order by b" and the condition c='2', the where
// part becomes "where (a=1) and (c='2')" and the tail "order by b" follows it. An empty condition
// leaves the clauses as they were, apart from added spaces.
QString TF_fielter::ComposeDefaultSql(const QString& commandText, const QString& condition)
{
    QString t = commandText;
    QString tail;
    const int g = FindClause(t, QStringLiteral("group"));
    const int o = FindClause(t, QStringLiteral("order"));
    // Group is preferred because order by comes after group by in a statement, so a cut at group
    // takes both into the tail. A match at position 0 is not treated as a tail, since no statement
    // would be left in front of it.
    const int tailAt = g >= 1 ? g : o >= 1 ? o : -1;
    if (tailAt >= 0) {
        tail = t.mid(tailAt);
        t = t.left(tailAt);
    }
    // Searched after the tail is cut off, so that the where part ends before group or order.
    const int w = FindClause(t, QStringLiteral("where"));
    QString head = t;
    QString where;
    if (w >= 0) {
        where = t.mid(w);
        head = t.left(w);
    }
    // each condition in brackets: an OR of one cannot widen the other
    const QString added = condition.trimmed();
    if (!where.isEmpty() && !added.isEmpty()) {
        // 5 is the length of "where". The statement's own spelling of the word is kept, and the
        // rest is trimmed before it goes into its brackets.
        const QString own = where.mid(5).trimmed();
        where = where.left(5) + QStringLiteral(" (") + own + QStringLiteral(") and (") + added + QLatin1Char(')');
    } else if (where.isEmpty() && !added.isEmpty()) {
        where = QStringLiteral("Where (") + added + QLatin1Char(')');
    }
    // The added spaces keep the parts from running together; where a part already ended in a
    // space, a second one does no harm in SQL.
    return head + QLatin1Char(' ') + where + QLatin1Char(' ') + tail;
}

// The English text is plain ASCII, but the Chinese literal is UTF-8 and would be garbled by the
// Latin-1 conversion.
QString TF_fielter::Message(const char* english, const char* traditional)
{
    return ProgramMessage(objectName(), QString::fromLatin1(english), QString::fromUtf8(traditional));
}

// Tries the condition in both places where it will be used and shows the error of the first that
// refuses it. The filter is put back on success and on refusal, so the test does not leave the
// condition applied to the list. It uses m_query without a check; SetDefaultClick makes sure that
// there is one.
bool TF_fielter::Accepted(const QString& statement)
{
    // what the preview takes: the condition as the list's own filter (put back as it was)
    const QString oldFilter = m_query->filter();
    const bool oldFiltered = m_query->isFiltered();
    try {
        m_query->setFilter(memCon->text());
        m_query->setFiltered(true);
    } catch (const db::Error& error) {
        // A second error while putting the old filter back is swallowed, so that the user sees the
        // first one, which explains the refusal.
        try {
            m_query->setFilter(oldFilter);
            m_query->setFiltered(oldFiltered);
        } catch (const db::Error&) {
        }
        ui::Prompts::warning(Message("The condition is not stored:", "條件有誤,沒有保存為默認值:") + QLatin1Char('\n')
                             + ShownErrorText(error));
        return false;
    }
    m_query->setFilter(oldFilter);
    m_query->setFiltered(oldFiltered);
    // and what the server takes at the next open
    try {
        db::checkStatement(*m_query->connection(), statement);
    } catch (const db::Error& error) {
        ui::Prompts::warning(Message("The condition is not stored:", "條件有誤,沒有保存為默認值:") + QLatin1Char('\n')
                             + ShownErrorText(error));
        return false;
    }
    return true;
}

// Stores the composed statement for one user and one list. It needs the query, its user and its
// SqlId, since the last two are the key of the row in SysDefSql.
void TF_fielter::SetDefaultClick()
{
    if (!m_query || m_query->CurUser().trimmed().isEmpty() || m_query->SqlId().isEmpty()) {
        ui::Prompts::showMessage(
            QStringLiteral("do can not set default sql ,please set dataset.CurUser and dataset.SqlId Property"));
        return;
    }
    // Composed from the query's command text, not from its client filter, so the condition becomes
    // part of the statement itself.
    const QString statement = ComposeDefaultSql(m_query->CommandText(), memCon->text());
    // Nothing is written to SysDefSql before both checks pass; after a refusal the dialog stays
    // open.
    if (!Accepted(statement))
        return;
    db::Connection* connection = m_query->connection();
    db::Query Q_Sysdefsql(connection);
    Q_Sysdefsql.setLockType(db::LockType::BatchOptimistic);
    Q_Sysdefsql.setSql(QStringLiteral("select * from SysDefSql where usercode=:usercode and sqlid=:sqlid"));
    Q_Sysdefsql.paramByName(QStringLiteral("usercode")).setValue(m_query->CurUser().trimmed());
    Q_Sysdefsql.paramByName(QStringLiteral("sqlid")).setValue(m_query->SqlId());
    Q_Sysdefsql.open();
    // Edits the row found for this user and SqlId or inserts a new one, so saving again replaces
    // the earlier default. The user code is trimmed both for the search and for the stored value;
    // otherwise the next search could miss the row.
    if (Q_Sysdefsql.isEmpty())
        Q_Sysdefsql.insert();
    else
        Q_Sysdefsql.edit();
    Q_Sysdefsql.fieldByName(QStringLiteral("usercode"))->setAsString(m_query->CurUser().trimmed());
    Q_Sysdefsql.fieldByName(QStringLiteral("sqlid"))->setAsString(m_query->SqlId());
    // defsql takes the complete statement, deffielter the readable lines from the preview memo.
    Q_Sysdefsql.fieldByName(QStringLiteral("defsql"))->setAsString(statement);
    Q_Sysdefsql.fieldByName(QStringLiteral("deffielter"))->setAsString(mcon->text());
    Q_Sysdefsql.post();
    Q_Sysdefsql.updateBatch();
    setModalResult(ui::mrOk);
    if (!isShownModal())
        close();
}

// Replaces the query's statement by the one kept in table Sql under its SqlId, after the user has
// agreed to the slower run. Any other answer leaves the query untouched and open.
void TF_fielter::SystemSqlClick()
{
    if (!m_query)
        return;
    if (ui::Prompts::ask(ui::Prompts::Kind::Warning,
                         QStringLiteral("請注意,運行此命令將會降低系統運行速度.是否繼續?(建議自定義默認設定)......"),
                         ui::Prompts::Buttons::YesNo) != ui::mrYes)
        return;
    m_query->close();
    db::Connection* connection = m_query->connection();
    QString sql;
    try {
        db::Query Q_Syssql(connection);
        Q_Syssql.setSql(QStringLiteral("select * from Sql where id=:id"));
        // SqlId is text and id is compared as a number; toInt gives 0 for a text that is not a
        // number.
        Q_Syssql.paramByName(QStringLiteral("id")).setValue(m_query->SqlId().toInt());
        // Runs inside attempt because the error is swallowed below: a failed statement must not
        // leave a surrounding transaction aborted.
        connection->attempt([&] { Q_Syssql.open(); });
        if (!Q_Syssql.isEmpty())
            sql = Q_Syssql.fieldByName(QStringLiteral("sql"))->asString();
    } catch (const db::Error&) {
        return;
    }
    if (const int prim = sql.toLower().indexOf(QLatin1String("prim")); prim >= 0)
        sql = sql.left(prim);
    if (const int into = sql.toLower().indexOf(QLatin1String("into")); into >= 0)
        sql = sql.left(into);
    m_query->SetCommandText(sql);
    m_query->SetIsNotDef(true);
    m_query->SetFielterText(QStringLiteral("全部"));
    m_query->SetNewFielterText(QStringLiteral("全部"));
    try {
        connection->attempt([&] { m_query->open(); });
    } catch (const db::Error&) {
        // the list stays closed
    }
}

// The query is handed over before showModal, so the field list is filled and doShow finds a
// connection to translate with. The dialog keeps a bare pointer to the query but is destroyed on
// return, so the query has to live just as long as this call.
void ShowFilterBuilder(TVqADOQuery& query, QWidget* owner)
{
    std::unique_ptr<TF_fielter> dialog(createForm<TF_fielter>(owner));
    dialog->SetFontName(query.FontName());
    dialog->SetDataSet(&query);
    dialog->showModal();
}
