#pragma once

#include "modalresult.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace ui {

// The one seam through which every message box, question, beep and file, folder, colour or font
// choice goes. The default shows Qt dialogs; tests install a scripted implementation.
// A caption left empty shows the application's title.
class Prompts {
public:
    enum class Kind { Information, Warning, Error, Confirmation };
    enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };

    virtual ~Prompts() = default;

    // A box with a text and buttons; answers the button pressed (mrOk for a box with only OK).
    virtual ModalResult message(Kind kind, const QString& caption, const QString& text, Buttons buttons) = 0;
    virtual void beep() = 0;
    // A file to open or to save under (nullopt when the user cancels). The filter is Qt's
    // ("Pictures (*.bmp)"); Delphi's "Text|*.bmp" form is accepted and converted.
    virtual std::optional<QString> openFile(const QString& caption, const QString& folder, const QString& filter) = 0;
    virtual std::optional<QString> saveFile(const QString& caption, const QString& folder, const QString& filter) = 0;
    virtual std::optional<QString> folder(const QString& caption, const QString& start) = 0;
    virtual std::optional<QColor> color(const QColor& initial) = 0;
    virtual std::optional<QFont> font(const QFont& initial) = 0;

    // The implementation in use; never null.
    static Prompts& current();
    // Installs an implementation (not owned) and answers the previous one; nullptr restores the
    // default dialogs.
    static Prompts* install(Prompts* prompts);

    // Shorthands over message().
    static void showMessage(const QString& text);
    static void information(const QString& text, const QString& caption = {});
    static void warning(const QString& text, const QString& caption = {});
    static void error(const QString& text, const QString& caption = {});
    static ModalResult confirm(const QString& text, Buttons buttons = Buttons::YesNo, const QString& caption = {});
    static ModalResult ask(Kind kind, const QString& text, Buttons buttons, const QString& caption = {});

    // Delphi's "Text|*.bmp|All|*.*" turned into Qt's "Text (*.bmp);;All (*.*)"; a Qt filter passes.
    static QString qtFilter(const QString& filter);

    // The shorthands pass their texts and captions through the installed translation, if any,
    // before the implementation sees them (the program's language for texts written in its own).
    using Translation = std::function<QString(const QString&)>;
    static void setTranslation(Translation translation);
    static QString translated(const QString& text);
};

// The default: Qt's message boxes and dialogs, children of the window the user is in
// (dialogOwner), so the window manager keeps them in front of it.
class DialogPrompts : public Prompts {
public:
    ModalResult message(Kind kind, const QString& caption, const QString& text, Buttons buttons) override;
    void beep() override;
    std::optional<QString> openFile(const QString& caption, const QString& folder, const QString& filter) override;
    std::optional<QString> saveFile(const QString& caption, const QString& folder, const QString& filter) override;
    std::optional<QString> folder(const QString& caption, const QString& start) override;
    std::optional<QColor> color(const QColor& initial) override;
    std::optional<QFont> font(const QFont& initial) override;
};

} // namespace ui
