/*
 * Lets the user choose date and time formats, the language and an identity-check flag, and stores
 * them in the registry. The constructor fills the boxes with default choices, lays the saved
 * values over them, and then formats the current time as a sample. The test button repeats that
 * sample from the boxes without storing the formats. The OK button writes every choice first and
 * then has the formats and the language applied. Language codes and list rows are matched by
 * position, as are the seven format names and their values, so neither order can change alone.
 */
#include "tf_arear.h"

#include "language.h"
#include "platformlanguage.h"
#include "regional.h"
#include "repository.h"
#include "shelllog.h"
#include "sysdatamodule.h"
#include "sysfiles.h"
#include "translateform.h"

#include "formatsettings.h"
#include "tbutton.h"
#include "tcheckbox.h"
#include "tcombobox.h"
#include "tedit.h"
#include "tlabel.h"
#include "tpagecontrol.h"
#include "ttabsheet.h"

#include <QDateTime>

using core::RegistryRoot;

namespace {

// Reads the client's own copy of a setting, not the user's Control Panel value; empty means that
// nothing is saved.
QString saved(const QString& name)
{
    return RegReadStr(RegistryRoot::CurrentConfig, kLanguageKey, name);
}

// the codes the language list stores, in its order
const QStringList& languageCodes()
{
    // The position is the row in cmbLang: 0 is lgSimp (简体中文), 1 is lgmudle (繁體中文), 2 is lgEnglish.
    // Reordering one list without the other would store the wrong language.
    static const QStringList codes{QStringLiteral("lgSimp"), QStringLiteral("lgmudle"), QStringLiteral("lgEnglish")};
    return codes;
}

// Short dates as the platform's locales write them: year first (Chinese), day first (most of
// Europe), month first (the United States).
QStringList shortDates()
{
    return {QStringLiteral("yyyy/mm/dd"), QStringLiteral("yyyy/m/d"), QStringLiteral("yyyy-mm-dd"),
            QStringLiteral("dd/mm/yyyy"), QStringLiteral("d/m/yyyy"), QStringLiteral("dd.mm.yyyy"),
            QStringLiteral("mm/dd/yyyy"), QStringLiteral("m/d/yyyy")};
}

// Long dates and the morning and afternoon symbols in the words of the clerk's language.
QStringList longDates(Language language)
{
    const QStringList english{QStringLiteral("dddd, mmmm d, yyyy"), QStringLiteral("d mmmm yyyy"),
                              QStringLiteral("mmmm d, yyyy")};
    if (language == Language::English)
        return english;
    // The Chinese forms come first because addCombo() preselects row 0; the English ones stay
    // available after them.
    return QStringList{QStringLiteral("yyyy'年'MM'月'dd'日'"), QStringLiteral("yyyy'年'M'月'd'日'")} + english;
}

QStringList morning(Language language)
{
    if (language == Language::English)
        return {QStringLiteral("AM")};
    return {QStringLiteral("上午"), QStringLiteral("AM")};
}

QStringList afternoon(Language language)
{
    if (language == Language::English)
        return {QStringLiteral("PM")};
    return {QStringLiteral("下午"), QStringLiteral("PM")};
}

} // namespace

