/*
 * Chooses the updater's wording and Qt's locale from one registry value. Both text() and
 * applyLanguage() ask machineLanguage(), which reads the registry anew at each call, so nothing is
 * cached; texts already set on controls do not follow a later change. Translation is a lookup in a
 * fixed table whose key is the traditional Chinese wording, so changing a caller's text means
 * changing its row too.
 */
#include "updatertexts.h"

#include "platformlocale.h"
#include "registry.h"

#include <QLocale>

namespace updater {

namespace {

// One row of the table: the lookup key and its two translations, all decoded as UTF-8. The three
// must carry the same %1 and %2, because callers fill them in after the lookup.
struct Text {
    const char* traditional;
    const char* simplified;
    const char* english;
};

// clang-format off
const Text kTexts[] = {
    {"系統更新", "系统更新", "Update"},
    {"系統更新程式", "系统更新程序", "Program Update"},
    {"請選擇更新源資料庫:", "请选择更新源数据库:", "Folder of the new program:"},
    {"記住路徑", "记住路径", "Remember the folder"},
    {"確定", "确定", "OK"},
    {"退出", "退出", "Exit"},
    {"備註", "备注", "Notes"},
    {"取消", "取消", "Cancel"},
    {"1.註冊表位置為:", "1.注册表位置为:", "1. The folder is remembered in the registry at: "},
    {"2.選擇資料庫名稱與執行文件的資料庫名稱一定要一樣.", "2.选择数据库名称与执行文件的数据库名称一定要一样.",
     "2. The chosen folder must have the same name as the program's folder."},
    {"系統更新失敗......", "系统更新失败......", "The update failed......"},
    {"找不到源資料夾 \"%1\"", "找不到源文件夹 \"%1\"", "The source folder \"%1\" does not exist"},
    {"找不到目標資料夾 \"%1\"", "找不到目标文件夹 \"%1\"", "The target folder \"%1\" does not exist"},
    {"無法複製 \"%1\": 目標資料夾 \"%2\" 就是源資料夾或位於其中", "无法复制 \"%1\": 目标文件夹 \"%2\" 就是源文件夹或位于其中",
     "Cannot copy \"%1\": the target folder \"%2\" is the source folder or lies inside it"},
    {"無法讀取 \"%1\"", "无法读取 \"%1\"", "Cannot read \"%1\""},
    {"無法讀取 \"%1\": %2", "无法读取 \"%1\": %2", "Cannot read \"%1\": %2"},
    {"無法讀取文件 \"%1\"", "无法读取文件 \"%1\"", "Cannot read the file \"%1\""},
    {"無法讀取文件 \"%1\": %2", "无法读取文件 \"%1\": %2", "Cannot read the file \"%1\": %2"},
    {"無法建立資料夾 \"%1\"", "无法建立文件夹 \"%1\"", "Cannot make the folder \"%1\""},
    {"無法建立資料夾 \"%1\": %2", "无法建立文件夹 \"%1\": %2", "Cannot make the folder \"%1\": %2"},
    {"無法建立資料夾 \"%1\": 已有同名的文件", "无法建立文件夹 \"%1\": 已有同名的文件",
     "Cannot make the folder \"%1\": a file of that name is in the way"},
    {"無法複製文件 \"%1\": %2", "无法复制文件 \"%1\": %2", "Cannot copy the file \"%1\": %2"},
    {"無法複製文件 \"%1\": 已有同名的資料夾", "无法复制文件 \"%1\": 已有同名的文件夹",
     "Cannot copy the file \"%1\": a folder of that name is in the way"},
    {"無法複製文件 \"%1\": 無法移除原有的文件", "无法复制文件 \"%1\": 无法移除原有的文件",
     "Cannot copy the file \"%1\": the file there cannot be removed"},
    {"無法替換資料夾 \"%1\": %2", "无法替换文件夹 \"%1\": %2", "Cannot replace the folder \"%1\": %2"},
};
// clang-format on

} // namespace

TextLanguage machineLanguage()
{
    // A missing value becomes an empty string and so ends as Traditional. Blanks around the code
    // and its case do not matter: " LGSimp " still gives Simplified.
    const std::optional<QString> code = core::Registry(core::RegistryRoot::CurrentConfig)
                                            .value(QStringLiteral("System\\CurrentControlSet\\SERVICES\\Language"),
                                                   QStringLiteral("Language"));
    const QString lower = code ? code->trimmed().toLower() : QString();
    if (lower == QLatin1String("lgsimp"))
        return TextLanguage::Simplified;
    if (lower == QLatin1String("lgenglish"))
        return TextLanguage::English;
    return TextLanguage::Traditional;
}

QString text(const QString& traditional)
{
    const TextLanguage language = machineLanguage();
    // Traditional needs no lookup, so a text missing from the table shows up only in the other two
    // languages.
    if (language == TextLanguage::Traditional)
        return traditional;
    for (const Text& t : kTexts) {
        // The whole string must match, placeholders included, so text() has to be called before
        // arg(); once %1 is replaced by a path, no row fits.
        if (traditional == QString::fromUtf8(t.traditional))
            return QString::fromUtf8(language == TextLanguage::Simplified ? t.simplified : t.english);
    }
    return traditional;
}

void applyLanguage()
{
    switch (machineLanguage()) {
    case TextLanguage::Simplified:
        // Script and territory are given along with the language because Chinese alone would not
        // tell the simplified from the traditional variant.
        ui::applyPlatformLocale(QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China));
        break;
    case TextLanguage::English:
        ui::applyPlatformLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        break;
    case TextLanguage::Traditional:
        ui::applyPlatformLocale(QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan));
        break;
    }
}

} // namespace updater
