/*
 * Replaces the installed ui::Prompts for the object's lifetime, records what the tested code asks
 * and answers from a queue of planned replies. The plan methods append to that queue; message()
 * and choose() draw from it through take(), which compares the request with the front entry and
 * reports a mismatch as a gtest failure instead of waiting for a user. The typed choosers are thin
 * wrappers that unpack the result of choose().
 */
#include "scriptedprompts.h"

#include <gtest/gtest.h>

namespace support {

namespace {

const char* typeName(int type)
{
    // Indexed by int(Type), so the order must follow the enum: 0 is Question, 6 is AnyChooser. A
    // new enumerator needs its word at the same position.
    static const char* const names[] = {"question", "open-file choice", "save-file choice", "folder choice",
                                        "colour choice", "font choice", "chooser"};
    return names[type];
}

} // namespace

ScriptedPrompts::ScriptedPrompts()
    : m_previous(ui::Prompts::install(this))
{
}

ScriptedPrompts::~ScriptedPrompts()
{
    ui::Prompts::install(m_previous);
    for (const Planned& p : m_plan)
        ADD_FAILURE() << "planned " << typeName(int(p.type)) << " answer was never asked for"
                      << (p.expected.isEmpty() ? std::string() : " (\"" + p.expected.toStdString() + "\")");
}

ScriptedPrompts& ScriptedPrompts::plan(Planned planned)
{
    m_plan.push_back(std::move(planned));
    return *this;
}

ScriptedPrompts& ScriptedPrompts::answer(ui::ModalResult result, const QString& expected)
{
    return plan({.type = Type::Question, .result = result, .expected = expected});
}

ScriptedPrompts& ScriptedPrompts::openFileAnswer(const QString& path)
{
    return plan({.type = Type::OpenFile, .path = path});
}

ScriptedPrompts& ScriptedPrompts::saveFileAnswer(const QString& path)
{
    return plan({.type = Type::SaveFile, .path = path});
}

ScriptedPrompts& ScriptedPrompts::folderAnswer(const QString& path)
{
    return plan({.type = Type::Folder, .path = path});
}

ScriptedPrompts& ScriptedPrompts::colorAnswer(const QColor& color)
{
    return plan({.type = Type::Color, .color = color});
}

ScriptedPrompts& ScriptedPrompts::fontAnswer(const QFont& font)
{
    return plan({.type = Type::Font, .font = font});
}

ScriptedPrompts& ScriptedPrompts::cancelChooser()
{
    return plan({.type = Type::AnyChooser, .cancel = true});
}

QStringList ScriptedPrompts::texts() const
{
    QStringList out;
    for (const Shown& s : m_shown)
        out << s.text;
    return out;
}

// Removes the front entry even when it does not fit, so one wrong request uses up one answer and
// the next request meets the next entry. On false the caller falls back to its own refusal.
bool ScriptedPrompts::take(Type type, const QString& what, Planned& out)
{
    if (m_plan.empty()) {
        ADD_FAILURE() << "unplanned " << typeName(int(type)) << ": \"" << what.toStdString() << "\"";
        return false;
    }
    out = m_plan.front();
    m_plan.pop_front();
    // A cancelChooser() entry fits the five chooser types but never a question.
    const bool chooser = type != Type::Question;
    if (out.type != type && !(chooser && out.type == Type::AnyChooser)) {
        ADD_FAILURE() << "a " << typeName(int(type)) << " (\"" << what.toStdString() << "\") came where a "
                      << typeName(int(out.type)) << " was planned";
        return false;
    }
    // Only answer() sets expected, so chooser captions are not compared.
    if (!out.expected.isEmpty() && !what.contains(out.expected)) {
        ADD_FAILURE() << "question \"" << what.toStdString() << "\" does not contain \"" << out.expected.toStdString()
                      << "\"";
        return false;
    }
    return true;
}

ui::ModalResult ScriptedPrompts::message(Kind kind, const QString& caption, const QString& text, Buttons buttons)
{
    m_shown.append(Shown{kind, caption, text, buttons});
    // Recorded but answered without take(), so an OK box leaves the plan untouched.
    if (buttons == Buttons::Ok)
        return ui::mrOk;
    Planned p;
    if (!take(Type::Question, text, p))
        return buttons == Buttons::YesNo ? ui::mrNo : ui::mrCancel;
    return p.result;
}

std::optional<ScriptedPrompts::Planned> ScriptedPrompts::choose(Type type, const QString& caption)
{
    m_choosers << caption;
    Planned p;
    // take() runs first, so a planned cancel is consumed like another answer; a failed match also
    // ends as a cancel.
    if (!take(type, caption, p) || p.cancel)
        return std::nullopt;
    return p;
}

std::optional<QString> ScriptedPrompts::openFile(const QString& caption, const QString&, const QString&)
{
    const std::optional<Planned> p = choose(Type::OpenFile, caption);
    return p ? std::optional(p->path) : std::nullopt;
}

std::optional<QString> ScriptedPrompts::saveFile(const QString& caption, const QString&, const QString&)
{
    const std::optional<Planned> p = choose(Type::SaveFile, caption);
    return p ? std::optional(p->path) : std::nullopt;
}

std::optional<QString> ScriptedPrompts::folder(const QString& caption, const QString&)
{
    const std::optional<Planned> p = choose(Type::Folder, caption);
    return p ? std::optional(p->path) : std::nullopt;
}

std::optional<QColor> ScriptedPrompts::color(const QColor&)
{
    // No caption is passed in, so this fixed word appears in choosers() and in failure messages.
    const std::optional<Planned> p = choose(Type::Color, QStringLiteral("color"));
    return p ? std::optional(p->color) : std::nullopt;
}

std::optional<QFont> ScriptedPrompts::font(const QFont&)
{
    const std::optional<Planned> p = choose(Type::Font, QStringLiteral("font"));
    return p ? std::optional(p->font) : std::nullopt;
}

} // namespace support