Tf_Arear::Tf_Arear(QWidget* owner)
    : TForm(owner)
{
    setObjectName(QStringLiteral("f_Arear"));
    setCaption(QStringLiteral("區域變數設定"));
    setBorderStyle(bsDialog);
    setBorderIcons(biSystemMenu);
    setPosition(poScreenCenter);
    resize(420, 300);

    QWidget* c = client();
    PageControl1 = new TPageControl(c);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setGeometry(8, 8, 404, 236);
    const auto page = [this](const char* name, const QString& caption) {
        auto* sheet = new TTabSheet(PageControl1);
        sheet->setObjectName(QString::fromLatin1(name));
        sheet->setCaption(caption);
        return sheet;
    };
    TabSheet1 = page("TabSheet1", QStringLiteral("日期格式設定"));
    TabSheet2 = page("TabSheet2", QStringLiteral("時間格式設定"));
    TabSheet3 = page("TabSheet3", QStringLiteral("語系設定"));

    // Read once for the lists of this window, so picking another language in cmbLang does not
    // refill the long dates or the morning and afternoon symbols.
    const Language language = CurrentLanguage();
    cmbSimDate = addCombo(TabSheet1, "cmbSimDate", QStringLiteral("簡短日期定議:"), shortDates(), 16);
    cmbSimComp = addCombo(TabSheet1, "cmbSimComp", QStringLiteral("簡短日期字元:"),
                          {QStringLiteral("/"), QStringLiteral("-"), QStringLiteral(".")}, 52);
    cmbComDate = addCombo(TabSheet1, "cmbComDate", QStringLiteral("完整日期定義:"), longDates(language), 88);
    edtSimExp = new TEdit(TabSheet1);
    edtSimExp->setObjectName(QStringLiteral("edtSimExp"));
    edtSimExp->setReadOnly(true);
    edtSimExp->setGeometry(140, 130, 220, 24);

    cmbTime = addCombo(TabSheet2, "cmbTime", QStringLiteral("時間格式:"),
                       {QStringLiteral("hh:mm:ss"), QStringLiteral("tt hh:mm:ss"), QStringLiteral("tt h:mm:ss"),
                        QStringLiteral("h:mm:ss")}, 16);
    cmbComp = addCombo(TabSheet2, "cmbComp", QStringLiteral("時間分格字元:"), {QStringLiteral(":")}, 52);
    cmbMf = addCombo(TabSheet2, "cmbMf", QStringLiteral("上午符號:"), morning(language), 88);
    cmbAf = addCombo(TabSheet2, "cmbAf", QStringLiteral("下午符號:"), afternoon(language), 124);
    EditExp = new TEdit(TabSheet2);
    EditExp->setObjectName(QStringLiteral("EditExp"));
    EditExp->setReadOnly(true);
    EditExp->setGeometry(140, 164, 220, 24);

    // each language named in its own script; the list stores its code
    cmbLang = addCombo(TabSheet3, "cmbLang", QStringLiteral("請選擇系統語系:"),
                       {QStringLiteral("简体中文"), QStringLiteral("繁體中文"), QStringLiteral("English")}, 16);
    cmbLang->setStyle(TComboBox::csDropDownList);
    // Replaces row 0, which addCombo() selected, by the row of lgmudle; it stays when loadSaved()
    // finds no known code.
    cmbLang->setItemIndex(1);
    lablangDesc = new TLabel(TabSheet3);
    lablangDesc->setObjectName(QStringLiteral("lablangDesc"));
    lablangDesc->setGeometry(20, 56, 360, 40);
    lablangDesc->setWordWrap(true);
    cbUser = new TCheckBox(TabSheet3);
    cbUser->setObjectName(QStringLiteral("cbUser"));
    cbUser->setCaption(QStringLiteral("身份驗證"));
    cbUser->setGeometry(20, 110, 200, 22);

    const auto button = [c](const char* name, const QString& caption, int left) {
        auto* b = new TButton(c);
        b->setObjectName(QString::fromLatin1(name));
        b->setCaption(caption);
        b->setGeometry(left, 256, 90, 28);
        return b;
    };
    btnTest = button("btnTest", QStringLiteral("測試"), 60);
    btnOk = button("btnOk", QStringLiteral("確定"), 165);
    btnExit = button("btnExit", QStringLiteral("退出"), 270);
    btnExit->setCancel(true);

    // The saved values must be in the boxes before the sample is made, as btnTestClick() formats
    // with what the boxes hold.
    loadSaved();
    btnTestClick();

    connect(btnTest, &QPushButton::clicked, this, &Tf_Arear::btnTestClick);
    connect(btnOk, &QPushButton::clicked, this, &Tf_Arear::btnOkClick);
    connect(btnExit, &QPushButton::clicked, this, &Tf_Arear::btnExitClick);
    // Connected after loadSaved(), so restoring the language does not look up its description
    // while the window is still being built; doShow() asks for it once.
    connect(cmbLang, &QComboBox::currentIndexChanged, this, &Tf_Arear::cmbLangChange);
}

TComboBox* Tf_Arear::addCombo(TTabSheet* page, const char* name, const QString& label, const QStringList& items, int top)
{
    auto* caption = new TLabel(page);
    // Drops the three-letter prefix of the box's name: cmbSimDate gives its caption the name
    // lbSimDate. Names passed here therefore need a prefix of exactly three letters.
    caption->setObjectName(QStringLiteral("lb") + QString::fromLatin1(name).mid(3));
    caption->setCaption(label);
    caption->setGeometry(20, top + 3, 118, 20);
    auto* combo = new TComboBox(page);
    combo->setObjectName(QString::fromLatin1(name));
    combo->setItems(items);
    combo->setItemIndex(0);
    combo->setGeometry(140, top, 220, 26);
    return combo;
}

