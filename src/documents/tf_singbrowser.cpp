/*
 * Shows a form's list and, when the form has a q_d statement, the lines linked to the current row
 * in a second grid. Init sets names and captions, takes both statements from the definition rows
 * and opens Q_m; only then does it arrange for the lines. They can be opened by several triggers
 * (the end of the fetch, a reopened list, a timer after the user's move), and m_detailPending lets
 * just the first one through to Q_d. ReadInitAhead announces Init's repository reads beforehand,
 * under the same names from setNames.
 */
#include "tf_singbrowser.h"

#include "livelist.h"

#include "fixedtexts.h"

#include "conditionpanel.h"
#include "detailfollow.h"
#include "tf_insert.h"
#include "wordcaptions.h"

#include "tvqadoquery.h"
#include "tvqdbgrid.h"

#include "formdispatcher.h"
#include "preparewindow.h"
#include "repository.h"
#include "shelllog.h"
#include "tpic.h"

#include "tdatasource.h"
#include "tlabel.h"
#include "shortcut.h"
#include "tmenuitem.h"
#include "tpanel.h"
#include "tpopupmenu.h"
#include "ttoolbutton.h"

#include "readpipeline.h"
#include "translateform.h"

#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

Tf_singbrowser::Tf_singbrowser(QWidget* owner)
    : TF_browbasic(owner)
{
    setObjectName(QStringLiteral("f_singbrowser"));
    setFormStyle(fsMDIChild);
    setKeyPreview(true);
    ebexec->setVisible(false);
    tbprint->setHint(FixedText(QStringLiteral("fnavigator"), QStringLiteral("Print hint"), QStringLiteral("列    印")));
    Q_m->SetTableName(QStringLiteral("Q_m"));

    m_condition = NewConditionPanel(client());
    Panel1 = m_condition.Panel1;
    LbDefCon = m_condition.LbDefCon;
    Label2 = m_condition.Label2;
    LbFilter = m_condition.LbFilter;
    LbFilter->setCaption(QStringLiteral("全部"));

    Q_d = new TVqADOQuery(this, Q_m->connection());
    Q_d->setObjectName(QStringLiteral("Q_d"));
    Q_d->setName(QStringLiteral("Q_d"));
    Q_d->setCursorType(db::CursorType::Static);
    Q_d->setDataSource(ds_m);
    // The same delay drives m_detailTimer in Init, so the first opening of the lines reacts to a
    // move at the pace of the later ones.
    Q_d->setFollowDelay(kDetailFollowDelay);
    ds_d = new TDataSource(this, Q_d);
    ds_d->setObjectName(QStringLiteral("ds_d"));
    Dbgd = new TVqdbgrid(Panel2);
    Dbgd->setObjectName(QStringLiteral("Dbgd"));
    Dbgd->setReadOnly(true);
    Dbgd->setSelectionBehavior(QAbstractItemView::SelectRows);
    Dbgd->setDataSource(ds_d);
    // Hidden until openDetail succeeds; a splitter gives no room to a hidden widget, so a form
    // without lines shows the list at full height.
    Dbgd->hide();

    // the list over its detail lines
    auto* gridLayout = static_cast<QVBoxLayout*>(Panel2->layout());
    // The list grid leaves the layout before the splitter adopts it, and the splitter then takes
    // its place. The cast needs Panel2 to keep a vertical box layout.
    gridLayout->removeWidget(Dbgm);
    auto* splitter = new QSplitter(Qt::Vertical, Panel2);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    splitter->addWidget(Dbgm);
    splitter->addWidget(Dbgd);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    gridLayout->addWidget(splitter);

    auto* layout = static_cast<QVBoxLayout*>(client()->layout());
    layout->insertWidget(0, Panel1);

    // the popup's print item runs the window's own print
    if (PrintItem) {
        PrintItem->setAction(nullptr);
        PrintItem->setEnabled(true); // not the shared action's state any more
        PrintItem->setObjectName(QStringLiteral("N5"));
        PrintItem->setCaption(QStringLiteral("列           印"));
        PrintItem->setShortCut(ui::ShortCut::Ctrl | 'P');
        PrintItem->setOnClick([this](TMenuItem*) { tbprintClick(); });
    }
}

Tf_singbrowser::~Tf_singbrowser()
{
    // Q_m comes from the base class and its callbacks capture this window, so they are removed
    // before the window's own parts go. With the flag down, openDetail returns at once if it is
    // still reached.
    m_detailPending = false;
    Q_m->onFetchComplete = nullptr;
    Q_m->afterScroll = nullptr;
    // The grid goes first, so that it is no longer attached to ds_d when Q_d closes.
    delete Dbgd;
    Q_d->close();
}

