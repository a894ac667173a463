/*
 * Streams a data set into an .xlsx file through libxlsxwriter. write() first settles fields and
 * titles, either from the visible fields or from the columns GridColumns() took from a grid, then
 * writes titles and rows from top to bottom into a hidden partial file beside the target. The
 * partial file takes the target's name only after the workbook has closed without an error. On a
 * cancel or a library error the workbook is closed first and the partial file removed after it,
 * and the error leaves as an ExcelExportError whose text fail() chooses.
 */
#include "excelexport.h"

#include "dataset.h"
#include "field.h"
#include "programdatamodule.h"
#include "tcolumn.h"
#include "tdbgrid.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QTime>

#include <xlsxwriter.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// workbook_close both writes the file out and frees the workbook. Letting the unique_ptr go
// therefore still puts a file on disk, and a path that gives up must remove it afterwards, not
// before.
struct WorkbookCloser {
    void operator()(lxw_workbook* workbook) const
    {
        if (workbook)
            workbook_close(workbook);
    }
};

// Invalid parts stay zero: a time without a date becomes a plain fraction of a day, a date without
// a time its midnight. Milliseconds go into the seconds, so 12:30:15.250 gives sec 15.25.
lxw_datetime toExcel(const QDate& date, const QTime& time)
{
    lxw_datetime out{};
    if (date.isValid()) {
        out.year = date.year();
        out.month = date.month();
        out.day = date.day();
    }
    if (time.isValid()) {
        out.hour = time.hour();
        out.min = time.minute();
        out.sec = time.second() + time.msec() / 1000.0;
    }
    return out;
}

QString message(const char* english, const char* traditional)
{
    return ProgramMessage(QStringLiteral("F_Excel"), QString::fromLatin1(english), QString::fromUtf8(traditional));
}

[[noreturn]] void failWith(const QString& path, const QString& text)
{
    // what() carries UTF-8: the message, a line break, then the path the user chose, not that of
    // the partial file.
    throw ExcelExportError((text + QLatin1Char('\n') + path).toStdString());
}

QString cannotCreate()
{
    return message("The file cannot be created", "文件不能建立,請檢查文件夾是否可以寫入......");
}

[[noreturn]] void fail(const QString& path, lxw_error error)
{
    // failWith does not return, so no case runs on into the next although there is no break.
    switch (error) {
    case LXW_ERROR_CREATING_XLSX_FILE:
        failWith(path, cannotCreate());
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE:
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_PARAMETER_ERROR:
    case LXW_ERROR_ZIP_BAD_ZIP_FILE:
    case LXW_ERROR_ZIP_INTERNAL_ERROR:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
    case LXW_ERROR_MEMORY_MALLOC_FAILED:
        failWith(path, message("The file cannot be written out", "文件不能寫完,請檢查磁盤空間......"));
    case LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED:
        failWith(path, message("A text is too long for a cell", "有文字太長,不能寫入Excel單元格......"));
    // A refused sheet name ends here too, because addSheet reports it with a code that has no case
    // of its own.
    default:
        failWith(path, message("The workbook cannot be written", "Excel文件不能寫入......"));
    }
}

} // namespace

QStringList ExcelExport::ExportedFields(const db::DataSet& dataSet)
{
    QStringList names;
    for (int i = 0; i < dataSet.fieldCount(); ++i)
        if (dataSet.field(i)->isVisible())
            names << dataSet.field(i)->fieldName();
    return names;
}

QList<ExcelExport::Column> ExcelExport::GridColumns(const TDBGrid& grid)
{
    QList<Column> shown;
    const QHeaderView* header = grid.horizontalHeader();
    const QList<TColumn*>& columns = grid.columns();
    for (int visual = 0; visual < columns.size(); ++visual) {
        // The user may have dragged columns, so the header translates the place on screen into the
        // column's index. With columns A, B, C and C dragged to the front, visual 0 gives logical
        // 2. A header without such a section answers -1 and the list's own order is used; an index
        // outside the list yields a null column, which is skipped.
        const int logical = header ? header->logicalIndex(visual) : visual;
        const TColumn* column = columns.value(logical < 0 ? visual : logical);
        if (column && column->visible() && !column->fieldName().isEmpty())
            shown.append({column->fieldName(), column->title()});
    }
    return shown;
}

