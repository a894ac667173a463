#include "scriptedprompts.h"

#include <gtest/gtest.h>

namespace support {

namespace {

const char* typeName(int type)
{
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

ScriptedPrompts& ScriptedPrompts::answer(ui::ModalResult result, const QString& expected)
{
    Planned p{Type::Question};
    p.result = result;
    p.expected = expected;
    m_plan.push_back(p);
    return *this;
}

ScriptedPrompts& ScriptedPrompts::openFileAnswer(const QString& path)
{
    Planned p{Type::OpenFile};
    p.path = path;
    m_plan.push_back(p);
    return *this;
}

ScriptedPrompts& ScriptedPrompts::saveFileAnswer(const QString& path)
{
    Planned p{Type::SaveFile};
    p.path = path;
    m_plan.push_back(p);
    return *this;
}

ScriptedPrompts& ScriptedPrompts::folderAnswer(const QString& path)
{
    Planned p{Type::Folder};
    p.path = path;
    m_plan.push_back(p);
    return *this;
}

ScriptedPrompts& ScriptedPrompts::colorAnswer(const QColor& color)
{
    Planned p{Type::Color};
    p.color = color;
    m_plan.push_back(p);
    return *this;
}

ScriptedPrompts& ScriptedPrompts::fontAnswer(const QFont& font)
{
    Planned p{Type::Font};
    p.font = font;
    m_plan.push_back(p);
    return *this;
}

ScriptedPrompts& ScriptedPrompts::cancelChooser()
{
    Planned p{Type::AnyChooser};
    p.cancel = true;
    m_plan.push_back(p);
    return *this;
}

QStringList ScriptedPrompts::texts() const
{
    QStringList out;
    for (const Shown& s : m_shown)
        out << s.text;
    return out;
}

bool ScriptedPrompts::take(Type type, const QString& what, Planned& out)
{
    if (m_plan.empty()) {
        ADD_FAILURE() << "unplanned " << typeName(int(type)) << ": \"" << what.toStdString() << "\"";
        return false;
    }
    out = m_plan.front();
    m_plan.pop_front();
    const bool chooser = type != Type::Question;
    if (out.type != type && !(chooser && out.type == Type::AnyChooser)) {
        ADD_FAILURE() << "a " << typeName(int(type)) << " (\"" << what.toStdString() << "\") came where a "
                      << typeName(int(out.type)) << " was planned";
        return false;
    }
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
    if (buttons == Buttons::Ok)
        return ui::mrOk;
    Planned p;
    if (!take(Type::Question, text, p))
        return buttons == Buttons::YesNo ? ui::mrNo : ui::mrCancel;
    return p.result;
}

std::optional<QString> ScriptedPrompts::openFile(const QString& caption, const QString&, const QString&)
{
    m_choosers << caption;
    Planned p;
    if (!take(Type::OpenFile, caption, p) || p.cancel)
        return std::nullopt;
    return p.path;
}

std::optional<QString> ScriptedPrompts::saveFile(const QString& caption, const QString&, const QString&)
{
    m_choosers << caption;
    Planned p;
    if (!take(Type::SaveFile, caption, p) || p.cancel)
        return std::nullopt;
    return p.path;
}

std::optional<QString> ScriptedPrompts::folder(const QString& caption, const QString&)
{
    m_choosers << caption;
    Planned p;
    if (!take(Type::Folder, caption, p) || p.cancel)
        return std::nullopt;
    return p.path;
}

std::optional<QColor> ScriptedPrompts::color(const QColor&)
{
    m_choosers << QStringLiteral("color");
    Planned p;
    if (!take(Type::Color, QStringLiteral("color"), p) || p.cancel)
        return std::nullopt;
    return p.color;
}

std::optional<QFont> ScriptedPrompts::font(const QFont&)
{
    m_choosers << QStringLiteral("font");
    Planned p;
    if (!take(Type::Font, QStringLiteral("font"), p) || p.cancel)
        return std::nullopt;
    return p.font;
}

} // namespace support