void Tf_singbrowser::Register()
{
    // Hands the dispatcher three functions: create, initialise and read ahead. The casts in the
    // last two hold only for a form made by the first.
    RegisterFormWindowClass(QStringLiteral("Tf_singbrowser"),
                            FormWindowClass{[](const FormRequest&) -> TForm* { return createForm<Tf_singbrowser>(); },
                                            [](TForm* form, const FormRequest& request) {
                                                static_cast<Tf_singbrowser*>(form)->Init(request.formName, request.caption);
                                            },
                                            [](TForm* form, const FormRequest& request, db::ReadAhead& ahead) {
                                                static_cast<Tf_singbrowser*>(form)->ReadInitAhead(request.formName, ahead);
                                            }});
}

// Called by ReadInitAhead and again by Init, so it must stay repeatable. For a form "abc" the
// window and the list's captions go by "dabc", and Init names the captions of the lines "ddabc".
void Tf_singbrowser::setNames(const QString& formName)
{
    setFormNameValue(formName);
    setObjectName(QLatin1Char('d') + formName);
    Q_m->SetFontName(objectName());
    setUserCode(CurrentUserCode());
    Q_m->SetUserName(UserCode());
}

void Tf_singbrowser::ReadInitAhead(const QString& formName, db::ReadAhead& ahead)
{
    // Reads announced on another connection would not serve Q_m. Leaving before setNames does no
    // harm, as Init sets the names itself.
    if (&ahead.connection() != Q_m->connection())
        return;
    // The names come first: the column visibility and Q_m's own read-ahead are given no form name
    // and can rely only on what is set here.
    setNames(formName);
    m_condition.ReadTextsAhead(ahead);
    ReadCountPrefixAhead(ahead);
    ReadTranslateFormAhead(ahead, QStringLiteral("fsingbrowser"));
    ReadWordCaptionsAhead(ahead, QStringLiteral("fsingbrowser"));
    ReadColumnVisibilityAhead(ahead);
    Q_m->ReadOpenAhead(ahead);
}

void Tf_singbrowser::translateWindow()
{
    Translate(QStringLiteral("fsingbrowser"));
    ApplyWordCaptions(QStringLiteral("fsingbrowser"),
                      {{Tbrefresh, QStringLiteral("Refresh")}, {tbprint, QStringLiteral("Print")},
                       {tbexit, QStringLiteral("Exit")}, {Label2, QStringLiteral("Filter:")}});
    m_translated = true;
}

void Tf_singbrowser::Init(const QString& formName, const QString& caption)
{
    // Held until Init returns, by whichever path. The repaint draws the window now, since the
    // event loop gets no turn of its own during the reads.
    PrepareWindowGuard wait;
    repaint();
    m_condition.ReadTexts();
    ReadCountPrefix();

    setNames(formName);
    setCaption(caption);
    // before the list's open: a statement after it would wait for the list's last row
    translateWindow();

    db::Query* definition = FormDefQuery();
    QString listSql;
    QString detailSql;
    // Without a definition both statements stay empty, so the window appears with neither list nor
    // lines opened.
    if (definition) {
        BindUserSqlId(*definition, *Q_m, QStringLiteral("q_m"));
        Q_m->SetCurUser(UserCode().trimmed());
        listSql = GetControlSql(*definition, QStringLiteral("q_m"));
        detailSql = GetControlSql(*definition, QStringLiteral("q_d"));
    }
    Q_m->SetLinkSql(detailSql);
    Q_m->SetBeWhere(listSql);
    ApplyLiveList(*Q_m, *Dbgm, definition, false, [this] { TbrefreshClick(); });

    // Reading and applying are split around the open: the read must not wait behind the list's
    // rows, and the result is applied after the open, even when that failed or was skipped.
    const QList<QPair<QString, bool>> columns = ReadColumnVisibility();
    Q_m->close();
    // Taken from BeWhere rather than listSql, so that any change made to it since SetBeWhere
    // reaches the command.
    Q_m->SetCommandText(Q_m->BeWhere());
    if (!listSql.trimmed().isEmpty()) {
        try {
            Q_m->open();
        } catch (const std::exception& error) {
            // the list stays closed and empty; the trace is in the log
            Q_m->close();
            qCWarning(lcShell) << "browser" << formName << "cannot open its list:" << error.what();
        }
    }
    ApplyColumnVisibility(columns);

    if (!detailSql.trimmed().isEmpty() && Q_m->isActive()) {
        // the linked lines keep their captions under "d" + the window name
        Q_d->SetFontName(QLatin1Char('d') + objectName());
        Q_d->SetTableName(QStringLiteral("Q_d"));
        // the user's computed columns and default statement of the lines, as of the list
        Q_d->SetBeWhere(detailSql);
        // The definition cannot be null here, because detailSql is filled only from it.
        BindUserSqlId(*definition, *Q_d, QStringLiteral("q_d"));
        Q_d->SetCurUser(UserCode().trimmed());
        Q_d->SetUserName(UserCode());
        Q_d->SetCommandText(detailSql);
        // Raised only once Q_d is fully set up. An after-open hook running during the list's open
        // above finds it still false and leaves the lines alone.
        m_detailPending = true;
        if (!Q_m->isFetching()) {
            openDetail();
        } else {
            // the lines wait for the list's rows, or for the user's move to another row
            // (from the event loop: the fetch may end inside another statement's wait)
            Q_m->onFetchComplete = [this](db::DataSet&) {
                QMetaObject::invokeMethod(this, [this] { openDetail(); }, Qt::QueuedConnection);
            };
            Q_m->afterScroll = [this](db::DataSet&) {
                // the user's moves (the code's own moves wait with the rest)
                if (!m_detailPending || !db::Query::BrowsingScope::active())
                    return;
                if (!m_detailTimer) {
                    m_detailTimer = new QTimer(this);
                    m_detailTimer->setSingleShot(true);
                    connect(m_detailTimer, &QTimer::timeout, this, [this] { openDetail(); });
                }
                // Each further move restarts the timer, so a run of quick moves opens the lines
                // once, on the row where the user stops.
                m_detailTimer->start(kDetailFollowDelay);
            };
        }
    }
    // the list has the focus when the window shows: the tool bar's moves go through the list
    Dbgm->setFocus();
}

