/*
 * Looks up a form's captions in SysFont for the current language and puts them on its widgets.
 * Both functions take their SQL from the same helper, so the statement named ahead has the same
 * text as the one run later, as long as the language stays the same. ApplyWordCaptions gathers the
 * rows into a hash keyed by lower-cased field name and then walks the controls.
 */
#include "wordcaptions.h"

#include "language.h"
#include "sysdatamodule.h"

#include "field.h"
#include "parameters.h"
#include "query.h"
#include "readpipeline.h"

#include <QAbstractButton>
#include <QHash>
#include <QLabel>

namespace {

QString wordCaptionsStatement()
{
    return QStringLiteral("select fieldname, ") + SysFontCaptionColumn(CurrentLanguage())
        + QStringLiteral(" as caption from SysFont where formname=:formname and tablename='caption'");
}

} // namespace

void ReadWordCaptionsAhead(db::ReadAhead& ahead, const QString& formname)
{
    const QString statement = wordCaptionsStatement();
    db::Parameters keys;
    keys.parseSql(statement);
    keys.byName(QStringLiteral("formname")).setValue(formname);
    ahead.add(statement, keys);
}

void ApplyWordCaptions(const QString& formname, const QList<QPair<QWidget*, QString>>& controls)
{
    TSysDataModule* module = TSysDataModule::instance();
    // Without a connection, or when the query fails, the controls simply keep the texts they have.
    if (!module || !module->SysConnect.isConnected())
        return;
    db::Query rows(&module->SysConnect);
    rows.setSql(wordCaptionsStatement());
    rows.paramByName(QStringLiteral("formname")).setValue(formname);
    if (!rows.openOrExecute() || !rows.isActive())
        return;
    QHash<QString, QString> captions;
    for (rows.first(); !rows.eof(); rows.next()) {
        const QString caption = rows.fieldByName(QStringLiteral("caption"))->asString().trimmed();
        // A blank caption stays out of the hash, so its control keeps its present text instead of
        // being emptied.
        if (!caption.isEmpty())
            captions.insert(rows.fieldByName(QStringLiteral("fieldname"))->asString().trimmed().toLower(), caption);
    }
    for (const auto& [control, word] : controls) {
        const auto found = captions.constFind(word.toLower());
        if (found == captions.cend() || !control)
            continue;
        if (auto* button = qobject_cast<QAbstractButton*>(control))
            button->setText(*found);
        else if (auto* label = qobject_cast<QLabel*>(control))
            label->setText(*found);
        else
            control->setProperty("caption", *found); // a tab sheet
    }
}
