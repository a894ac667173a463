#include "platformlanguage.h"

#include "shelllog.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

namespace {

QPointer<QTranslator> g_qtTranslator;

} // namespace

QLocale LocaleOf(Language language)
{
    switch (language) {
    case Language::Simp: return QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China);
    case Language::English: return QLocale(QLocale::English, QLocale::UnitedStates);
    case Language::Mudle: break;
    }
    return QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan);
}

void ApplyPlatformLanguage(Language language)
{
    const QLocale locale = LocaleOf(language);
    QLocale::setDefault(locale);
    if (!QCoreApplication::instance())
        return;
    if (g_qtTranslator) {
        QCoreApplication::removeTranslator(g_qtTranslator);
        delete g_qtTranslator.data();
    }
    if (language == Language::English)
        return; // Qt's own texts are English
    auto* translator = new QTranslator(QCoreApplication::instance());
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    const QString name = language == Language::Simp ? QStringLiteral("qtbase_zh_CN") : QStringLiteral("qtbase_zh_TW");
    if (!translator->load(name, folder)) {
        qCWarning(lcShell).noquote() << "Qt's translation" << name << "is missing in" << folder;
        delete translator;
        return;
    }
    QCoreApplication::installTranslator(translator);
    g_qtTranslator = translator;
}

void ApplyPlatformLanguage()
{
    ApplyPlatformLanguage(CurrentLanguage());
}
