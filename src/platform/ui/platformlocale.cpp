/*
 * Sets the default locale and swaps the one translator that supplies Qt's own texts, held in
 * g_qtTranslator between calls.
 */
#include "platformlocale.h"

#include "uilog.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

namespace ui {

namespace {

// The translator is a child of the application, so this pointer turns null when the application
// deletes it.
QPointer<QTranslator> g_qtTranslator;

} // namespace

void applyPlatformLocale(const QLocale& locale)
{
    QLocale::setDefault(locale);
    // A translator needs an application object; before there is one, only the default locale is
    // set.
    if (!QCoreApplication::instance())
        return;
    if (g_qtTranslator) {
        QCoreApplication::removeTranslator(g_qtTranslator);
        delete g_qtTranslator.data();
    }
    if (locale.language() != QLocale::Chinese)
        return; // Qt's own texts are English
    auto* translator = new QTranslator(QCoreApplication::instance());
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // Chinese in any script other than Simplified gets the Traditional texts.
    const QString name = locale.script() == QLocale::SimplifiedChineseScript ? QStringLiteral("qtbase_zh_CN")
                                                                              : QStringLiteral("qtbase_zh_TW");
    // The old translator is already gone here, so after a failed load Qt's texts are English.
    if (!translator->load(name, folder)) {
        qCWarning(lcUi).noquote() << "Qt's translation" << name << "is missing in" << folder;
        delete translator;
        return;
    }
    QCoreApplication::installTranslator(translator);
    g_qtTranslator = translator;
}

} // namespace ui
