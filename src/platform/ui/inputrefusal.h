#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace db {
class Field;
}

namespace ui {

// What a data-aware control does with text a clerk typed that its field cannot take: a letter in
// a number, a date that does not exist, a text longer than the column. The clerk reads, in the
// program's language, which field (by its caption, the field's display label) and why; the
// control gets the focus back and keeps the typed text; and the operation that wanted the value
// (a post, a save) ends there without the error dialog (ui::Abort). Faults that are not the
// clerk's input stay errors.
class InputRefusal {
public:
    enum class Kind { Number, WholeNumber, Date, Time, DateTime, YesNo, Value, TooLong };

    // Why the field refuses the text: too long for a string field with a width, else by the
    // field's type.
    static Kind kindOf(const db::Field& field, const QString& typed);
    // The message: the text for the kind in the program's language with %1 the field's caption,
    // %2 the typed text and %3 an example of the expected form (a date of today) or the width.
    static QString text(const db::Field& field, const QString& typed);

    // Where the texts in the program's language come from: given the English text of a kind
    // (also its key, "%1: '%2' is not a number"), the program's own text, empty for none. Without
    // a source, or when it gives nothing, the built-in traditional Chinese text is shown.
    using TextSource = std::function<QString(const QString& englishText)>;
    static void setTextSource(TextSource source);
    static QString englishText(Kind kind);
    static QString builtInText(Kind kind);

    // Shows the message through Prompts and gives the focus back to the control (when given).
    static void show(QWidget* control, const db::Field& field, const QString& typed);
};

} // namespace ui
