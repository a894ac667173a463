/*
 * Sends each message and choice to one replaceable implementation, with Qt dialogs as the default.
 * The static shorthands translate text and caption and call message() on current(); calls made
 * directly on an implementation are not translated. DialogPrompts makes each dialog as a child of
 * the owner window, runs it and frees it through a QPointer, because the owner may be destroyed
 * while the dialog is open. The installed implementation and the translation are shared by the
 * whole program and are not locked.
 */
#include "prompts.h"

#include "dialogowner.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>

namespace ui {

namespace {

// Not owned: whoever installs an implementation must keep it alive until another one, or null,
// takes its place.
Prompts* g_installed = nullptr;

Prompts::Translation& translation()
{
    static Prompts::Translation t;
    return t;
}

QString captionOrTitle(const QString& caption)
{
    if (!caption.isEmpty())
        return caption;
    const QString title = QGuiApplication::applicationDisplayName();
    return title.isEmpty() ? QCoreApplication::applicationName() : title;
}

// Runs a dialog of the window the user is in: a child of it, so it stands in front of it and
// moves with it. Made on the heap: freeing that window while the dialog is up frees the dialog
// too, and the run then answers as cancelled.
template <class Dialog, class... Args>
QPointer<Dialog> ownedDialog(Args&&... args)
{
    return new Dialog(std::forward<Args>(args)..., dialogOwner());
}

// The pointer is tested again after exec(), since the dialog may have been deleted with its owner
// meanwhile; that counts as cancelled. Callers may read the dialog only when this answers true.
template <class Dialog>
bool runDialog(const QPointer<Dialog>& dialog)
{
    const int result = dialog->exec();
    return dialog && result == QDialog::Accepted;
}

// Does nothing when the owner has already deleted the dialog, because the pointer is then null.
template <class Dialog>
void freeDialog(const QPointer<Dialog>& dialog)
{
    delete dialog.data();
}

} // namespace

Prompts& Prompts::current()
{
    static DialogPrompts dialogs;
    return g_installed ? *g_installed : dialogs;
}

Prompts* Prompts::install(Prompts* prompts)
{
    // Handing back the previous pointer lets a caller put it back afterwards, so installations can
    // be nested.
    Prompts* previous = g_installed;
    g_installed = prompts;
    return previous;
}

void Prompts::setTranslation(Translation t)
{
    translation() = std::move(t);
}

QString Prompts::translated(const QString& text)
{
    // Empty text skips the translation, so an empty caption stays empty and can still become the
    // application's title.
    return translation() && !text.isEmpty() ? translation()(text) : text;
}

void Prompts::showMessage(const QString& text)
{
    current().message(Kind::Information, {}, translated(text), Buttons::Ok);
}

void Prompts::information(const QString& text, const QString& caption)
{
    current().message(Kind::Information, translated(caption), translated(text), Buttons::Ok);
}

void Prompts::warning(const QString& text, const QString& caption)
{
    current().message(Kind::Warning, translated(caption), translated(text), Buttons::Ok);
}

void Prompts::error(const QString& text, const QString& caption)
{
    current().message(Kind::Error, translated(caption), translated(text), Buttons::Ok);
}

ModalResult Prompts::confirm(const QString& text, Buttons buttons, const QString& caption)
{
    return current().message(Kind::Confirmation, translated(caption), translated(text), buttons);
}

ModalResult Prompts::ask(Kind kind, const QString& text, Buttons buttons, const QString& caption)
{
    return current().message(kind, translated(caption), translated(text), buttons);
}

QString Prompts::qtFilter(const QString& filter)
{
    if (!filter.contains(QLatin1Char('|')))
        return filter;
    // "Text|*.bmp;*.jpg|All|*.*" splits into names and patterns by turns and comes out as "Text
    // (*.bmp *.jpg);;All (*.*)".
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    // Steps in pairs; a last name without patterns is dropped.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString name = parts.at(i);
        const QString patterns = QString(parts.at(i + 1)).replace(QLatin1Char(';'), QLatin1Char(' '));
        // Patterns already written in the name are replaced by the real ones, as Qt filters by
        // what stands in the brackets: "Pictures (*.bmp)" with "*.bmp;*.jpg" becomes "Pictures
        // (*.bmp *.jpg)".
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
    // ownedDialog adds the owner window as the last argument, which is where the constructors used
    // here take their parent.
    QPointer<QMessageBox> box = ownedDialog<QMessageBox>(icon, captionOrTitle(caption), text, std);
    box->exec();
    // A box that was deleted while it ran answers as Cancel, whichever buttons it had.
    const QMessageBox::StandardButton button = box ? box->standardButton(box->clickedButton()) : QMessageBox::Cancel;
    freeDialog(box);
    switch (button) {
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

namespace {

// Shared by the open, save and folder choices, which differ only in the two modes. A cancelled
// dialog, a deleted one and an empty selection all give nullopt.
std::optional<QString> chooseFile(QFileDialog::AcceptMode mode, QFileDialog::FileMode fileMode, const QString& caption,
                                  const QString& folder, const QString& filter)
{
    QPointer<QFileDialog> dialog = ownedDialog<QFileDialog>();
    dialog->setWindowTitle(caption);
    dialog->setDirectory(folder);
    dialog->setAcceptMode(mode);
    dialog->setFileMode(fileMode);
    // A folder choice lists directories only and ignores the filter.
    if (fileMode == QFileDialog::Directory)
        dialog->setOption(QFileDialog::ShowDirsOnly);
    else
        dialog->setNameFilter(Prompts::qtFilter(filter));
    std::optional<QString> chosen;
    // The order matters: runDialog() must succeed before the dialog is touched, and the list must
    // have an entry before first() is called.
    if (runDialog(dialog) && !dialog->selectedFiles().isEmpty() && !dialog->selectedFiles().first().isEmpty())
        chosen = dialog->selectedFiles().first();
    freeDialog(dialog);
    return chosen;
}

} // namespace

std::optional<QString> DialogPrompts::openFile(const QString& caption, const QString& folder, const QString& filter)
{
    return chooseFile(QFileDialog::AcceptOpen, QFileDialog::ExistingFile, caption, folder, filter);
}

std::optional<QString> DialogPrompts::saveFile(const QString& caption, const QString& folder, const QString& filter)
{
    // AnyFile lets the user type the name of a file that does not exist yet.
    return chooseFile(QFileDialog::AcceptSave, QFileDialog::AnyFile, caption, folder, filter);
}

std::optional<QString> DialogPrompts::folder(const QString& caption, const QString& start)
{
    return chooseFile(QFileDialog::AcceptOpen, QFileDialog::Directory, caption, start, QString());
}

std::optional<QColor> DialogPrompts::color(const QColor& initial)
{
    QPointer<QColorDialog> dialog = ownedDialog<QColorDialog>(initial);
    std::optional<QColor> chosen;
    // An invalid colour counts as no choice, so a caller that gets a value can use it directly.
    if (runDialog(dialog) && dialog->selectedColor().isValid())
        chosen = dialog->selectedColor();
    freeDialog(dialog);
    return chosen;
}

std::optional<QFont> DialogPrompts::font(const QFont& initial)
{
    QPointer<QFontDialog> dialog = ownedDialog<QFontDialog>(initial);
    std::optional<QFont> chosen;
    // The font is read before freeDialog(), as it comes from the dialog itself.
    if (runDialog(dialog))
        chosen = dialog->selectedFont();
    freeDialog(dialog);
    return chosen;
}

} // namespace ui
