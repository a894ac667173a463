#include "tmain.h"

#include "regional.h"
#include "repository.h"
#include "shelllog.h"
#include "sysdatamodule.h"
#include "sysfiles.h"
#include "translateform.h"
#include "versioncheck.h"

#include "formatsettings.h"
#include "prompts.h"
#include "shellexec.h"
#include "tapplication.h"
#include "tmainmenu.h"
#include "tmenuitem.h"
#include "tstatusbar.h"
#include "tstatuspanel.h"
#include "ttoolbar.h"

#include <QDateTime>
#include <QPointer>

namespace {

QPointer<Tmain> g_main;

} // namespace

Tmain::Tmain(QWidget* owner)
    : TForm(owner)
{
    setObjectName(QStringLiteral("main"));
    setCaption(QStringLiteral("Velmora進銷存管理系統"));
    setFormStyle(fsMDIForm);

    mm = new TMainMenu(this);
    mm->setObjectName(QStringLiteral("mm"));
    setMenuBar(mm);

    cb = new TToolBar(this);
    cb->setObjectName(QStringLiteral("cb"));
    cb->setFlat(true);
    cb->setList(true);
    cb->setShowCaptions(true);
    cb->setButtonWidth(106);
    addToolBar(Qt::TopToolBarArea, cb);

    StatusBar = new TStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->addPanel(150, QStringLiteral("登陸人員:"));
    StatusBar->addPanel(68, QStringLiteral("當前時間:"));
    StatusBar->addPanel(140);
    StatusBar->addPanel(30, QStringLiteral("當前記錄數:"));
    setStatusBar(StatusBar);

    g_main = this;
}

Tmain::~Tmain()
{
    if (m_clock)
        QObject::disconnect(m_clock);
}

Tmain* Tmain::instance()
{
    return g_main.data();
}

void Tmain::setPanelText(Panel panel, const QString& text)
{
    if (TStatusPanel* p = StatusBar->panel(panel))
        p->setText(text);
}

QString Tmain::panelText(Panel panel) const
{
    TStatusPanel* p = StatusBar->panel(panel);
    return p ? p->text() : QString();
}

bool Tmain::StartMain()
{
    TSysDataModule* module = TSysDataModule::instance();
    cb->hide();
    if (!module->ConnectAtStart(this))
        return false;
    ApplyRegionalFormats();

    setPanelText(RecordCountPanel, GetFieldCaption(QStringLiteral("fmain"), QStringLiteral("panel4")) + QStringLiteral(" 0"));

    QString version;
    if (!module->Q_SysInf.isEmpty())
        version = module->Q_SysInf.fieldByName(QStringLiteral("version"))->asString().trimmed();
    const QString installed = InstalledVersion();
    if (!CheckVersion(version)) {
        if (!core::startDetached(ExeDir() + QStringLiteral("/Update"))) {
            // nothing was handed over: let the next start try again
            qCWarning(lcShell) << "the updater" << ExeDir() + QStringLiteral("/Update") << "cannot be started";
            SetInstalledVersion(installed);
        }
        return false;
    }

    module->Q_menu.close();
    module->SetMenuSql();
    QVariant mode;
    if (!module->q_menugroup.isEmpty())
        mode = module->q_menugroup.fieldByName(QStringLiteral("Mode"))->value();
    module->Q_menu.paramByName(QStringLiteral("mode")).setValue(mode);
    module->Q_menu.open();
    module->q_form.close();
    module->q_form.open();
    BuildTopMenu();
    if (!m_clock)
        m_clock = TApplication::onIdle(this, [this] { ShowClock(); });
    TranslateForm(this, QStringLiteral("fMain"), module->SysConnect);
    return true;
}

void Tmain::BuildTopMenu()
{
    db::Query& menu = TSysDataModule::instance()->Q_menu;
    mm->items()->clear();
    for (; !menu.eof(); menu.next()) {
        auto* item = new TMenuItem(this);
        item->setObjectName(menu.fieldByName(QStringLiteral("name"))->asString().trimmed());
        const QString caption = menu.fieldByName(QStringLiteral("caption"))->asString().trimmed();
        item->setCaption(caption);
        item->setHint(caption);
        item->setBitmapData(menu.fieldByName(QStringLiteral("image"))->asBytes());
        mm->items()->add(item);
    }
}

void Tmain::ShowClock()
{
    const QDateTime now = QDateTime::currentDateTime();
    const db::FormatSettings& formats = db::FormatSettings::current();
    setPanelText(ClockPanel, formats.formatDate(now.date()) + QLatin1Char(' ') + formats.formatTime(now.time()));
}

bool Tmain::closeQuery()
{
    if (ui::Prompts::confirm(QStringLiteral("確定要退出本系統嗎?"), ui::Prompts::Buttons::OkCancel,
                             QStringLiteral("Erp管理系統"))
        != ui::mrOk)
        return false;
    return TForm::closeQuery();
}
