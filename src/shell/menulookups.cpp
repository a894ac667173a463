/*
 * Builds the query that lists a menu item's children and answers two questions about menu items
 * from queries the system data module holds. Each submenu query is new and belongs to its caller,
 * while the permission and form name lookups reuse one shared query each, closing and refilling it
 * at every call.
 */
#include "menulookups.h"

#include "language.h"
#include "sysdatamodule.h"

#include "error.h"
#include "query.h"

namespace {

TSysDataModule& module()
{
    TSysDataModule* m = TSysDataModule::instance();
    if (!m)
        throw db::Error(QStringLiteral("The system data module does not exist."));
    return *m;
}

} // namespace

// Each language's column is given the name caption, so readers of the rows use one field name
// whatever the language. The parameter name stays open for the caller to fill before opening.
QString SubmenuSql(const QString& languageCode)
{
    QString caption;
    switch (LanguageOf(languageCode)) {
    case Language::Mudle:
        caption = QStringLiteral("caption");
        break;
    case Language::Simp:
        caption = QStringLiteral("simpcap caption");
        break;
    case Language::English:
        // a separator keeps its "-" in every language
        caption = QStringLiteral("case when caption='-' then caption else ")
            + EnglishCaptionExpression(kSysmenuCaptions) + QStringLiteral(" end caption");
        break;
    }
    return QStringLiteral("select tag,prname,name,") + caption
        + QStringLiteral(",height,formname,haschild,image,shortcut from Sysmenu where prname=:name order by height");
}

std::unique_ptr<db::Query> NewSubmenuQuery()
{
    auto query = std::make_unique<db::Query>(&module().SysConnect);
    query->setName(QStringLiteral("Q_submenu"));
    // The language is fixed here: a query made before a language change keeps its old caption
    // column.
    query->setSql(SubmenuSql(ReadLanguage()));
    return query;
}

bool MenuAllowed(const QString& usercode, const QString& formname)
{
    db::Query& limit = module().Q_MenuLimit;
    // The last call left this query open, so it is closed before the new values go in.
    limit.close();
    limit.paramByName(QStringLiteral("usercode")).setValue(usercode);
    limit.paramByName(QStringLiteral("formname")).setValue(formname);
    limit.open();
    return !limit.isEmpty();
}

QString GetMenuFormName(int tag)
{
    db::Query& getname = module().Q_getname;
    getname.close();
    getname.paramByName(QStringLiteral("tag")).setValue(tag);
    getname.open();
    // An unknown tag and an item with a blank formname give the same empty answer.
    if (getname.isEmpty())
        return QString();
    return getname.fieldByName(QStringLiteral("formname"))->asString().trimmed();
}
