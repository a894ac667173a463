/*
 * Puts the texts of the report preview and designer, and single system texts, into the user's
 * language. The two builders start from a default-constructed struct and hand pointers to its
 * strings to translate, which uses each string's present text as the key into the form's SysFont
 * rows and overwrites it in place. SystemText asks for one caption by an explicit key instead. No
 * caption is kept between calls, so each builder call reads the rows again.
 */
#include "reportcaptions.h"

#include "language.h"
#include "query.h"
#include "repository.h"
#include "sysdatamodule.h"
#include "translateform.h"

#include <QHash>

namespace {

// The captions of one form's SysFont rows by field name (lower-cased), in the current language.
QHash<QString, QString> captionsOf(const QString& form)
{
    QHash<QString, QString> captions;
    TSysDataModule* module = TSysDataModule::instance();
    // Without the data module or a connection the map stays empty, and translate then leaves the
    // texts as they are.
    if (!module || !module->SysConnect.isConnected())
        return captions;
    db::Query q(&module->SysConnect);
    q.setSql(TranslateFormSql(ReadLanguage()));
    q.paramByName(QStringLiteral("formname")).setValue(form);
    q.open();
    const int field = q.fieldByName(QStringLiteral("FieldName"))->index();
    const int caption = q.fieldByName(QStringLiteral("FieldCaption"))->index();
    // insert replaces an earlier entry, so of two rows whose names differ only in case or outer
    // blanks the later one counts.
    for (int row = 0; row < q.rowCount(); ++row)
        captions.insert(q.displayText(row, field).trimmed().toLower(), q.displayText(row, caption).trimmed());
    return captions;
}

// An English row without its own text reads as its name: the text, as the program wrote it.
void translate(const QString& form, const std::vector<QString*>& texts)
{
    const QHash<QString, QString> captions = captionsOf(form);
    for (QString* text : texts) {
        // "Next" is looked up as "next". A missing row gives an empty caption and a row reading
        // "NEXT" only repeats the name, so both leave "Next" in place.
        const QString caption = captions.value(text->toLower());
        if (!caption.isEmpty() && caption.compare(*text, Qt::CaseInsensitive) != 0)
            *text = caption;
    }
}

} // namespace

QString SystemText(const QString& form, const QString& key, const QString& fallback)
{
    const QString caption = GetFieldCaption(form, key);
    // In English the fallback is never returned: with key "Close", no row or a row reading "close"
    // gives "Close", while a row with other wording is returned as it stands.
    if (CurrentLanguage() == Language::English && (caption.isEmpty() || caption.compare(key, Qt::CaseInsensitive) == 0))
        return key;
    return caption.isEmpty() ? fallback : caption;
}

report::PreviewTexts PreviewTexts(const QString& caption)
{
    report::PreviewTexts t;
    translate(QStringLiteral("F_Preview"), {&t.first, &t.prior, &t.next, &t.last, &t.pageOf,
                                                                  &t.find, &t.pdf, &t.print, &t.close, &t.notFound,
                                                                  &t.pageWidth});
    // Set after translate, so the caller's caption is shown as given and not looked up.
    t.caption = caption;
    return t;
}

report::DesignerTexts DesignerTexts()
{
    report::DesignerTexts t;
    // A text left out of this list keeps its default wording in all languages.
    std::vector<QString*> texts{&t.addBand, &t.text, &t.expression, &t.line, &t.box, &t.image, &t.remove,
                                &t.alignLeft, &t.alignTop, &t.sameWidth, &t.undo, &t.redo, &t.save, &t.saveAs,
                                &t.preview, &t.close, &t.propText, &t.propPipeline, &t.propField, &t.propX,
                                &t.propY, &t.propWidth, &t.propHeight, &t.propFontSize, &t.propBold, &t.propAlign,
                                &t.propBandHeight, &t.propBandPipeline, &t.propGroupField, &t.newReport, &t.open,
                                &t.askSave, &t.propPageSet, &t.propFormat, &t.propDecimals, &t.propThousands,
                                &t.propFormatText, &t.barcode, &t.qrCode, &t.parameters, &t.propFont, &t.propItalic,
                                &t.propColor, &t.propBackground, &t.propNoBackground, &t.propFrame, &t.propLineWidth,
                                &t.propWrap, &t.propFile, &t.propBarcode, &t.propVisibleWhen, &t.propHighlightWhen,
                                &t.propHighlightColor, &t.propHighlightBold, &t.propNewPage, &t.propPaper,
                                &t.customSize, &t.propOrientation, &t.portrait, &t.landscape, &t.propPageWidth,
                                &t.propPageHeight, &t.propMarginLeft, &t.propMarginTop, &t.propMarginRight,
                                &t.propMarginBottom, &t.paramName, &t.paramCaption, &t.paramKind, &t.paramDefault,
                                &t.addParameter};
    // The loops go by reference because translate writes through these pointers; a copy would be
    // gone by then.
    for (QString& name : t.bandNames)
        texts.push_back(&name);
    for (QString& name : t.formatNames)
        texts.push_back(&name);
    for (QString& name : t.parameterKinds)
        texts.push_back(&name);
    translate(QStringLiteral("F_RepDesigner"), texts);
    t.fileFilter = QStringLiteral("FarstReport(*.rtm)|*.rtm");
    return t;
}

QString ReportFace()
{
    // Lower-cased, so the case of the stored code does not matter. A code other than the two
    // tested below gets the traditional face.
    const QString code = ReadLanguage().toLower();
    if (code == QLatin1String("lgsimp"))
        return QStringLiteral("Noto Sans CJK SC");
    if (code == QLatin1String("lgenglish"))
        return {};
    return QStringLiteral("Noto Sans CJK TC");
}
