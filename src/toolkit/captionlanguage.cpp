/*
 * Picks the caption for a language code, as SQL text for a select or from texts already read. Both
 * forms must keep the same choice of column, so a change to one belongs in the other.
 */
#include "captionlanguage.h"

QString EnglishCaptionExpression(const CaptionColumns& columns, const QString& prefix)
{
    // An English caption of blanks only trims to '', nullif turns that into null, and isnull then
    // takes the name.
    return QStringLiteral("isnull(nullif(btrim(%1%2),''),%1%3)").arg(prefix, columns.english, columns.name);
}

QString CaptionExpression(const QString& languageCode, const CaptionColumns& columns, const QString& prefix)
{
    const QString code = languageCode.trimmed().toLower();
    if (code == QLatin1String("lgsimp"))
        return prefix + columns.simp;
    if (code == QLatin1String("lgenglish"))
        return EnglishCaptionExpression(columns, prefix);
    return prefix + columns.mudle;
}

QString CaptionOf(const QString& languageCode, const QString& mudle, const QString& simp, const QString& english,
                  const QString& name)
{
    const QString code = languageCode.trimmed().toLower();
    if (code == QLatin1String("lgsimp"))
        return simp.trimmed();
    if (code == QLatin1String("lgenglish")) {
        const QString text = english.trimmed();
        return text.isEmpty() ? name.trimmed() : text;
    }
    return mudle.trimmed();
}
