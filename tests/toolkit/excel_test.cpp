/*
 * Exports an open query to .xlsx workbooks, both through ExcelExport directly and through the
 * Tf_Excel dialog, and checks what lands on disk. The fixture opens a query on a three-row table
 * with one computed and one hidden column; a test then sets filter, sort, columns or limits and
 * writes into dirs.exe(). A separate Python process reads the result back, so a mistake in the
 * writer cannot be masked by the same mistake in a reader. Directory listings show whether a
 * stopped or failed export left anything behind.
 */
#include "toolkitfixture.h"

#include "excelexport.h"
#include "tf_excel.h"
#include "tvqadoquery.h"

#include "field.h"
#include "tcolumn.h"
#include "tdatasource.h"
#include "tdbgrid.h"
#include "tedit.h"
#include "tform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QProcess>

#include <csignal>
#include <functional>

#include <sys/resource.h>
#include <unistd.h>

namespace {

// The cells of a workbook's first sheet as an independent reader sees them (Python's zip and
// XML modules): one line per row, cells separated by "|" at their columns' positions, each
// "type:value" with type s (text), n (number), d (date-formatted number) or b (boolean), "-" for
// an empty cell before another; and the sheet's name first. sheet counts from 1.
QStringList readWorkbook(const QString& path, int sheet = 1)
{
    // A cell's position is its letters read in base 26 with A as 1: "C7" gives 3 - 1 = 2, "AA1"
    // gives 26 + 1 - 1 = 26. A number shows as a date only if its style's format is listed under
    // numFmt with "yy" in its code. Padding is added only ahead of a cell that exists, so missing
    // cells at a row's end leave no trace.
    static const char* script = R"py(
import sys, zipfile, re, xml.etree.ElementTree as ET
ns = {'m': 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'}
z = zipfile.ZipFile(sys.argv[1])
book = ET.fromstring(z.read('xl/workbook.xml'))
number = int(sys.argv[2])
print(book.findall('m:sheets/m:sheet', ns)[number - 1].get('name'))
styles = ET.fromstring(z.read('xl/styles.xml'))
formats = {f.get('numFmtId'): f.get('formatCode') for f in styles.iter('{%s}numFmt' % ns['m'])}
xfs = [xf.get('numFmtId') for xf in styles.find('m:cellXfs', ns)]
shared = []
if 'xl/sharedStrings.xml' in z.namelist():
    for si in ET.fromstring(z.read('xl/sharedStrings.xml')).findall('m:si', ns):
        shared.append(''.join(t.text or '' for t in si.iter('{%s}t' % ns['m'])))
sheet = ET.fromstring(z.read('xl/worksheets/sheet%d.xml' % number))
def column(ref):
    n = 0
    for ch in re.match('[A-Z]+', ref).group(0):
        n = n * 26 + ord(ch) - 64
    return n - 1
for row in sheet.find('m:sheetData', ns):
    cells = []
    for c in row:
        # each cell at its own position: an empty one between shows as "-"
        while len(cells) < column(c.get('r')):
            cells.append('-')
        t = c.get('t', 'n')
        if t == 'inlineStr':
            cells.append('s:' + ''.join(x.text or '' for x in c.iter('{%s}t' % ns['m'])))
        elif t == 's':
            cells.append('s:' + shared[int(c.find('m:v', ns).text)])
        elif t == 'b':
            cells.append('b:' + c.find('m:v', ns).text)
        else:
            v = c.find('m:v', ns).text
            fmt = formats.get(xfs[int(c.get('s', '0'))], '')
            cells.append(('d:' if 'yy' in fmt else 'n:') + v)
    print('|'.join(cells))
)py";
    QProcess p;
    p.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromUtf8(script), path, QString::number(sheet)});
    // A failed start, a run over 60 seconds or a non-zero exit comes back as a single line with
    // the reader's error text, so the caller's comparison fails and can print the cause.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {QStringLiteral("<reader failed: ") + QString::fromUtf8(p.readAllStandardError()) + QLatin1Char('>')};
    return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Gives a test a list showing seven columns, six selected ones and the computed amount, while
// secret is fetched but hidden.
class ToolkitExcel : public toolkit_test::DatabaseFixture {
protected:
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        module.connection = &conn;
        module.user = QStringLiteral("wang");
        // The rows carry a quote in a name, Chinese text, a null date (B2) and a null boolean
        // (C3). Their amounts are 15, 1.25 and 2.
        db.exec("create table xl_item (code varchar(10) primary key, name text, qty integer, price numeric(10,2),"
                " made date, ok boolean, secret text);"
                "insert into xl_item values ('A1','Bolt ''M6''',10,1.50,'2025-03-05',true,'x'),"
                " ('B2','螺帽',5,0.25,null,false,'y'),('C3','Washer',20,0.10,'2024-12-31',null,'z');");
        db.exec(TVqADOQuery::SysDefSqlCreateStatement().toStdString());
        // The computed column is stored per user and statement id. The query is given the same
        // pair, wang and 3, before open() so that amount appears among its fields.
        db.exec("insert into SysCustDefineField (usercode,sqlid,CustorStr,CustorEhStr) values ('wang',3,'amount','amount=qty*price')");
        window.setCaption(QStringLiteral("採購單"));
        query = new TVqADOQuery(&window, &conn);
        query->SetCommandText(QStringLiteral("select code,name,qty,price,made,ok,secret from xl_item"));
        query->SetBeWhere(query->CommandText());
        query->SetUserName(QStringLiteral("wang"));
        query->SetSqlId(QStringLiteral("3"));
        query->open();
        query->fieldByName(QStringLiteral("code"))->setDisplayLabel(QStringLiteral("編號"));
        query->fieldByName(QStringLiteral("secret"))->setVisible(false);
    }

    toolkit_test::TestDataModule module;
    TForm window;
    TVqADOQuery* query = nullptr;
};

} // namespace