bool ExcelExport::write(const db::DataSet& dataSet, const QString& path) const
{
    std::vector<const db::Field*> fields;
    QStringList titles;
    if (columns.isEmpty()) {
        for (const QString& name : ExportedFields(dataSet)) {
            fields.push_back(dataSet.fieldByName(name));
            titles << fields.back()->displayLabel();
        }
    } else {
        for (const Column& column : columns) {
            // A column whose field the data set lacks is left out together with its title, so
            // fields and titles keep matching indexes.
            if (const db::Field* field = dataSet.findField(column.field)) {
                fields.push_back(field);
                titles << column.title;
            }
        }
    }

    // beside the target, so the finished file only needs a rename
    const QFileInfo target(path);
    // For /data/list.xlsx this is /data/.list.xlsx.partial.
    const QString partial = target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".partial");
    // An interrupted export may have left one behind.
    QFile::remove(partial);
    const QByteArray partialName = QFile::encodeName(partial);
    const QByteArray tmpdir = QFile::encodeName(QDir::tempPath());
    lxw_workbook_options options{};
    // In this mode the library keeps only the current row in memory and flushes it when a later
    // one starts. Cells must therefore be written row by row downwards; going back to an earlier
    // row of a sheet would lose the cell.
    options.constant_memory = LXW_TRUE;
    // The options only borrow this buffer, so tmpdir has to stay alive until the workbook is
    // created.
    options.tmpdir = const_cast<char*>(tmpdir.constData());
    // Lets the zip container and the parts inside it grow beyond 4 GB.
    options.use_zip64 = LXW_TRUE;
    std::unique_ptr<lxw_workbook, WorkbookCloser> workbook(workbook_new_opt(partialName.constData(), &options));
    if (!workbook)
        failWith(path, cannotCreate());
    lxw_format* bold = workbook_add_format(workbook.get());
    format_set_bold(bold);
    lxw_format* dateFormat = workbook_add_format(workbook.get());
    format_set_num_format(dateFormat, "yyyy-mm-dd");
    lxw_format* dateTimeFormat = workbook_add_format(workbook.get());
    format_set_num_format(dateTimeFormat, "yyyy-mm-dd hh:mm:ss");
    lxw_format* timeFormat = workbook_add_format(workbook.get());
    format_set_num_format(timeFormat, "hh:mm:ss");

    // Wraps the library's cell writes. fail() throws, so the workbook has to be closed and the
    // partial file removed before it is called.
    auto check = [&](lxw_error error) {
        if (error != LXW_NO_ERROR) {
            workbook.reset();
            QFile::remove(partial);
            fail(path, error);
        }
    };
    // the rows beyond a sheet's last go on to the next one, under the titles again
    const int perSheet = std::clamp(rowsPerSheet, 1, int(LXW_ROW_MAX) - 1);
    lxw_worksheet* sheet = nullptr;
    auto addSheet = [&](int number) {
        QString name = sheetName;
        if (number > 1) {
            // The name is shortened to make room for the suffix within the library's limit of 31
            // characters: for sheet 2, " (2)" takes 4, so at most 27 of the name remain.
            const QString suffix = QStringLiteral(" (%1)").arg(number);
            name = name.left(int(LXW_SHEETNAME_MAX) - suffix.size()) + suffix;
        }
        sheet = workbook_add_worksheet(workbook.get(), name.toUtf8().constData());
        if (!sheet) {
            workbook.reset();
            QFile::remove(partial);
            fail(path, LXW_ERROR_SHEETNAME_LENGTH_EXCEEDED);
        }
        // Titles take row 0 and must come before any data row of the sheet, as constant memory
        // does not allow returning to them.
        for (size_t c = 0; c < fields.size(); ++c) {
            const QString& label = titles.at(int(c));
            check(worksheet_write_string(sheet, 0, lxw_col_t(c), label.toUtf8().constData(), bold));
        }
    };
    addSheet(1);
    const int rows = dataSet.rowCount();
    QByteArray text;
    for (int row = 0; row < rows; ++row) {
        // Asked at rows 0, 512, 1024 and so on. An empty data set skips the loop and gets only the
        // closing call with 0 of 0.
        if (progress && row % 512 == 0 && !progress(row, rows)) {
            workbook.reset();
            QFile::remove(partial);
            return false;
        }
        // perSheet leaves one row of the sheet for the titles. At 1048575, data row 1048574 still
        // lands in the first sheet's last row (index 1048575), while data row 1048575 opens sheet
        // 2 and gets index 1 there.
        if (row > 0 && row % perSheet == 0)
            addSheet(row / perSheet + 1);
        const lxw_row_t r = lxw_row_t(row % perSheet + 1);
        for (size_t c = 0; c < fields.size(); ++c) {
            const int column = fields[c]->index();
            // A null leaves its cell empty instead of writing a zero or an empty text.
            if (dataSet.isNull(row, column))
                continue;
            const lxw_col_t col = lxw_col_t(c);
            switch (fields[c]->dataType()) {
            case db::FieldType::SmallInt:
            case db::FieldType::Integer:
            case db::FieldType::LargeInt:
            case db::FieldType::Float:
            case db::FieldType::BCD:
            case db::FieldType::Currency:
                check(worksheet_write_number(sheet, r, col, dataSet.value(row, column).toDouble(), nullptr));
                break;
            case db::FieldType::Boolean:
                check(worksheet_write_boolean(sheet, r, col, dataSet.value(row, column).toBool(), nullptr));
                break;
            case db::FieldType::Date: {
                const QDate date = dataSet.value(row, column).toDate();
                // Excel's day numbers begin in 1900, so an earlier or invalid date is written as
                // the text the data set displays.
                if (date.isValid() && date.year() >= 1900) {
                    lxw_datetime dt = toExcel(date, QTime());
                    check(worksheet_write_datetime(sheet, r, col, &dt, dateFormat));
                } else {
                    check(worksheet_write_string(sheet, r, col, dataSet.displayText(row, column).toUtf8().constData(), nullptr));
                }
                break;
            }
            case db::FieldType::DateTime: {
                const QDateTime stamp = dataSet.value(row, column).toDateTime();
                if (stamp.isValid() && stamp.date().year() >= 1900) {
                    lxw_datetime dt = toExcel(stamp.date(), stamp.time());
                    check(worksheet_write_datetime(sheet, r, col, &dt, dateTimeFormat));
                } else {
                    check(worksheet_write_string(sheet, r, col, dataSet.displayText(row, column).toUtf8().constData(), nullptr));
                }
                break;
            }
            case db::FieldType::Time: {
                const QTime time = dataSet.value(row, column).toTime();
                // No date is passed, so the cell holds only the time of day; an invalid time falls
                // back to the displayed text.
                lxw_datetime dt = toExcel(QDate(), time);
                check(time.isValid() ? worksheet_write_datetime(sheet, r, col, &dt, timeFormat)
                                     : worksheet_write_string(sheet, r, col, dataSet.displayText(row, column).toUtf8().constData(), nullptr));
                break;
            }
            case db::FieldType::Blob:
                break; // pictures and other binary values stay out of the sheet
            default: {
                int length = 0;
                const char* raw = dataSet.rawText(row, column, &length);
                // The raw text comes with a length, but the library expects a terminated string;
                // the QByteArray copy adds the terminator. Without raw text the value is converted
                // instead.
                text = raw ? QByteArray(raw, length) : dataSet.value(row, column).toString().toUtf8();
                check(worksheet_write_string(sheet, r, col, text.constData(), nullptr));
            }
            }
        }
    }
    // The last chance to cancel, before the workbook is put together and the old file is touched.
    if (progress && !progress(rows, rows)) {
        workbook.reset();
        QFile::remove(partial);
        return false;
    }
    // workbook_close frees the workbook even when it fails, so ownership is released first;
    // otherwise the unique_ptr would close it a second time.
    const lxw_error closed = workbook_close(workbook.release());
    if (closed != LXW_NO_ERROR) {
        QFile::remove(partial);
        fail(path, closed);
    }
    // QFile::rename does not replace an existing file, so the old one has to go first. It is kept
    // until here so that a cancelled or failed write leaves it as it was.
    if (QFile::exists(path) && !QFile::remove(path)) {
        QFile::remove(partial);
        failWith(path, message("The old file cannot be removed", "系統刪除文件失敗,文件名稱不能重復,請輸入......"));
    }
    if (!QFile::rename(partial, path)) {
        QFile::remove(partial);
        failWith(path, cannotCreate());
    }
    return true;
}
