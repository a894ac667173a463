/*
 * Runs a stored procedure with the values of a parameter panel and shows the result in the browse
 * grid. OpenProcForm comes first: it reads the definition rows, names the procedure, chooses
 * between the two result modes and fills the panel. ebexecClick then copies the panel's values
 * into sp and either selects from the procedure through a new query that takes the place of Q_m,
 * or executes sp and reopens Q_m. Failures of the opening and closing statements are only logged,
 * while a failed run is shown to the user and marks the grid as stale.
 */
#include "tf_sp.h"

#include "serverrefusal.h"

#include "fixedtexts.h"

#include "layoutfile.h"

#include "tf_insert.h"
#include "wordcaptions.h"

#include "tpanelstore.h"

#include "tvqadoquery.h"
#include "tvqadostoredproc.h"
#include "tvqdbgrid.h"

#include "formdispatcher.h"
#include "language.h"
#include "repository.h"
#include "shelllog.h"
#include "sysdatamodule.h"
#include "sysfiles.h"
#include "tpic.h"

#include "connection.h"
#include "error.h"
#include "field.h"
#include "parameters.h"
#include "prompts.h"
#include "tableinfo.h"
#include "tapplication.h"
#include "tdatasource.h"
#include "tlabel.h"
#include "tpanel.h"
#include "ttoolbutton.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSplitter>
#include <QVBoxLayout>

TF_sp::TF_sp(QWidget* owner)
    : TF_browbasic(owner)
{
    setObjectName(QStringLiteral("F_sp"));
    setFormStyle(fsMDIChild);
    setKeyPreview(true);
    tbprint->setCaption(QStringLiteral("列印"));
    tbprint->setHint(FixedText(QStringLiteral("fnavigator"), QStringLiteral("Print hint"), QStringLiteral("列    印")));
    Q_m->SetTableName(QStringLiteral("Q_m"));

    db::Connection* connection = Q_m->connection();
    sp = new TVqAdoStoredProc(this, connection);
    sp->setObjectName(QStringLiteral("sp"));
    DataSource1 = new TDataSource(this, sp);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));

    panelStore = new TpanelStore(client());
    panelStore->setObjectName(QStringLiteral("panelStore"));
    panelStore->setFixedHeight(37);
    panelStore->setFrameShape(QFrame::NoFrame);
    panelStore->SetProcName(sp);
    panelStore->SetCol(3);
    panelStore->Setconnect(connection);
    panelStore->SetShowDsign(true);

    LbState = new TLabel(client());
    LbState->setObjectName(QStringLiteral("LbState"));
    LbState->setFontColor(ui::clRed);
    LbState->hide();

    // The cast relies on the base class having given client() a QVBoxLayout. The indexes 0, 1 and
    // 2 put the panel, the gap and the label above whatever the base has already laid out.
    auto* layout = static_cast<QVBoxLayout*>(client()->layout());
    layout->insertWidget(0, panelStore);
    layout->insertSpacing(1, 2); // the splitter line below the panel
    layout->insertWidget(2, LbState);

    connect(ebexec, &QAbstractButton::clicked, this, [this] { ebexecClick(); });
}

TF_sp::~TF_sp()
{
    // Q_m still exists while this body runs, so its connection can be used. If OpenProcForm never
    // ran, m_freeSql is empty and runLogged returns at once.
    runLogged(QStringLiteral("freeSql"), m_freeSql);
}

void TF_sp::Register()
{
    RegisterFormWindowClass(QStringLiteral("TF_sp"),
                            FormWindowClass{[](const FormRequest&) -> TForm* { return createForm<TF_sp>(); },
                                            [](TForm* form, const FormRequest& request) {
                                                static_cast<TF_sp*>(form)->OpenProcForm(request.formName, request.caption);
                                            }});
}

// Called from catch blocks and, through runLogged, from the destructor, so a failing insert must
// not throw a std::exception on to the caller; it ends as a second line in the shell log.
void TF_sp::logError(const QString& text)
{
    qCWarning(lcShell) << objectName() << text;
    // a trace the administrator finds in the error log
    try {
        db::Query row(Q_m->connection());
        row.setSql(QStringLiteral("insert into SysError (Error_FormName, ErrorMsg, operator) values (:form, :msg, :op)"));
        row.paramByName(QStringLiteral("form")).setValue(objectName());
        row.paramByName(QStringLiteral("msg")).setValue(text);
        row.paramByName(QStringLiteral("op")).setValue(UserCode());
        Q_m->connection()->attempt([&row] { row.execSql(); });
    } catch (const std::exception& error) {
        qCWarning(lcShell) << "cannot log the error:" << error.what();
    }
}