TEST_F(ToolkitExcel, TheWorkbookHoldsWhatTheListShowsWithItsTypes)
{
    query->setFilter(QStringLiteral("qty > 6"));
    query->setFiltered(true);
    query->setSort(QStringLiteral("qty DESC"));
    const QString path = dirs.exe() + QStringLiteral("/list.xlsx");
    ASSERT_TRUE(ExcelExport().write(*query, path));
    const QStringList rows = readWorkbook(path);
    // Sheet name, titles and the two rows with qty above 6. Another count stops the test, since
    // the indexes below could run past the list.
    ASSERT_EQ(rows.size(), 4) << rows.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(rows[0], QStringLiteral("SheetName"));
    // hidden columns stay out, the computed column comes along, under the captions
    EXPECT_EQ(rows[1], QStringLiteral("s:編號|s:name|s:qty|s:price|s:made|s:ok|s:amount"));
    // Excel's day number of 2024-12-31 is 45657; the filter and the order of the list hold
    EXPECT_EQ(rows[2], QStringLiteral("s:C3|s:Washer|n:20|n:0.1|d:45657|-|n:2"));
    // 45721 is 45657 + 64 days, which is 2025-03-05. In the row above, ok is null but amount
    // follows it, hence the "-".
    EXPECT_EQ(rows[3], QStringLiteral("s:A1|s:Bolt 'M6'|n:10|n:1.5|d:45721|b:1|n:15"));
}

TEST_F(ToolkitExcel, RowsBeyondASheetContinueOnTheNextUnderTheTitlesAgain)
{
    query->setSort(QStringLiteral("code ASC"));
    const QString path = dirs.exe() + QStringLiteral("/long.xlsx");
    ExcelExport excel;
    excel.columns = {{QStringLiteral("code"), QStringLiteral("編號")}, {QStringLiteral("qty"), QStringLiteral("數量")}};
    // Counts data rows without the titles: three rows make one sheet of two and one of a single
    // row.
    excel.rowsPerSheet = 2;
    ASSERT_TRUE(excel.write(*query, path));
    EXPECT_EQ(readWorkbook(path, 1), QStringList({QStringLiteral("SheetName"), QStringLiteral("s:編號|s:數量"),
                                                  QStringLiteral("s:A1|n:10"), QStringLiteral("s:B2|n:5")}));
    EXPECT_EQ(readWorkbook(path, 2),
              QStringList({QStringLiteral("SheetName (2)"), QStringLiteral("s:編號|s:數量"), QStringLiteral("s:C3|n:20")}));
}

TEST_F(ToolkitExcel, ACancelledExportLeavesTheOldFileAsItWas)
{
    const QString path = dirs.exe() + QStringLiteral("/old.xlsx");
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("previous");
    old.close();
    ExcelExport excel;
    int asked = 0;
    // ++asked < 1 is already false at the first call, and a false return cancels. write() then
    // returns false instead of throwing.
    excel.progress = [&](int, int) { return ++asked < 1; };
    EXPECT_FALSE(excel.write(*query, path));
    EXPECT_GT(asked, 0);
    QFile again(path);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), QByteArray("previous"));
    // Hidden is in the filter so that a temporary dot file left beside the target would show up.
    EXPECT_EQ(QDir(dirs.exe()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("old.xlsx")});

    // an export that runs to its end replaces the old file, leaving nothing else beside it
    ASSERT_TRUE(ExcelExport().write(*query, path));
    EXPECT_EQ(readWorkbook(path).size(), 5);
    EXPECT_EQ(QDir(dirs.exe()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("old.xlsx")});
}

TEST_F(ToolkitExcel, TheDialogProposesTheWindowsCaptionAndAddsTheExtension)
{
    std::unique_ptr<Tf_Excel> dialog(createForm<Tf_Excel>());
    dialog->SetDataSet(query);
    EXPECT_EQ(dialog->Edit->text(), QDir(dialog->ExportFolder()).filePath(QStringLiteral("採購單.xlsx")));
    // The answer is laid ready before BrowseClick() asks for a file. It has no extension, so the
    // .xlsx in the result was added by the dialog.
    prompts.saveFileAnswer(dirs.exe() + QStringLiteral("/chosen"));
    dialog->BrowseClick();
    EXPECT_EQ(dialog->FileName(), dirs.exe() + QStringLiteral("/chosen.xlsx"));
    ASSERT_TRUE(dialog->OkClick());
    EXPECT_EQ(readWorkbook(dirs.exe() + QStringLiteral("/chosen.xlsx")).size(), 5);
}