void Tf_Arear::loadSaved()
{
    // An empty value leaves the default row selected, so a first start still shows usable formats.
    const auto restore = [](TComboBox* combo, const QString& value) {
        if (!value.isEmpty())
            combo->setText(value);
    };
    restore(cmbSimDate, saved(QStringLiteral("sShortDate")));
    restore(cmbSimComp, saved(QStringLiteral("sDate")));
    restore(cmbComDate, saved(QStringLiteral("sLongDate")));
    restore(cmbTime, saved(QStringLiteral("sTimeFormat")));
    restore(cmbComp, saved(QStringLiteral("sTime")));
    restore(cmbMf, saved(QStringLiteral("s1159")));
    restore(cmbAf, saved(QStringLiteral("s2359")));
    // Trimmed and compared in lower case, so "LGENGLISH " still selects row 2. A code that is not
    // in the list changes nothing.
    const QString code = ReadLanguage().trimmed().toLower();
    for (int i = 0; i < languageCodes().size(); ++i)
        if (languageCodes().at(i).toLower() == code)
            cmbLang->setItemIndex(i);
}

void Tf_Arear::doShow()
{
    TForm::doShow();
    if (TSysDataModule* module = TSysDataModule::instance(); module && module->SysConnect.isConnected()) {
        TranslateForm(this, objectName(), module->SysConnect);
        // The index signal does not fire just because the window is shown, so the description of
        // the current language is filled here, after the captions are translated.
        cmbLangChange();
    }
}

void Tf_Arear::btnTestClick()
{
    // A copy: trying out separators and symbols leaves the program's current settings as they are.
    db::FormatSettings sample = db::FormatSettings::current();
    // The separator is a single character, so only the first one typed counts: "--" gives "-". The
    // check for empty text must come before at(0), which needs at least one character; an empty
    // box keeps the current separator.
    if (!cmbSimComp->text().isEmpty())
        sample.dateSeparator = cmbSimComp->text().at(0);
    if (!cmbComp->text().isEmpty())
        sample.timeSeparator = cmbComp->text().at(0);
    sample.amDesignator = cmbMf->text();
    sample.pmDesignator = cmbAf->text();
    // One moment serves both samples, so the date and the time cannot fall on different sides of
    // midnight.
    const QDateTime now = QDateTime::currentDateTime();
    edtSimExp->setText(sample.format(cmbSimDate->text(), now));
    EditExp->setText(sample.format(cmbTime->text(), now));
    cbUser->setChecked(saved(QStringLiteral("cbuser")) == QLatin1String("Y"));
}

void Tf_Arear::cmbLangChange()
{
    // The index is -1 when no row is selected. Rows 0 to 2 read the captions lang0 to lang2, so a
    // fourth language needs this limit raised too.
    const int index = cmbLang->itemIndex();
    if (index < 0 || index > 2)
        return;
    try {
        // A failed lookup is only logged and leaves the previous description standing, since the
        // text is an aid and the choice works without it.
        lablangDesc->setCaption(GetFieldCaption(QStringLiteral("f_Arear"), QStringLiteral("lang%1").arg(index)));
    } catch (const std::exception& error) {
        qCInfo(lcShell) << "no description of the language:" << error.what();
    }
}

void Tf_Arear::btnOkClick()
{
    // Must follow the order of RegionalValueNames() and be at least as long, as the loops below
    // index both with the same i: for i = 4 the name sShortDate takes the text of cmbSimDate.
    const QStringList values{cmbMf->text(),      cmbAf->text(),   cmbComp->text(),   cmbTime->text(),
                             cmbSimDate->text(), cmbSimComp->text(), cmbComDate->text()};
    const QStringList& names = RegionalValueNames(); // s1159 s2359 sTime sTimeFormat sShortDate sDate sLongDate
    for (int i = 0; i < names.size(); ++i)
        RegWriteStr(RegistryRoot::CurrentUser, kInternationalKey, names.at(i), values.at(i));
    // The second copy goes to the key that saved() reads, so the next opening of this window
    // starts from it.
    for (int i = 0; i < names.size(); ++i)
        RegWriteStr(RegistryRoot::CurrentConfig, kLanguageKey, names.at(i), values.at(i));
    const int language = cmbLang->itemIndex();
    // Without a selected row the index is -1 and the stored language is left alone.
    if (language >= 0 && language < languageCodes().size())
        RegWriteStr(RegistryRoot::CurrentConfig, kLanguageKey, QStringLiteral("language"), languageCodes().at(language));
    RegWriteStr(RegistryRoot::CurrentConfig, kLanguageKey, QStringLiteral("cbuser"),
                cbUser->isChecked() ? QStringLiteral("Y") : QStringLiteral("N"));
    // Both calls follow the last write, so whatever they read from these keys is already the new
    // choice.
    ApplyRegionalFormats();
    ApplyPlatformLanguage();
    setModalResult(ui::mrOk);
    // Shown modally, the window is ended by its modal result; shown otherwise, nothing waits for
    // that result, so it has to be closed explicitly.
    if (!isShownModal())
        close();
}

void Tf_Arear::btnExitClick()
{
    setModalResult(ui::mrCancel);
    if (!isShownModal())
        close();
}
