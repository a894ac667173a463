#pragma once

#include "prompts.h"
#include "tform.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <memory>

class TSysDataModule;

namespace support {
class TestDatabase;
}

namespace shelltest {

// Answers every message box with a planned answer (OK when none is planned) and records each
// text shown. Installed for its lifetime.
class RecordingPrompts : public ui::Prompts {
public:
    RecordingPrompts();
    ~RecordingPrompts() override;

    QStringList texts;
    std::deque<ui::ModalResult> answers;

    int count(const QString& text) const { return int(texts.count(text)); }

    ui::ModalResult message(Kind kind, const QString& caption, const QString& text, Buttons buttons) override;
    void beep() override {}
    std::optional<QString> openFile(const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QString> saveFile(const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QString> folder(const QString&, const QString&) override { return {}; }
    std::optional<QColor> color(const QColor&) override { return {}; }
    std::optional<QFont> font(const QFont&) override { return {}; }

private:
    ui::Prompts* m_previous;
};

// Answers the modal windows shown while it lives, in order: each step gets the window. A window
// shown with no step left is cancelled and counted in unexpected.
class ModalScript {
public:
    using Step = std::function<void(TForm*)>;
    explicit ModalScript(std::initializer_list<Step> steps = {});
    ~ModalScript();

    void add(Step step) { m_steps->push_back(std::move(step)); }
    QStringList shown() const { return *m_shown; }
    int unexpected() const { return *m_unexpected; }
    bool done() const { return m_steps->empty(); }

private:
    std::shared_ptr<std::deque<Step>> m_steps = std::make_shared<std::deque<Step>>();
    std::shared_ptr<QStringList> m_shown = std::make_shared<QStringList>();
    std::shared_ptr<int> m_unexpected = std::make_shared<int>(0);
    TForm::ModalObserver m_previous;
};

// The component of a window by name and class; fails the test (throws) when it is missing.
template <class T>
T* part(QObject* window, const char* name)
{
    T* found = window->findChild<T*>(QString::fromLatin1(name));
    if (!found)
        throw std::runtime_error(std::string("no component ") + name);
    return found;
}

// The ADO connection string of the test database, and its Data Source and Initial Catalog.
QString connectionString(const support::TestDatabase& db);
QString dataSource(const support::TestDatabase& db);
QString catalog(const support::TestDatabase& db);

// A data module whose SysConnect is connected to the test database.
std::unique_ptr<TSysDataModule> connectedModule(const support::TestDatabase& db);

} // namespace shelltest