// A blank statement is skipped. A std::exception becomes a log entry prefixed with the role, such
// as "freeSql: ..." followed by the message, so a bad statement neither stops the window from
// opening nor escapes from the destructor.
void TF_sp::runLogged(const QString& what, const QString& sql)
{
    if (sql.trimmed().isEmpty())
        return;
    try {
        if (db::Connection* connection = Q_m->connection())
            connection->attempt([&sql] { ExecSysSql(sql); });
    } catch (const std::exception& error) {
        logError(what + QStringLiteral(": ") + QString::fromUtf8(error.what()));
    }
}

void TF_sp::OpenProcForm(const QString& formName, const QString& caption)
{
    ReadCountPrefix();
    db::Query* definition = FormDefQuery();
    setUserCode(CurrentUserCode());
    setFormNameValue(formName);
    setObjectName(formName);
    setCaption(caption);
    if (definition) {
        m_freeSql = GetControlSql(*definition, QStringLiteral("freeSql"));
        // The closing statement also runs on opening, before Createsql, so that whatever it clears
        // is gone before Createsql runs.
        runLogged(QStringLiteral("freeSql"), m_freeSql);
        runLogged(QStringLiteral("Createsql"), GetControlSql(*definition, QStringLiteral("Createsql")));
    }
    sp->SetFontName(formName);
    Q_m->SetFontName(formName);
    Q_m->SetUserName(UserCode());

    QMap<QString, QString> lookups;
    QString procedure;
    QString resultSql;
    if (definition) {
        // Rows count when their control is q_sppar, whatever its case or surrounding blanks. If
        // two rows carry the same conid, the later one's sql stays, because QMap::insert replaces
        // the value.
        for (definition->first(); !definition->eof(); definition->next()) {
            const db::Field* control = definition->findField(QStringLiteral("control"));
            if (!control || control->asString().trimmed().toLower() != QLatin1String("q_sppar"))
                continue;
            const db::Field* conid = definition->findField(QStringLiteral("conid"));
            const db::Field* sql = definition->findField(QStringLiteral("sql"));
            if (conid && sql && !conid->asString().trimmed().isEmpty())
                lookups.insert(conid->asString().trimmed(), sql->asString());
        }
        procedure = GetControlConid(*definition, QStringLiteral("q_sp")).trimmed();
        resultSql = GetControlSql(*definition, QStringLiteral("q_m"));
    }
    if (!lookups.isEmpty())
        panelStore->SetLookupList(lookups);
    sp->setProcedureName(procedure);

    // Without a definition both texts are empty, so the window is in procedure-rows mode with an
    // empty procedure name.
    m_procedureRows = resultSql.trimmed().isEmpty();
    // the captions of the procedure's own columns are kept apart from those of a result query
    if (m_procedureRows)
        Q_m->SetTableName(QStringLiteral("Q_sp"));
    if (!m_procedureRows) {
        if (definition)
            BindUserSqlId(*definition, *Q_m, QStringLiteral("q_m"));
        ReopenWithCommand(*Q_m, resultSql);
    }

    // the layout file lives where the record panels keep theirs (the user's data folder when the
    // installation is read-only)
    const QString readFrom = LayoutFile::readPathFor(formName);
    // Three sources are tried in order: the layout file, LoadLayout, and finally Activate. A
    // source that returns false passes on to the next, but an exception leaves the whole chain and
    // is logged.
    bool loaded = false;
    try {
        if (QFileInfo::exists(readFrom))
            loaded = panelStore->LoadLayoutFile(readFrom);
        if (!loaded)
            loaded = panelStore->LoadLayout(false);
        if (!loaded)
            panelStore->Activate(true);
    } catch (const std::exception& error) {
        // an unknown procedure: the window stays, without parameters
        logError(QString::fromUtf8(error.what()));
    }
    panelStore->Setfilename(LayoutFile::pathFor(formName));

    if (definition) {
        // The roles are applied in this order, so when two of them name the same parameter the
        // later text wins.
        for (const char* role : {"q_mafterinsert", "q_mnewrecord", "q_mafterinsert1", "q_mafterinsert2"})
            ApplyDefaultText(GetControlSql(*definition, QString::fromLatin1(role)));
    }
    // The defaults were written to the parameters of sp, not to the panel. They have to be shown
    // before the first run, because ebexecClick copies the panel's values back into those
    // parameters.
    panelStore->ShowParamValues();
    ApplyColumnVisibility();
}

