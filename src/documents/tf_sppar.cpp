/*
 * Edits the Sysfont rows that describe one procedure's parameters in a grid over a batch query.
 * SetProcedure has to follow construction: it gives Q_font its connection and keys, loads the rows
 * and, if there are none, appends one per parameter. The handlers set in the constructor title the
 * columns after each opening and stamp the keys before each post. Posted rows wait in the batch
 * until ReplaceClick sends them.
 */
#include "tf_sppar.h"

#include "serverrefusal.h"

#include "tvqadostoredproc.h"

#include "error.h"
#include "field.h"
#include "parameters.h"
#include "prompts.h"
#include "tbutton.h"
#include "tcolumn.h"
#include "tdatasource.h"
#include "tdbgrid.h"
#include "tmemo.h"
#include "ttabset.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

TF_sppar::TF_sppar(QWidget* owner)
    : Tf_CompBasic(owner)
{
    setObjectName(QStringLiteral("F_sppar"));
    setCaption(QStringLiteral("存儲過程參數定義"));
    resize(900, 420);
    Q_font.setName(QStringLiteral("Q_font"));
    Q_font.setSql(QStringLiteral("select * from Sysfont  where formname=:formname and tablename=:tablename"));
    Q_font.setLockType(db::LockType::BatchOptimistic);
    Ds_font = new TDataSource(this, &Q_font);

    TabSet1 = new TTabSet(client());
    TabSet1->setObjectName(QStringLiteral("TabSet1"));
    TabSet1->setTabs({QStringLiteral("數據瀏覽"), QStringLiteral("查看Sql")});
    DBGrid1 = new TDBGrid(client());
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(Ds_font);
    Memo1 = new TMemo(client());
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->hide();
    BtnReplace = new TButton(client());
    BtnReplace->setObjectName(QStringLiteral("BtnReplace"));
    BtnReplace->setCaption(QStringLiteral("REPLACE"));
    BtnClose = new TButton(client());
    BtnClose->setObjectName(QStringLiteral("BtnClose"));
    BtnClose->setCaption(QStringLiteral("關閉"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BtnReplace);
    buttons->addWidget(BtnClose);
    auto* layout = new QVBoxLayout(client());
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(Memo1, 1);
    layout->addWidget(TabSet1);
    layout->addLayout(buttons);

    connect(TabSet1, &QTabBar::currentChanged, this, [this](int index) {
        DBGrid1->setVisible(index == 0);
        Memo1->setVisible(index == 1);
    });
    connect(BtnReplace, &QAbstractButton::clicked, this, [this] { ReplaceClick(); });
    connect(BtnClose, &QAbstractButton::clicked, this, [this] { close(); });

    Q_font.afterOpen = [this](db::DataSet&) {
        const struct {
            const char* field;
            const char* title;
            bool pick;
        } columns[] = {{"formname", "窗體名稱", false},  {"tablename", "表單名稱", false}, {"fieldname", "字段名稱", false},
                       {"fieldcaption", "標識", false}, {"readonly", "只讀否", true},    {"visible", "可視否", true}};
        // A field that has no column in the grid is passed over. Only readonly and visible get the
        // Y/N pick list.
        for (const auto& c : columns) {
            if (TColumn* column = DBGrid1->columnByField(QString::fromLatin1(c.field))) {
                column->setTitle(QString::fromUtf8(c.title));
                if (c.pick)
                    column->setPickList({QStringLiteral("Y"), QStringLiteral("N")});
            }
        }
        if (TColumn* column = DBGrid1->columnByField(QStringLiteral("tablename")))
            column->setVisible(false);
    };
    // every row posted belongs to the procedure
    Q_font.beforePost = [this](db::DataSet& set) {
        if (!m_proc)
            return;
        set.fieldByName(QStringLiteral("formname"))->setValue(m_proc->FontName());
        set.fieldByName(QStringLiteral("tablename"))->setValue(m_proc->objectName());
    };
}

TF_sppar::~TF_sppar()
{
    // Q_font is a member and is destroyed before the base class deletes its child widgets, so the
    // grid has to go first or it would outlive its data.
    delete DBGrid1;
    Q_font.close();
}

// A null procedure or one without a connection is remembered, but nothing is loaded.
void TF_sppar::SetProcedure(TVqAdoStoredProc* proc)
{
    m_proc = proc;
    if (!proc || !proc->connection())
        return;
    Translate(objectName(), *proc->connection());
    Q_font.close();
    Q_font.setConnection(proc->connection());
    Q_font.paramByName(QStringLiteral("formname")).setValue(proc->FontName());
    Q_font.paramByName(QStringLiteral("tablename")).setValue(proc->objectName());
    Q_font.open();
    // Existing rows are left as they are; parameters are added only when there are no rows at all.
    if (!Q_font.isEmpty())
        return;
    const db::Parameters& list = proc->parameters();
    for (int i = 0; i < list.count(); ++i) {
        Q_font.append();
        Q_font.fieldByName(QStringLiteral("fieldname"))->setValue(list.at(i).name());
        Q_font.fieldByName(QStringLiteral("fieldcaption"))->setValue(list.at(i).name());
        Q_font.post();
    }
    Q_font.first();
}

void TF_sppar::ReplaceClick()
{
    try {
        // A row still being edited or inserted is posted first, so that it is part of the batch.
        // If either step throws, the message is shown and the window stays open.
        if (Q_font.state() != db::DataSetState::Browse)
            Q_font.post();
        Q_font.updateBatch();
    } catch (const std::exception& error) {
        ui::Prompts::showMessage(ShownErrorText(error));
    }
}
