#include "shelltesting.h"

#include "sysdatamodule.h"
#include "testdatabase.h"

#include "connectionstring.h"

#include <QTimer>

namespace shelltest {

RecordingPrompts::RecordingPrompts()
    : m_previous(ui::Prompts::install(this))
{
}

RecordingPrompts::~RecordingPrompts()
{
    ui::Prompts::install(m_previous == this ? nullptr : m_previous);
}

ui::ModalResult RecordingPrompts::message(Kind, const QString&, const QString& text, Buttons)
{
    texts << text;
    if (answers.empty())
        return ui::mrOk;
    const ui::ModalResult answer = answers.front();
    answers.pop_front();
    return answer;
}

ModalScript::ModalScript(std::initializer_list<Step> steps)
{
    for (const Step& step : steps)
        m_steps->push_back(step);
    auto stepsLeft = m_steps;
    auto shown = m_shown;
    auto unexpected = m_unexpected;
    m_previous = TForm::setModalObserver([stepsLeft, shown, unexpected](TForm* form) {
        *shown << form->objectName();
        if (stepsLeft->empty()) {
            ++*unexpected;
            form->setModalResult(ui::mrCancel);
            return;
        }
        Step step = std::move(stepsLeft->front());
        stepsLeft->pop_front();
        step(form);
    });
}

ModalScript::~ModalScript()
{
    TForm::setModalObserver(m_previous);
}

QString connectionString(const support::TestDatabase& db)
{
    return QString::fromStdString(db.adoConnectionString());
}

QString dataSource(const support::TestDatabase& db)
{
    return db::ConnectionString::parse(connectionString(db)).value(QStringLiteral("Data Source"));
}

QString catalog(const support::TestDatabase& db)
{
    return db::ConnectionString::parse(connectionString(db)).value(QStringLiteral("Initial Catalog"));
}

std::unique_ptr<TSysDataModule> connectedModule(const support::TestDatabase& db)
{
    auto module = std::make_unique<TSysDataModule>();
    module->SysConnect.setConnectionString(connectionString(db));
    module->SysConnect.open();
    return module;
}

} // namespace shelltest
