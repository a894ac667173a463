/*
 * Asks for a file name and writes the rows of a query to a workbook through ExcelExport.
 * SetDataSet proposes a name from the caption of the form that owns the query, typing or
 * BrowseClick changes the text in Edit, and FileName turns that text into the full path OkClick
 * writes. The columns come from the grid when one is set, and DemoClick uses the same column
 * source to list what stays out. The query and grid have to be handed over before the dialog is
 * shown, as ExportQueryToExcel does.
 */
#include "tf_excel.h"

#include "tdbgrid.h"

#include "excelexport.h"
#include "tvqadoquery.h"

#include "connection.h"
#include "field.h"
#include "paths.h"
#include "prompts.h"
#include "tapplication.h"
#include "tbitbtn.h"
#include "tedit.h"
#include "tlabel.h"
#include "tmemo.h"
#include "tspeedbutton.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QProgressDialog>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

Tf_Excel::Tf_Excel(QWidget* owner)
    : Tf_CompBasic(owner)
{
    setObjectName(QStringLiteral("F_Excel"));
    setCaption(QStringLiteral("Please Input FileName"));
    setBorderStyle(bsDialog);
    setPosition(poScreenCenter);
    QWidget* area = client();
    auto* outer = new QVBoxLayout(area);
    Label1 = new TLabel(area);
    Label1->setObjectName(QStringLiteral("EnterFileName"));
    Label1->setCaption(QStringLiteral("請輸入欲導出的文件名稱:"));
    outer->addWidget(Label1);
    auto* fileRow = new QHBoxLayout;
    Edit = new TEdit(area);
    Edit->setObjectName(QStringLiteral("Edit"));
    Edit->setMinimumWidth(360);
    Browse = new TSpeedButton(area);
    Browse->setObjectName(QStringLiteral("Browse"));
    Browse->setCaption(QStringLiteral("..."));
    Browse->setFocusPolicy(Qt::StrongFocus);
    fileRow->addWidget(Edit, 1);
    fileRow->addWidget(Browse);
    outer->addLayout(fileRow);
    auto* buttons = new QHBoxLayout;
    // The object name doubles as the caption, and the call order is the order from left to right.
    auto button = [area, buttons](const char* name) {
        auto* b = new TBitBtn(area);
        b->setObjectName(QLatin1String(name));
        b->setCaption(QLatin1String(name));
        buttons->addWidget(b);
        return b;
    };
    buttons->addStretch();
    OK = button("OK");
    CANCEL = button("CANCEL");
    Demo = button("Demo");
    outer->addLayout(buttons);
    Note = new TLabel(area);
    Note->setObjectName(QStringLiteral("Note"));
    // the computed columns go into the workbook too; what stays out are the hidden columns
    Note->setCaption(QStringLiteral("備註:以下隱藏字段不會轉出到Excel"));
    Note->setVisible(false);
    outer->addWidget(Note);
    Memo1 = new TMemo(area);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    // Room for four lines of text plus 12 pixels: a line spacing of 16 gives a height of 76.
    // Longer lists don't enlarge the dialog.
    Memo1->setFixedHeight(Memo1->fontMetrics().lineSpacing() * 4 + 12);
    Memo1->setVisible(false);
    outer->addWidget(Memo1);
    // Ties the window size to its contents, so the dialog grows and shrinks when DemoClick shows
    // or hides the note and the list.
    outer->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();

    // SetDataSet and FileName both build paths on this folder, so it is set before either can be
    // called.
    m_folder = core::writableFolder(QStringLiteral("Excel"));
    connect(Browse, &QAbstractButton::clicked, this, [this] { BrowseClick(); });
    connect(Demo, &QAbstractButton::clicked, this, [this] { DemoClick(); });
    connect(OK, &QAbstractButton::clicked, this, [this] { OkClick(); });
    connect(CANCEL, &QAbstractButton::clicked, this, [this] {
        setModalResult(ui::mrCancel);
        // A modal run is ended through the modal result; shown any other way, the dialog has to be
        // closed here. OkClick ends the same way.
        if (!isShownModal())
            close();
    });
}

// Climbs the parents of the query to the nearest form and uses its caption as the file name. A
// null query, no form or a blank caption leaves Edit as it was. The extension is added here rather
// than left to FileName, which would take a caption such as "Stock 1.2" to have one already.
void Tf_Excel::SetDataSet(TVqADOQuery* query)
{
    m_query = query;
    QString title;
    for (QObject* o = query ? query->parent() : nullptr; o; o = o->parent()) {
        if (auto* form = qobject_cast<TForm*>(o)) {
            title = form->caption().trimmed();
            break;
        }
    }
    if (!title.isEmpty())
        Edit->setText(QDir(m_folder).filePath(title + QStringLiteral(".xlsx")));
}

