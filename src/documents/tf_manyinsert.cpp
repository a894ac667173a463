/*
 * Extends the master-detail entry window with four more line lists, each with its own query, grid
 * and tab. The registered init passes the tab rights first and then calls InitFromDefinition,
 * which reads those rights while it configures and opens the lists. Later header moves arrive
 * through FollowHeader, and the inherited edit, cancel, save and delete commands reach the extra
 * lists through LineQueries.
 */
#include "tf_manyinsert.h"

#include "tf_insert.h"

#include "tvqadoquery.h"
#include "tvqdbgrid.h"

#include "repository.h"

#include "tpagecontrol.h"
#include "ttabsheet.h"
#include "ttoolbutton.h"

namespace {

// The three arrays share one index with q_dExtra, dbgdExtra and TabExtra, so their order must stay
// the same.
const char* const kListRoles[4] = {"q_done", "q_dtwo", "q_dthree", "q_dfour"};
const char* const kTableRoles[4] = {"qdonetablename", "qdtwotablename", "qdthreetablename", "qdfourtablename"};
const char* const kLookupRoles[4] = {"dbgdone", "dbgdtwo", "dbgdthree", "dbgdfour"};

} // namespace

Tf_manyInsert::Tf_manyInsert(QWidget* owner)
    : Tf_moduleinsert(owner)
{
    setObjectName(QStringLiteral("f_manyinsert"));
    // the browse window shows the audit button by the audit right
    Tbrefresh->setVisible(false);
}

Tf_manyInsert::~Tf_manyInsert() = default;

void Tf_manyInsert::Register()
{
    const auto create = []() -> Tf_singbasic* { return createForm<Tf_manyInsert>(); };
    const auto init = [](Tf_singbasic* window, TF_insert& browse) {
        auto* entry = static_cast<Tf_manyInsert*>(window);
        bool rights[5];
        for (int i = 0; i < 5; ++i)
            rights[i] = browse.TabFlag(i);
        entry->SetTabRights(rights);
        entry->InitFromDefinition(browse.FormName(), browse.caption());
    };
    RegisterEntryWindowClass(EntryWindowClass{QStringLiteral("manyinsert"), true, true, create, init});
}

void Tf_manyInsert::SetTabRights(const bool rights[5])
{
    // Copied by value, because the array passed in by the registered init is a local that ends
    // with that call.
    for (int i = 0; i < 5; ++i)
        m_rights[i] = rights[i];
}

void Tf_manyInsert::InitFromDefinition(const QString& formName, const QString& caption)
{
    // the extra lists have no statement yet: the header's first moves leave them closed
    InitEntry(formName, caption);
    TTabSheet* tabs[6] = {TabSheet1, TabSheet2, TabExtra[0], TabExtra[1], TabExtra[2], TabExtra[3]};
    for (int i = 0; i < 6; ++i) {
        // Caption keys count from 1 across all tabs: i = 2 reads "tabsheet3" for TabExtra[0].
        const QString text = GetFieldCaption(QStringLiteral("fmanyinsert"), QStringLiteral("tabsheet") + QString::number(i + 1));
        if (!text.isEmpty())
            tabs[i]->setCaption(text);
    }
    LinesReadOnly(true);
    // Right 0 belongs to the main lines, so extra list i is governed by right i + 1, up to
    // m_rights[4] for the last.
    TabSheet2->setTabVisible(m_rights[0]);
    for (int i = 0; i < 4; ++i) {
        TVqADOQuery* lines = q_dExtra[i];
        const QString role = QString::fromLatin1(kListRoles[i]);
        const QString text = ControlSqlTrimmed(role);
        // the first list is always read; the others only when the form defines them
        if (i > 0 && text.isEmpty()) {
            TabExtra[i]->setTabVisible(false);
            continue;
        }
        lines->SetFontName(q_m->FontName());
        lines->SetdeleteTableName(ControlConid(QString::fromLatin1(kTableRoles[i])));
        lines->SetkeyFields(KeyPartOfControl(role));
        lines->setSql(BasePartOf(text));
        // a list that follows the header reads its repository rows with the header's
        if (!lines->parameters().isEmpty())
            q_m->AddCompanion(lines);
        // With false, a parameter that has no matching header field leaves the list closed without
        // a message. An empty statement for the first list also returns at once, and its tab is
        // hidden below.
        OpenWithHeader(*lines, false);
        dbgdExtra[i]->ApplyReadOnlyColumns();
        TabExtra[i]->setTabVisible(m_rights[i + 1] && !text.isEmpty());
    }
    q_dExtra[0]->SetMaxField(ControlConid(QStringLiteral("q_doneLine")).trimmed());
    for (int i = 0; i < 4; ++i)
        if (const std::optional<QStringList> lookups = ControlLookupList(QString::fromLatin1(kLookupRoles[i])))
            dbgdExtra[i]->SetLookupList(*lookups);
    // Activates the first tab the user may see; when none is visible the active page is left
    // alone.
    for (int i = 0; i < PageControl2->pageCount(); ++i) {
        if (PageControl2->page(i)->tabVisible()) {
            PageControl2->setActivePageIndex(i);
            break;
        }
    }
}

void Tf_manyInsert::FollowHeader()
{
    // The base may return early because of pending main lines; the extra lists are still judged
    // one by one below.
    Tf_moduleinsert::FollowHeader();
    for (TVqADOQuery* lines : q_dExtra) {
        if (!lines || lines->sql().trimmed().isEmpty() || lines->parameters().isEmpty())
            continue;
        // OpenWithHeader closes the list before reopening it, so a list with unsaved edits is
        // skipped to keep them.
        if (lines->isActive()
            && (lines->state() == db::DataSetState::Edit || lines->state() == db::DataSetState::Insert || lines->hasPendingChanges()))
            continue;
        OpenWithHeader(*lines, false);
    }
    for (int i = 0; i < 4; ++i) {
        if (!dbgdExtra[i])
            continue;
        dbgdExtra[i]->ApplyReadOnlyColumns();
        // The main grid's state is copied, so all line grids stay locked or unlocked together
        // after a header move.
        dbgdExtra[i]->setReadOnly(Dbgd->readOnly());
    }
}

QList<TVqADOQuery*> Tf_manyInsert::LineQueries() const
{
    // Q_d comes first and is listed even when closed, so callers check isActive themselves;
    // SaveDocument writes the lists in this order.
    QList<TVqADOQuery*> lists{Q_d};
    for (TVqADOQuery* lines : q_dExtra)
        if (lines->isActive())
            lists << lines;
    return lists;
}

QList<TVqADOQuery*> Tf_manyInsert::HeaderFollowers() const
{
    QList<TVqADOQuery*> lists{Q_d};
    // Unlike LineQueries this does not ask for an open list, since the read-ahead runs before the
    // lists are reopened. Lists without parameters are left out, just as FollowHeader does not
    // reopen them.
    for (TVqADOQuery* lines : q_dExtra)
        if (!lines->sql().trimmed().isEmpty() && !lines->parameters().isEmpty())
            lists << lines;
    return lists;
}

void Tf_manyInsert::LinesReadOnly(bool readOnly)
{
    Tf_moduleinsert::LinesReadOnly(readOnly);
    for (TVqdbgrid* grid : dbgdExtra) {
        grid->setReadOnly(readOnly);
        grid->SetCustDeleteRecord(!readOnly);
    }
}