// Splits the text after the first "select" into name=value items and writes each to a parameter of
// sp. For example, "Select Qty=5;Kind=ab" gives the items "qty=5" and "kind=ab" and stores "5" and
// "AB". A text that is blank or has no "select" changes nothing.
void TF_sp::ApplyDefaultText(const QString& source)
{
    QString text = source;
    if (text.trimmed().isEmpty())
        return;
    // The loop below takes an item only when it finds the semicolon that ends it, so without this
    // the last item would be dropped.
    if (!text.endsWith(QLatin1Char(';')))
        text += QLatin1Char(';');
    text = text.toLower();
    const int select = text.indexOf(QLatin1String("select"));
    if (select < 0)
        return;
    // Six is the length of "select": in " select a=1;" the word starts at 1, and the text from
    // position 7 on is " a=1;".
    text = text.mid(select + 6);
    try {
        // Asking for the list once here turns a failure into one log entry. The same call in the
        // loop stands outside the inner try, so its exception would leave the method.
        sp->parameters();
    } catch (const std::exception& error) {
        logError(QString::fromUtf8(error.what()));
        return;
    }
    int start = 0;
    for (int end = text.indexOf(QLatin1Char(';')); end >= 0; start = end + 1, end = text.indexOf(QLatin1Char(';'), start)) {
        const QString item = text.mid(start, end - start);
        // Only the first equals sign divides the item, so a quoted query may hold more of them: in
        // a="select b from t where c=1" the name is a and the rest is the value. An item without
        // one is all name and sets an empty text.
        const int equals = item.indexOf(QLatin1Char('='));
        if (item.trimmed().isEmpty())
            continue;
        const QString name = (equals < 0 ? item : item.left(equals)).trimmed();
        QString value = equals < 0 ? QString() : item.mid(equals + 1);
        db::Parameters& list = sp->parameters();
        db::Parameter* p = list.find(name);
        // The name is lower case by now, so it is tried as it stands, then in upper case, then
        // with a leading @: "qty" looks for qty, QTY and @qty.
        if (!p)
            p = list.find(name.toUpper());
        if (!p && !name.startsWith(QLatin1Char('@')))
            p = list.find(QLatin1Char('@') + name);
        // The return value cannot be given a default and is reported like an unknown name. The
        // remaining items are still applied.
        if (!p || p->direction() == db::ParameterDirection::ReturnValue) {
            ui::Prompts::showMessage(QStringLiteral("字段名稱:") + name + QStringLiteral("錯誤......"));
            continue;
        }
        try {
            // A double quote marks the value as a query whose first field in the first row is the
            // default. With quotes at 0 and 3 the length is 3 - 0 - 1 = 2 characters; without a
            // closing quote, -1 takes the rest. Since value is cleared first, a query without rows
            // gives an empty text.
            const int open = value.indexOf(QLatin1Char('"'));
            if (open >= 0) {
                const int close = value.indexOf(QLatin1Char('"'), open + 1);
                const QString sql = value.mid(open + 1, close < 0 ? -1 : close - open - 1);
                db::Query query(Q_m->connection());
                query.setSql(sql);
                value.clear();
                Q_m->connection()->attempt([&] {
                    if (query.openOrExecute() && !query.isEmpty() && query.fieldCount() > 0)
                        value = query.field(0)->asString();
                });
            }
            p->setText(value.trimmed().toUpper());
        } catch (const std::exception& error) {
            ui::Prompts::showMessage(QStringLiteral("字段名稱:") + name + QStringLiteral("錯誤......") + QLatin1Char('\n')
                                     + ShownErrorText(error, objectName()));
        }
    }
}

