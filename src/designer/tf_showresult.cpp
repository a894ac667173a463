/*
 * Shows the SysCustForm rows of one form and panel in a grid with a navigator. The caller sets the
 * connection and both names before the first showing, which runs OpenRows. That builds the query,
 * titles its fields, attaches it to grid and navigator through one data source, and chooses the
 * visible columns.
 */
#include "tf_showresult.h"

#include "fixedtexts.h"

#include "connection.h"
#include "error.h"
#include "field.h"
#include "query.h"
#include "tbitbtn.h"
#include "tcolor.h"
#include "tcolumn.h"
#include "tdatasource.h"
#include "tdbgrid.h"
#include "tdbnavigator.h"
#include "tlabel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

Tf_ShowResult::Tf_ShowResult(QWidget* owner)
    : TForm(owner)
{
    setObjectName(QStringLiteral("f_ShowResult"));
    setCaption(QStringLiteral("Show Design Result"));
    setPosition(poScreenCenter);
    QWidget* area = client();
    auto* outer = new QVBoxLayout(area);
    DBNavigator1 = new TDBNavigator(area);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    outer->addWidget(DBNavigator1);
    DBGrid1 = new TDBGrid(area);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setColor(ui::clSilver);
    DBGrid1->setMinimumSize(640, 300);
    outer->addWidget(DBGrid1, 1);
    auto* bottom = new QHBoxLayout;
    Label1 = new TLabel(area);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setCaption(QStringLiteral("Demo:ControlName=ConStyle+FieldName"));
    bottom->addWidget(Label1);
    bottom->addStretch();
    BtCancel = new TBitBtn(area);
    BtCancel->setObjectName(QStringLiteral("BtCancel"));
    BtCancel->setCaption(QStringLiteral("CANCEL"));
    bottom->addWidget(BtCancel);
    outer->addLayout(bottom);
    connect(BtCancel, &QAbstractButton::clicked, this, [this] {
        // Closing does not take back rows already posted. The modal result ends a modal showing; a
        // window shown otherwise has to be closed as well.
        setModalResult(ui::mrCancel);
        if (!isShownModal())
            close();
    });
}

// m_rows is freed as soon as this body ends, while the grid and the navigator are child objects
// that live on until the base class destructor, so they must be detached here.
Tf_ShowResult::~Tf_ShowResult()
{
    // the grid and the navigator let go of the source before the rows go
    DBGrid1->setDataSource(nullptr);
    DBNavigator1->setDataSource(nullptr);
}

void Tf_ShowResult::OpenRows()
{
    if (!m_connection)
        return;
    m_rows = std::make_unique<db::Query>(m_connection);
    m_rows->setName(QStringLiteral("Q_result"));
    // each posted change is written at once
    m_rows->setLockType(db::LockType::Optimistic);
    m_rows->setSql(QStringLiteral("Select * From SysCustForm Where formname=:formname and parentname=:parentname"));
    // Names are cut to 20 characters: one of 25 is searched by its first 20, and two names alike
    // in those give the same rows.
    m_rows->paramByName(QStringLiteral("formname")).setValue(m_formName.left(20));
    m_rows->paramByName(QStringLiteral("parentname")).setValue(m_parentName.left(20));
    try {
        m_connection->attempt([&] { m_rows->open(); });
    } catch (const db::Error&) {
        // the grid stays empty
    }
    // The order matters: the column loop below shows the first eight entries, so FormName and
    // ParentName must stay last.
    static const struct {
        const char* field;
        const char* title;
    } titles[] = {{"ControlName", "控件名稱"}, {"ctLeft", "左坐標"},    {"cttop", "頂點坐標"},
                  {"ctWidth", "寬度"},         {"ctHeight", "高度"},    {"Password", "密碼字符"},
                  {"Color", "控件顏色"},       {"FontColor", "字體顏色"}, {"FormName", "窗体名稱"},
                  {"ParentName", "父控件名稱"}};
    if (m_rows->isActive()) {
        for (const auto& t : titles)
            if (db::Field* f = m_rows->findField(QLatin1String(t.field)))
                f->setDisplayLabel(FixedText(QStringLiteral("f_showresult"), QLatin1String(t.field), QString::fromUtf8(t.title)));
        // the names are short: the coordinates stay in view beside them
        if (db::Field* name = m_rows->findField(QStringLiteral("ControlName")))
            name->setDisplayWidth(20);
    }
    if (!m_source)
        m_source = new TDataSource(this, m_rows.get());
    else
        m_source->setDataSet(m_rows.get());
    DBGrid1->setDataSource(m_source);
    DBNavigator1->setDataSource(m_source);
    if (!m_rows->isActive())
        return;
    for (TColumn* column : DBGrid1->columns()) {
        const QString name = column->fieldName();
        // The - 2 leaves out FormName and ParentName, which the filter already fixes. Case is
        // ignored, so a column CTTOP matches "cttop"; a column without an entry is hidden.
        const bool shown = std::any_of(std::begin(titles), std::end(titles) - 2, [&](const auto& t) {
            return name.compare(QLatin1String(t.field), Qt::CaseInsensitive) == 0;
        });
        column->setVisible(shown);
    }
}

void Tf_ShowResult::doShow()
{
    TForm::doShow();
    // Showing the window again keeps the rows already loaded. Without a connection OpenRows
    // returns before it makes the query, so the next showing tries again.
    if (!m_rows)
        OpenRows();
}
