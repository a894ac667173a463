#include "translateform.h"

#include "captionlanguage.h"
#include "programdatamodule.h"

#include "control.h"
#include "parameters.h"
#include "query.h"
#include "readpipeline.h"
#include "tform.h"

#include <QHash>
#include <QWidget>

namespace {

enum class Kind { None, ButtonLike, CaptionOnly };

Kind kindOf(const QObject* component)
{
    const QString name = QString::fromLatin1(component->metaObject()->className()).toLower();
    static const QStringList buttonLike{QStringLiteral("ttoolbutton"), QStringLiteral("tbutton"),
                                        QStringLiteral("tbitbtn"), QStringLiteral("tcheckbox"),
                                        QStringLiteral("tradiobutton")};
    static const QStringList captionOnly{QStringLiteral("tlabel"), QStringLiteral("ttabsheet"),
                                         QStringLiteral("tpanel"), QStringLiteral("tgroupbox")};
    if (buttonLike.contains(name))
        return Kind::ButtonLike;
    if (captionOnly.contains(name))
        return Kind::CaptionOnly;
    return Kind::None;
}

} // namespace

QString TranslateFormSql(const QString& languageCode)
{
    // the codes compare as the client's language does: blanks around and letter case ignored
    QString caption = CaptionExpression(languageCode, kSysFontCaptions);
    if (caption != kSysFontCaptions.mudle)
        caption += QStringLiteral(" as FieldCaption");
    return QStringLiteral("Select FormName,TableName,FieldName,") + caption
        + QStringLiteral(",ReadOnly,Visible From Sysfont where formname=:formname");
}

void ReadTranslateFormAhead(db::ReadAhead& ahead, const QString& formname)
{
    const QString statement = TranslateFormSql(ProgramLanguageCode());
    db::Parameters keys;
    keys.parseSql(statement);
    keys.byName(QStringLiteral("formname")).setValue(formname);
    ahead.add(statement, keys);
}

void TranslateForm(QWidget* form, const QString& formname, db::Connection& connection)
{
    if (!form)
        return;
    db::Query query(&connection);
    query.setSql(TranslateFormSql(ProgramLanguageCode()));
    query.paramByName(QStringLiteral("formname")).setValue(formname);
    query.open();
    const int formCol = query.fieldByName(QStringLiteral("FormName"))->index();
    const int tableCol = query.fieldByName(QStringLiteral("TableName"))->index();
    const int fieldCol = query.fieldByName(QStringLiteral("FieldName"))->index();
    const int captionCol = query.fieldByName(QStringLiteral("FieldCaption"))->index();
    // the components by name without regard to case, the first of a name as ui::findComponent
    // finds it: one walk of the window for all the rows
    // a window held inside this one (an MDI child of the frame, a dialog it owns) is a form of
    // its own, translated by its own rows: its components are not this form's
    const auto ownComponent = [form](const QObject* o) {
        for (; o && o != form; o = o->parent())
            if (qobject_cast<const TForm*>(o))
                return false;
        return true;
    };
    QHash<QString, QObject*> components;
    for (QObject* o : form->findChildren<QObject*>()) {
        if (!ownComponent(o))
            continue;
        const QString key = o->objectName().toLower();
        if (!key.isEmpty() && !components.contains(key))
            components.insert(key, o);
    }
    for (int row = 0; row < query.rowCount(); ++row) {
        const QString name = query.value(row, fieldCol).toString().trimmed().toLower();
        const QString caption = query.value(row, captionCol).toString().trimmed();
        if (name.isEmpty() || caption.isEmpty())
            continue;
        if (query.value(row, formCol).toString().trimmed().toLower() == name)
            form->setWindowTitle(caption);
        // a row of the table "title" titles the window in every language: in English its field
        // name is the title itself, where a row named after the form would show the form's name
        if (query.value(row, tableCol).toString().trimmed().compare(QLatin1String("title"), Qt::CaseInsensitive) == 0) {
            form->setWindowTitle(caption);
            continue;
        }
        QObject* component = components.value(name);
        if (!component)
            continue;
        switch (kindOf(component)) {
        case Kind::ButtonLike:
            ui::setCaption(component, caption);
            ui::setHint(component, caption);
            ui::setShowHint(component, true);
            break;
        case Kind::CaptionOnly:
            ui::setCaption(component, caption);
            break;
        case Kind::None:
            break;
        }
    }
}