// Builds the select that calls the function and appends the placeholder names to names in argument
// order. The number in a placeholder is the parameter's index, so it can have gaps: return value,
// input, output, input gives zqarg1 and zqarg3. Throws db::Error when the catalog has no such
// function.
QString TF_sp::callStatement(QStringList* names) const
{
    // the function as the catalog names it, so the call cannot be made into other SQL
    db::Query find(Q_m->connection());
    QString name = sp->procedureName().trimmed();
    // Reduces the name to what the catalog holds: "dbo.rep;1" becomes rep with an empty schema,
    // which the query below resolves by visibility on the search path, while "sales.rep" is looked
    // up in sales only.
    const int semicolon = name.indexOf(QLatin1Char(';'));
    if (semicolon >= 0)
        name = name.left(semicolon);
    QString schema;
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0) {
        schema = name.left(dot);
        name = name.mid(dot + 1);
        if (schema.compare(QLatin1String("dbo"), Qt::CaseInsensitive) == 0)
            schema.clear();
    }
    // Among overloads the one with the most arguments is taken, and the lowest oid decides a tie.
    // The prokind test leaves out procedures, aggregates and window functions.
    find.setSql(QStringLiteral(
        "select n.nspname, p.proname from pg_catalog.pg_proc p join pg_catalog.pg_namespace n on n.oid = p.pronamespace "
        "where lower(p.proname) = lower(:name) and p.prokind = 'f' "
        "and ((:schema = '' and pg_catalog.pg_function_is_visible(p.oid)) or lower(n.nspname) = lower(:schema)) "
        "order by p.pronargs desc, p.oid limit 1"));
    find.paramByName(QStringLiteral("name")).setValue(name);
    find.paramByName(QStringLiteral("schema")).setValue(schema);
    find.open();
    if (find.isEmpty())
        throw db::Error(QStringLiteral("Procedure '%1' does not exist").arg(sp->procedureName()), QStringLiteral("42883"));
    const QString qualified = db::quoteIdentifier(find.field(0)->asString()) + QLatin1Char('.')
        + db::quoteIdentifier(find.field(1)->asString());
    QStringList args;
    const db::Parameters& list = sp->parameters();
    // Index 0 and the output parameters are passed over exactly as in the binding loop of
    // ebexecClick. If the two loops skipped different entries, values would reach the wrong
    // arguments.
    for (int i = 1; i < list.count(); ++i) {
        const db::Parameter& p = list.at(i);
        if (p.direction() == db::ParameterDirection::Output || p.direction() == db::ParameterDirection::ReturnValue)
            continue;
        const QString placeholder = QStringLiteral("zqarg%1").arg(i);
        names->append(placeholder);
        args << QLatin1Char(':') + placeholder;
    }
    return QStringLiteral("select * from ") + qualified + QLatin1Char('(') + args.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// Copies the settings and handlers of the current Q_m, so that the replacement filters and reports
// like it. afterClose is left out because ebexecClick moves it over at the swap.
TVqADOQuery* TF_sp::newResultQuery()
{
    auto* query = new TVqADOQuery(this, Q_m->connection());
    query->setObjectName(QStringLiteral("Q_m"));
    query->setName(QStringLiteral("Q_m"));
    query->setCursorType(db::CursorType::Static);
    query->SetFontName(Q_m->FontName());
    query->SetTableName(Q_m->TableName());
    query->SetUserName(Q_m->UserName());
    query->SetDateTimeMaster(Q_m->DateTimeMaster());
    query->SetdateMaster(Q_m->dateMaster());
    query->SettimeMaster(Q_m->timeMaster());
    query->afterOpen = Q_m->afterOpen;
    query->onFilterRecord = Q_m->onFilterRecord;
    return query;
}

// The caption is looked up only when the result becomes stale, and falls back to the word
// NotRefreshed if no text is found.
void TF_sp::markStale(bool stale)
{
    m_stale = stale;
    if (stale) {
        QString text = GetFieldCaption(QStringLiteral("fsingbrowser"), QStringLiteral("NotRefreshed"));
        if (text.isEmpty())
            text = QStringLiteral("NotRefreshed");
        LbState->setCaption(text);
    }
    LbState->setVisible(stale);
}

