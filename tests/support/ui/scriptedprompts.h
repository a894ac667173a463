#pragma once

#include "prompts.h"

#include <QList>
#include <QStringList>

#include <deque>

namespace support {

// The Prompts of a test: installed for its lifetime. Every message box is recorded (kind,
// caption, text). A box with only OK needs no plan; every other question, and every file,
// folder, colour and font choice, takes the next planned answer, in order. An unplanned question
// fails the test (and answers Cancel / No / nothing, so the code under test goes the safe way);
// a planned answer whose kind does not match, or whose expected text is not in the question,
// fails it too, and so does a plan left unused when the object goes.
class ScriptedPrompts : public ui::Prompts {
public:
    struct Shown {
        Kind kind;
        QString caption;
        QString text;
        Buttons buttons;
    };

    ScriptedPrompts();
    ~ScriptedPrompts() override;
    ScriptedPrompts(const ScriptedPrompts&) = delete;
    ScriptedPrompts& operator=(const ScriptedPrompts&) = delete;

    // the answer to the next question; expected: a part of its text (empty: any)
    ScriptedPrompts& answer(ui::ModalResult result, const QString& expected = {});
    ScriptedPrompts& openFileAnswer(const QString& path);
    ScriptedPrompts& saveFileAnswer(const QString& path);
    ScriptedPrompts& folderAnswer(const QString& path);
    ScriptedPrompts& colorAnswer(const QColor& color);
    ScriptedPrompts& fontAnswer(const QFont& font);
    // the next chooser (of any kind) is cancelled
    ScriptedPrompts& cancelChooser();

    const QList<Shown>& shown() const { return m_shown; }
    QStringList texts() const;
    QString lastText() const { return m_shown.isEmpty() ? QString() : m_shown.last().text; }
    // the captions of the choosers asked for, in order
    const QStringList& choosers() const { return m_choosers; }
    int beeps() const { return m_beeps; }
    int pendingAnswers() const { return int(m_plan.size()); }
    void clear() { m_shown.clear(); m_choosers.clear(); m_beeps = 0; }

    ui::ModalResult message(Kind kind, const QString& caption, const QString& text, Buttons buttons) override;
    void beep() override { ++m_beeps; }
    std::optional<QString> openFile(const QString& caption, const QString& folder, const QString& filter) override;
    std::optional<QString> saveFile(const QString& caption, const QString& folder, const QString& filter) override;
    std::optional<QString> folder(const QString& caption, const QString& start) override;
    std::optional<QColor> color(const QColor& initial) override;
    std::optional<QFont> font(const QFont& initial) override;

private:
    enum class Type { Question, OpenFile, SaveFile, Folder, Color, Font, AnyChooser };
    struct Planned {
        Type type;
        ui::ModalResult result = ui::mrNone;
        QString expected = {};
        QString path = {};
        QColor color = {};
        QFont font = {};
        bool cancel = false;
    };
    ScriptedPrompts& plan(Planned planned);
    bool take(Type type, const QString& what, Planned& out);
    // a chooser recorded by its caption and answered from the plan; nothing when cancelled
    std::optional<Planned> choose(Type type, const QString& caption);

    ui::Prompts* m_previous;
    std::deque<Planned> m_plan;
    QList<Shown> m_shown;
    QStringList m_choosers;
    int m_beeps = 0;
};

} // namespace support
