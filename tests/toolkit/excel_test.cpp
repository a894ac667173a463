#include "toolkitfixture.h"

#include "excelexport.h"
#include "tf_excel.h"
#include "tvqadoquery.h"

#include "field.h"
#include "tedit.h"
#include "tform.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace {

// The cells of a workbook's first sheet as an independent reader sees them (Python's zip and
// XML modules): one line per row, cells separated by "|", each "type:value" with type s (text),
// n (number), d (date-formatted number) or b (boolean); and the sheet's name first.
QStringList readWorkbook(const QString& path)
{
    static const char* script = R"py(
import sys, zipfile, re, xml.etree.ElementTree as ET
ns = {'m': 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'}
z = zipfile.ZipFile(sys.argv[1])
book = ET.fromstring(z.read('xl/workbook.xml'))
print(book.find('m:sheets/m:sheet', ns).get('name'))
styles = ET.fromstring(z.read('xl/styles.xml'))
formats = {f.get('numFmtId'): f.get('formatCode') for f in styles.iter('{%s}numFmt' % ns['m'])}
xfs = [xf.get('numFmtId') for xf in styles.find('m:cellXfs', ns)]
shared = []
if 'xl/sharedStrings.xml' in z.namelist():
    for si in ET.fromstring(z.read('xl/sharedStrings.xml')).findall('m:si', ns):
        shared.append(''.join(t.text or '' for t in si.iter('{%s}t' % ns['m'])))
sheet = ET.fromstring(z.read('xl/worksheets/sheet1.xml'))
for row in sheet.find('m:sheetData', ns):
    cells = []
    for c in row:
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
    p.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromUtf8(script), path});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {QStringLiteral("<reader failed: ") + QString::fromUtf8(p.readAllStandardError()) + QLatin1Char('>')};
    return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

class ToolkitExcel : public toolkit_test::DatabaseFixture {
protected:
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        module.connection = &conn;
        module.user = QStringLiteral("wang");
        db.exec("create table xl_item (code varchar(10) primary key, name text, qty integer, price numeric(10,2),"
                " made date, ok boolean, secret text);"
                "insert into xl_item values ('A1','Bolt ''M6''',10,1.50,'2025-03-05',true,'x'),"
                " ('B2','螺帽',5,0.25,null,false,'y'),('C3','Washer',20,0.10,'2024-12-31',null,'z');");
        db.exec(TVqADOQuery::SysDefSqlCreateStatement().toStdString());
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
    ASSERT_EQ(rows.size(), 4) << rows.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(rows[0], QStringLiteral("SheetName"));
    // hidden columns stay out, the computed column comes along, under the captions
    EXPECT_EQ(rows[1], QStringLiteral("s:編號|s:name|s:qty|s:price|s:made|s:ok|s:amount"));
    // Excel's day number of 2024-12-31 is 45657; the filter and the order of the list hold
    EXPECT_EQ(rows[2], QStringLiteral("s:C3|s:Washer|n:20|n:0.1|d:45657|n:2"));
    EXPECT_EQ(rows[3], QStringLiteral("s:A1|s:Bolt 'M6'|n:10|n:1.5|d:45721|b:1|n:15"));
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
    excel.progress = [&](int, int) { return ++asked < 1; };
    EXPECT_FALSE(excel.write(*query, path));
    EXPECT_GT(asked, 0);
    QFile again(path);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), QByteArray("previous"));
    EXPECT_EQ(QDir(dirs.exe()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("old.xlsx")});
}

TEST_F(ToolkitExcel, TheDialogProposesTheWindowsCaptionAndAddsTheExtension)
{
    std::unique_ptr<Tf_Excel> dialog(createForm<Tf_Excel>());
    dialog->SetDataSet(query);
    EXPECT_EQ(dialog->Edit->text(), QDir(dialog->ExportFolder()).filePath(QStringLiteral("採購單.xlsx")));
    prompts.saveFileAnswer(dirs.exe() + QStringLiteral("/chosen"));
    dialog->BrowseClick();
    EXPECT_EQ(dialog->FileName(), dirs.exe() + QStringLiteral("/chosen.xlsx"));
    ASSERT_TRUE(dialog->OkClick());
    EXPECT_EQ(readWorkbook(dirs.exe() + QStringLiteral("/chosen.xlsx")).size(), 5);
}