// Without a connection it returns before anything has changed. Copying the panel's values is
// inside the try as well, so a value that cannot be copied is handled like a failed run.
bool TF_sp::ebexecClick()
{
    ui::CursorGuard wait;
    db::Connection* connection = Q_m->connection();
    if (!connection)
        return false;
    try {
        panelStore->CopyValuesToParams();
        if (m_procedureRows) {
            // the new result replaces the grid's only once it has been read
            QStringList names;
            const QString call = callStatement(&names);
            // The pointer owns the new query until release(). If opening it throws, the query is
            // destroyed and Q_m and ds_m still refer to the old one.
            std::unique_ptr<TVqADOQuery> next(newResultQuery());
            next->SetCommandText(call);
            const db::Parameters& list = sp->parameters();
            int n = 0;
            for (int i = 1; i < list.count() && n < names.size(); ++i) {
                const db::Parameter& p = list.at(i);
                if (p.direction() == db::ParameterDirection::Output || p.direction() == db::ParameterDirection::ReturnValue)
                    continue;
                // n counts placeholders while i counts parameters: for return value, input,
                // output, input, i = 1 takes name 0, i = 2 is skipped and i = 3 takes name 1.
                db::Parameter& bound = next->paramByName(names.at(n++));
                bound.setDataType(p.dataType());
                bound.setValue(p.value());
            }
            connection->attempt([&next] { next->open(); });
            TVqADOQuery* old = Q_m;
            auto closed = old->afterClose;
            // The handler is detached so that closing the old query during its deletion does not
            // run it, and is then handed to the new one. ds_m is switched before the delete, so it
            // is not left pointing at a destroyed data set.
            old->afterClose = nullptr;
            Q_m = next.release();
            Q_m->afterClose = closed;
            ds_m->setDataSet(Q_m);
            delete old;
            // While next was opening, Q_m still named the old query, so this step has to wait
            // until the swap is done.
            Q_mAfterOpen();
        } else {
            sp->close();
            // The procedure must finish before Q_m is reopened, since Q_m reads what it has
            // prepared.
            connection->attempt([this] { sp->execProc(); });
            Q_m->disableControls();
            try {
                Q_m->close();
                Q_m->open();
            } catch (...) {
                // The controls are enabled again on the failing path too, or the grid would stay
                // frozen; the rethrow leaves the message and the stale mark to the outer catch.
                Q_m->enableControls();
                throw;
            }
            Q_m->enableControls();
        }
    } catch (const std::exception& error) {
        markStale(true);
        ui::Prompts::showMessage(ShownErrorText(error, objectName()));
        return false;
    }
    markStale(false);
    ApplyColumnVisibility();
    return true;
}

void TF_sp::tbprintClick()
{
    TF_browbasic::tbprintClick();
}

void TF_sp::doShow()
{
    TF_browbasic::doShow();
    Translate(QStringLiteral("fsingbrowser"));
    ApplyWordCaptions(QStringLiteral("fsingbrowser"),
                      {{Tbrefresh, QStringLiteral("Refresh")}, {ebexec, QStringLiteral("Make table")},
                       {tbprint, QStringLiteral("Print")}, {tbexit, QStringLiteral("Exit")}});
    // The constructor switched the design option on; only the setting N takes it away here.
    if (RegReadStr(core::RegistryRoot::CurrentConfig, kLanguageKey, QStringLiteral("cbuser")).trimmed() == QLatin1String("N"))
        panelStore->SetShowDsign(false);
    MaximiseInFrontOnceShown();
}

bool TF_sp::closeQuery()
{
    if (!TF_browbasic::closeQuery())
        return false;
    // The question appears only in design mode. Answering no closes without saving, while a failed
    // save keeps the window open.
    if (panelStore->IsDesigning()
        && ui::Prompts::ask(ui::Prompts::Kind::Information, QStringLiteral("窗體已經修改,是否保存?"), ui::Prompts::Buttons::YesNo)
               == ui::mrYes) {
        try {
            panelStore->SaveLayout();
        } catch (const std::exception& error) {
            // the layout stays in design mode on screen; the window stays open
            ui::Prompts::showMessage(QString::fromUtf8(error.what()));
            return false;
        }
    }
    return true;
}

void TF_sp::doKeyDown(int& key, Qt::KeyboardModifiers modifiers)
{
    // The mask drops other modifiers such as the keypad flag, so they do not stop Escape from
    // closing the window. Setting key to 0 marks the key as used.
    const Qt::KeyboardModifiers mods = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (mods == Qt::NoModifier && key == Qt::Key_Escape) {
        key = 0;
        close();
        return;
    }
    TF_browbasic::doKeyDown(key, modifiers);
}
