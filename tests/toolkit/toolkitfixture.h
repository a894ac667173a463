#pragma once

#include "tempdirs.h"
#include "testdatabase.h"

#include "connection.h"
#include "prompts.h"
#include "registry.h"
#include "tform.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <deque>
#include <functional>

namespace toolkit_test {

// Records every message box and answers questions from a script (default: the first button).
class RecordingPrompts : public ui::Prompts {
public:
    RecordingPrompts() { m_previous = install(this); }
    ~RecordingPrompts() override { install(m_previous); }

    ui::ModalResult message(Kind, const QString&, const QString& text, Buttons buttons) override
    {
        texts << text;
        if (!answers.empty()) {
            const ui::ModalResult answer = answers.front();
            answers.pop_front();
            return answer;
        }
        switch (buttons) {
        case Buttons::Ok:
        case Buttons::OkCancel:
            return ui::mrOk;
        default:
            return ui::mrYes;
        }
    }
    void beep() override { ++beeps; }
    std::optional<QString> openFile(const QString&, const QString&, const QString&) override { return std::nullopt; }
    std::optional<QString> saveFile(const QString&, const QString&, const QString&) override { return std::nullopt; }
    std::optional<QString> folder(const QString&, const QString&) override { return std::nullopt; }
    std::optional<QColor> color(const QColor&) override { return std::nullopt; }
    std::optional<QFont> font(const QFont&) override { return std::nullopt; }

    QStringList texts;
    std::deque<ui::ModalResult> answers;
    int beeps = 0;

private:
    ui::Prompts* m_previous = nullptr;
};

// Answers the modal windows shown while it lives: the script runs once the window is up; a window
// the script leaves open is cancelled, so a test never waits for a user.
class ModalScript {
public:
    explicit ModalScript(std::function<void(TForm*)> script)
        : m_script(std::move(script))
    {
        m_previous = TForm::setModalObserver([this](TForm* form) {
            shown << QString::fromLatin1(form->metaObject()->className());
            m_script(form);
            if (form->isShownModal() && form->isVisible())
                form->setModalResult(ui::mrCancel);
        });
    }
    ~ModalScript() { TForm::setModalObserver(m_previous); }

    QStringList shown;

private:
    std::function<void(TForm*)> m_script;
    TForm::ModalObserver m_previous;
};

// A database, registry and program folder of the test's own, a connection to the database and
// recorded prompts.
class DatabaseFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        conn.setConnectionString(QString::fromStdString(db.adoConnectionString()));
        conn.open();
    }

    void setLanguage(const QString& code)
    {
        core::Registry(core::RegistryRoot::CurrentConfig)
            .writeString(QStringLiteral("System\\CurrentControlSet\\SERVICES\\Language"), QStringLiteral("Language"), code);
    }

    support::TempDirs dirs;
    support::TestDatabase db;
    db::Connection conn;
    RecordingPrompts prompts;
};

} // namespace toolkit_test