// The grid decides what goes out: its visible columns, in its order, under its titles; the
// list's filter and sort and its computed columns come along.
TEST_F(ToolkitExcel, TheWorkbookHoldsTheGridsColumnsInItsOrder)
{
    TDBGrid grid(window.client());
    TDataSource source(&window, query);
    grid.setDataSource(&source);
    query->setSort(QStringLiteral("code DESC"));
    // the clerk hid name and price in the grid
    grid.columnByField(QStringLiteral("name"))->setVisible(false);
    grid.columnByField(QStringLiteral("price"))->setVisible(false);
    // moveSection() takes visual positions while the index in columns() is used as a logical one,
    // so it goes through visualIndex() first. amount ends up leftmost.
    grid.horizontalHeader()->moveSection(grid.horizontalHeader()->visualIndex(int(grid.columns().indexOf(grid.columnByField(QStringLiteral("amount"))))), 0);
    ExcelExport excel;
    excel.columns = ExcelExport::GridColumns(grid);
    const QString path = dirs.exe() + QStringLiteral("/grid.xlsx");
    ASSERT_TRUE(excel.write(*query, path));
    const QStringList rows = readWorkbook(path);
    ASSERT_EQ(rows.size(), 5) << rows.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(rows[1], QStringLiteral("s:amount|s:編號|s:qty|s:made|s:ok"));
    // ok is null for C3 and is the last column here, so the row simply ends after the date.
    EXPECT_EQ(rows[2], QStringLiteral("n:2|s:C3|n:20|d:45657"));
    EXPECT_EQ(rows[4], QStringLiteral("n:15|s:A1|n:10|d:45721|b:1"));
}

// A folder that cannot be written, a file that cannot be removed and a full disk: the message is
// the installation's in the user's language, and no file is left behind.
TEST_F(ToolkitExcel, FailuresAreToldInTheUsersLanguageAndLeaveNoFile)
{
    const QString readOnly = dirs.exe() + QStringLiteral("/locked");
    QDir().mkpath(readOnly);
    // Others may still read and enter the folder, so the substitute user below gets in and is
    // refused only when creating the file.
    QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    // Root is not held back by permission bits, so the write would succeed. The effective user is
    // therefore switched around the work; the real user stays root, which allows switching back.
    const bool asRoot = ::geteuid() == 0;
    auto asOther = [&](const std::function<void()>& work) {
        // An ASSERT in here leaves only the lambda. The work has to catch its own export error,
        // because the switch back comes after it.
        if (asRoot)
            ASSERT_EQ(::seteuid(65534), 0);
        work();
        if (asRoot)
            ASSERT_EQ(::seteuid(0), 0);
    };
    asOther([&] {
        try {
            ExcelExport().write(*query, readOnly + QStringLiteral("/list.xlsx"));
            ADD_FAILURE() << "written";
        } catch (const ExcelExportError& error) {
            EXPECT_TRUE(QString::fromUtf8(error.what()).startsWith(QStringLiteral("文件不能建立"))) << error.what();
        }
    });
    EXPECT_TRUE(QDir(readOnly).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());

    // a full disk: writes beyond a small size fail
    const QString path = dirs.exe() + QStringLiteral("/full.xlsx");
    // A 32-character hash repeated 20 times, different in each row, keeps 3000 rows far above the
    // 2048-byte limit even when compressed.
    db.exec("insert into xl_item select 'Z' || g, repeat(md5(g::text), 20), g, g, null, null, 'w' from generate_series(1, 3000) g");
    query->close();
    query->open();
    struct rlimit old {};
    ::getrlimit(RLIMIT_FSIZE, &old);
    // By default SIGXFSZ ends the process when a write passes the size limit. When it is ignored,
    // the write fails with an error that the exporter can report.
    const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Only the soft limit is lowered. The hard limit keeps its value, so the old soft limit can be
    // put back without privileges.
    small.rlim_cur = 2 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    setLanguage(QStringLiteral("lgsimp"));
    QString message;
    // The limit holds for the whole process, so the message is only kept here and checked once
    // limit and handler are restored. If write() does not throw, it stays empty and the check
    // fails.
    try {
        ExcelExport().write(*query, path);
    } catch (const ExcelExportError& error) {
        message = QString::fromUtf8(error.what());
    }
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::signal(SIGXFSZ, oldHandler);
    EXPECT_TRUE(message.startsWith(QStringLiteral("文件不能写完")) || message.startsWith(QStringLiteral("Excel文件不能写入")))
        << message.toStdString() << " " << query->recordCount() << " " << QFileInfo(path).size();
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(QDir(dirs.exe()).entryList({QStringLiteral(".full*")}, QDir::Files | QDir::Hidden).size(), 0);
}