// Completes the typed text without changing Edit. With the folder F, "report" gives F/report.xlsx,
// "report.xls" gives F/report.xls, and an absolute path keeps its own folder. Just the last path
// part is searched for a dot, so one in a folder name doesn't count. Blank text stays empty, which
// OkClick tests for.
QString Tf_Excel::FileName() const
{
    QString name = Edit->text().trimmed();
    if (!name.isEmpty() && !QFileInfo(name).fileName().contains(QLatin1Char('.')))
        name += QStringLiteral(".xlsx");
    if (!name.isEmpty() && QFileInfo(name).isRelative())
        name = QDir(m_folder).filePath(name);
    return name;
}

void Tf_Excel::doShow()
{
    Tf_CompBasic::doShow();
    if (m_query && m_query->connection() && m_query->connection()->isConnected())
        Translate(objectName(), *m_query->connection());
}

void Tf_Excel::BrowseClick()
{
    const std::optional<QString> file =
        ui::Prompts::current().saveFile(caption(), FileName().isEmpty() ? m_folder : FileName(),
                                        QStringLiteral("Excel files (*.xlsx)|*.xlsx"));
    // No value means the chooser was dismissed; the name in Edit stays.
    if (!file)
        return;
    QString name = *file;
    if (!QFileInfo(name).fileName().contains(QLatin1Char('.')))
        name += QStringLiteral(".xlsx");
    Edit->setText(name);
}

// Switches the list of left-out fields on and off, rebuilding it on each click so that it follows
// the current state of the grid.
void Tf_Excel::DemoClick()
{
    m_demo = !m_demo;
    QStringList hidden;
    if (m_query && m_query->isActive()) {
        // The same call OkClick makes for its columns, so the list and the workbook agree on what
        // is exported. Names are compared without regard to case.
        const QList<ExcelExport::Column> shown = m_grid ? ExcelExport::GridColumns(*m_grid) : QList<ExcelExport::Column>();
        for (int i = 0; i < m_query->fieldCount(); ++i) {
            const db::Field* field = m_query->field(i);
            const bool exported = m_grid ? std::any_of(shown.begin(), shown.end(), [field](const ExcelExport::Column& c) {
                return c.field.compare(field->fieldName(), Qt::CaseInsensitive) == 0;
            })
                                         : field->isVisible();
            if (!exported)
                hidden << field->fieldName() + QStringLiteral("  ") + field->displayLabel();
        }
    }
    Memo1->setLines(hidden);
    Note->setVisible(m_demo);
    Memo1->setVisible(m_demo);
    adjustSize();
}

bool Tf_Excel::OkClick()
{
    const ui::CursorGuard wait(TApplication::Cursor::HourGlass);
    const QString path = FileName();
    if (m_query && m_query->isActive() && !path.isEmpty()) {
        const QFileInfo target(path);
        if (target.exists() && !QFileInfo(target.absolutePath()).isWritable()) {
            ui::Prompts::showMessage(QStringLiteral("系統刪除文件失敗,文件名稱不能重復,請輸入......"));
            return false;
        }
        ExcelExport excel;
        if (m_grid)
            excel.columns = ExcelExport::GridColumns(*m_grid);
        // Declared outside the callback so that one progress window serves all its calls; it goes
        // away when this block is left, by return or exception too.
        std::unique_ptr<QProgressDialog> progress;
        excel.progress = [&](int done, int total) {
            // Below 5000 rows no progress window is made and the export can't be cancelled; 4999
            // runs straight through, 5000 gets the window.
            if (total < 5000)
                return true;
            if (!progress) {
                progress = std::make_unique<QProgressDialog>(caption(), QStringLiteral("CANCEL"), 0, total, this);
                progress->setWindowModality(Qt::WindowModal);
                progress->setMinimumDuration(300);
            }
            progress->setValue(done);
            // Lets the click on CANCEL arrive while the export holds the thread; wasCanceled is
            // read right after it.
            QApplication::processEvents();
            return !progress->wasCanceled();
        };
        try {
            if (!excel.write(*m_query, path))
                return false; // cancelled: nothing written, the dialog stays
        } catch (const ExcelExportError& error) {
            ui::Prompts::error(QString::fromUtf8(error.what()));
            return false;
        }
    }
    setModalResult(ui::mrOk);
    if (!isShownModal())
        close();
    return true;
}

void ExportQueryToExcel(TVqADOQuery* query, const TDBGrid* grid)
{
    std::unique_ptr<Tf_Excel> dialog(createForm<Tf_Excel>());
    dialog->SetDataSet(query);
    dialog->SetGrid(grid);
    dialog->showModal();
}
