#include "prompts.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>
#include <QStringList>

namespace ui {

namespace {

Prompts* g_installed = nullptr;

QString captionOrTitle(const QString& caption)
{
    if (!caption.isEmpty())
        return caption;
    const QString title = QGuiApplication::applicationDisplayName();
    return title.isEmpty() ? QCoreApplication::applicationName() : title;
}

} // namespace

Prompts& Prompts::current()
{
    static DialogPrompts dialogs;
    return g_installed ? *g_installed : dialogs;
}

Prompts* Prompts::install(Prompts* prompts)
{
    Prompts* previous = g_installed;
    g_installed = prompts;
    return previous;
}

void Prompts::showMessage(const QString& text)
{
    current().message(Kind::Information, {}, text, Buttons::Ok);
}

void Prompts::information(const QString& text, const QString& caption)
{
    current().message(Kind::Information, caption, text, Buttons::Ok);
}

void Prompts::warning(const QString& text, const QString& caption)
{
    current().message(Kind::Warning, caption, text, Buttons::Ok);
}

void Prompts::error(const QString& text, const QString& caption)
{
    current().message(Kind::Error, caption, text, Buttons::Ok);
}

ModalResult Prompts::confirm(const QString& text, Buttons buttons, const QString& caption)
{
    return current().message(Kind::Confirmation, caption, text, buttons);
}

ModalResult Prompts::ask(Kind kind, const QString& text, Buttons buttons, const QString& caption)
{
    return current().message(kind, caption, text, buttons);
}

QString Prompts::qtFilter(const QString& filter)
{
    if (!filter.contains(QLatin1Char('|')))
        return filter;
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString name = parts.at(i);
        const QString patterns = QString(parts.at(i + 1)).replace(QLatin1Char(';'), QLatin1Char(' '));
        if (!name.contains(QLatin1Char('(')))
            name += QStringLiteral(" (") + patterns + QLatin1Char(')');
        else
            name = name.left(name.indexOf(QLatin1Char('('))).trimmed() + QStringLiteral(" (") + patterns + QLatin1Char(')');
        out << name;
    }
    return out.join(QStringLiteral(";;"));
}

ModalResult DialogPrompts::message(Kind kind, const QString& caption, const QString& text, Buttons buttons)
{
    QMessageBox::Icon icon = QMessageBox::Information;
    switch (kind) {
    case Kind::Information: icon = QMessageBox::Information; break;
    case Kind::Warning: icon = QMessageBox::Warning; break;
    case Kind::Error: icon = QMessageBox::Critical; break;
    case Kind::Confirmation: icon = QMessageBox::Question; break;
    }
    QMessageBox::StandardButtons std = QMessageBox::Ok;
    switch (buttons) {
    case Buttons::Ok: std = QMessageBox::Ok; break;
    case Buttons::OkCancel: std = QMessageBox::Ok | QMessageBox::Cancel; break;
    case Buttons::YesNo: std = QMessageBox::Yes | QMessageBox::No; break;
    case Buttons::YesNoCancel: std = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
    }
    QMessageBox box(icon, captionOrTitle(caption), text, std, QApplication::activeWindow());
    // a question about a window that stays on top must not open behind it
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top != &box && top->isVisible() && top->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
            box.setWindowFlag(Qt::WindowStaysOnTopHint);
            break;
        }
    switch (box.exec()) {
    case QMessageBox::Ok: return mrOk;
    case QMessageBox::Yes: return mrYes;
    case QMessageBox::No: return mrNo;
    default: return mrCancel;
    }
}

void DialogPrompts::beep()
{
    QApplication::beep();
}

std::optional<QString> DialogPrompts::openFile(const QString& caption, const QString& folder, const QString& filter)
{
    const QString name = QFileDialog::getOpenFileName(QApplication::activeWindow(), caption, folder, qtFilter(filter));
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

std::optional<QString> DialogPrompts::saveFile(const QString& caption, const QString& folder, const QString& filter)
{
    const QString name = QFileDialog::getSaveFileName(QApplication::activeWindow(), caption, folder, qtFilter(filter));
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

std::optional<QString> DialogPrompts::folder(const QString& caption, const QString& start)
{
    const QString name = QFileDialog::getExistingDirectory(QApplication::activeWindow(), caption, start);
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

std::optional<QColor> DialogPrompts::color(const QColor& initial)
{
    const QColor c = QColorDialog::getColor(initial, QApplication::activeWindow());
    if (!c.isValid())
        return std::nullopt;
    return c;
}

std::optional<QFont> DialogPrompts::font(const QFont& initial)
{
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, initial, QApplication::activeWindow());
    if (!ok)
        return std::nullopt;
    return f;
}

} // namespace ui