// The detail lines opened on the list's current row, once.
void Tf_singbrowser::openDetail()
{
    // The later triggers end here once one has opened the lines. If the list happens to be closed,
    // the flag stays up and Q_mAfterOpen can open them later.
    if (!m_detailPending || !Q_m->isActive())
        return;
    // Lowered before the open, so nothing that runs during it can start a second one. A failed
    // open is therefore not tried again either.
    m_detailPending = false;
    if (m_detailTimer)
        m_detailTimer->stop();
    try {
        Q_d->open();
        Dbgd->show();
    } catch (const std::exception& error) {
        // The grid has not been shown yet and stays hidden; the list above remains usable.
        Q_d->close();
        qCWarning(lcShell) << "browser" << FormName() << "cannot open its detail list:" << error.what();
    }
}

void Tf_singbrowser::tbprintClick()
{
    // The lines follow the list with a delay. Without this, printing right after a move could
    // still use the lines of the row before.
    db::Query::followAllMastersNow();
    TF_browbasic::tbprintClick();
}

void Tf_singbrowser::Q_mAfterOpen()
{
    TF_browbasic::Q_mAfterOpen();
    m_condition.ShowOpened(Q_m->NewFielterText());
    // the list opened again before the lines did: they follow it once its rows are there
    if (m_detailPending && !Q_m->isFetching())
        openDetail();
}

void Tf_singbrowser::Q_mFilterRecord()
{
    TF_browbasic::Q_mFilterRecord();
    if (m_filterLinePending)
        return;
    // However often the filter hook runs before the event loop gets its turn, one update is
    // queued, and it reads the text then, so the latest filter is shown.
    m_filterLinePending = true;
    QMetaObject::invokeMethod(this, [this] { showFilterLine(); }, Qt::QueuedConnection);
}

void Tf_singbrowser::showFilterLine()
{
    // Lowered first, so a filter change during the update queues a new one.
    m_filterLinePending = false;
    m_condition.ShowFiltered(Q_m->NewFielterText());
}

void Tf_singbrowser::doShow()
{
    TF_browbasic::doShow();
    // Init has normally translated already; this covers a window shown without it.
    if (!m_translated)
        translateWindow();
    MaximiseInFrontOnceShown();
}

void Tf_singbrowser::doClose(CloseAction& action)
{
    TF_browbasic::doClose(action);
    if (action == caFree) {
        // Queued with pic as its context, so the call neither needs this window, which is about to
        // be freed, nor runs once pic is gone.
        if (Tpic* pic = Tpic::instance())
            QMetaObject::invokeMethod(
                pic, [pic] { pic->setFormWindowState(wsMaximized); }, Qt::QueuedConnection);
    }
}

void Tf_singbrowser::doKeyDown(int& key, Qt::KeyboardModifiers modifiers)
{
    // Other modifier bits, such as the keypad's, are masked out so they do not spoil a match;
    // Ctrl+Shift+P still differs from Ctrl+P and goes to the base.
    const Qt::KeyboardModifiers mods = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (mods == Qt::NoModifier && key == Qt::Key_Escape) {
        // Zero tells the caller that the key is used up. It is set before the action, here and for
        // Ctrl+P and Ctrl+S below.
        key = 0;
        close();
        return;
    }
    if (mods == Qt::ControlModifier && (key == Qt::Key_P || key == Qt::Key_S)) {
        const bool print = key == Qt::Key_P;
        key = 0;
        if (print)
            tbprintClick();
        else
            ColumnSettingsClick();
        return;
    }
    TF_browbasic::doKeyDown(key, modifiers);
}
