/*
 * Extends the master-detail entry window with a read-only query that follows the current detail
 * line. The constructor ties Q_third to Ds_d and builds its tab, InitEntry gives it a statement
 * and captions once the base has been initialised, and the destructor cuts the tie.
 */
#include "tf_threequ.h"

#include "fixedtexts.h"

#include "detailfollow.h"
#include "tf_insert.h"

#include "tvqadoquery.h"
#include "tvqdbgrid.h"

#include "repository.h"

#include "tdatasource.h"
#include "tpagecontrol.h"
#include "ttabsheet.h"

#include <QVBoxLayout>

TF_threequ::TF_threequ(QWidget* owner)
    : Tf_moduleinsert(owner)
{
    setObjectName(QStringLiteral("F_threequ"));
    Q_third = new TVqADOQuery(this, Q_d->connection());
    Q_third->setObjectName(QStringLiteral("Q_third"));
    Q_third->setName(QStringLiteral("Q_third"));
    Q_third->SetTableName(QStringLiteral("Q_third"));
    Q_third->setLockType(db::LockType::ReadOnly);
    // its parameters follow the current line
    Q_third->setDataSource(Ds_d);
    Q_third->setFollowDelay(kDetailFollowDelay);
    Ds_third = new TDataSource(this, Q_third);
    TabThird = new TTabSheet(PageControl2);
    TabThird->setObjectName(QStringLiteral("TabThird"));
    PageControl2->addPage(TabThird);
    dbgThird = new TVqdbgrid(TabThird);
    dbgThird->setObjectName(QStringLiteral("dbgThird"));
    dbgThird->setDataSource(Ds_third);
    dbgThird->setReadOnly(true);
    auto* layout = new QVBoxLayout(TabThird);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(dbgThird);
}

TF_threequ::~TF_threequ()
{
    // The link is cut before closing, so that a change of the detail line during teardown cannot
    // open the query again.
    Q_third->setDataSource(nullptr);
    Q_third->close();
}

void TF_threequ::Register()
{
    const auto create = []() -> Tf_singbasic* { return createForm<TF_threequ>(); };
    const auto init = [](Tf_singbasic* window, TF_insert& browse) {
        // The cast holds because create above makes the window handed to init.
        static_cast<TF_threequ*>(window)->InitEntry(browse.FormName(), browse.caption());
    };
    RegisterEntryWindowClass(EntryWindowClass{QStringLiteral("f_threequ"), false, true, create, init});
}

void TF_threequ::InitEntry(const QString& formName, const QString& caption)
{
    // The base goes first, so the tab visibility, captions and active page set below are the ones
    // that remain.
    Tf_moduleinsert::InitEntry(formName, caption);
    Q_third->SetFontName(formName);
    ReopenWithCommand(*Q_third, ControlSql(QStringLiteral("q_third")));
    TabSheet2->setTabVisible(true);
    TabSheet2->setCaption(FixedText(QStringLiteral("fimagemange"), QStringLiteral("DataEditing"), QStringLiteral("數據編輯")));
    const QString third = GetFieldCaption(QStringLiteral("fthreequ"), QStringLiteral("tsthird"));
    // Without a stored caption the tab shows q_third.
    TabThird->setCaption(third.isEmpty() ? QStringLiteral("q_third") : third);
    TabThird->setTabVisible(true);
    PageControl2->setActivePage(TabSheet2);
}
