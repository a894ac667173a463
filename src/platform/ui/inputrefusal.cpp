/*
 * Builds the message for typed text that a field cannot take. text() finds the kind from the
 * field's type and width, asks the text source for a pattern by the English text, falls back to
 * the built-in one, and fills in the caption, the typed text and an example. show() passes the
 * result to Prompts and then returns the focus. The text source is shared by the whole program and
 * has to be set before the first message that should use it.
 */
#include "inputrefusal.h"

#include "prompts.h"

#include "field.h"
#include "formatsettings.h"

#include <QDateTime>
#include <QStringList>
#include <QWidget>

namespace ui {

namespace {

// A static inside a function is made on first use, so a source can be set even while other statics
// are being initialised.
InputRefusal::TextSource& source()
{
    static InputRefusal::TextSource s;
    return s;
}

// One row per kind. The placeholders may stand in another order in each language, since fill()
// goes by their numbers.
struct Texts {
    InputRefusal::Kind kind;
    const char16_t* english; // also the key of the program's text
    const char16_t* builtIn;
};

// The English texts fit the repository's 30 characters of a caption key.
const Texts kTexts[] = {
    {InputRefusal::Kind::Number, u"%1: '%2' is not a number", u"%1:「%2」不是有效的數字,請重新輸入......"},
    {InputRefusal::Kind::WholeNumber, u"%1: '%2' is not a whole number", u"%1:「%2」不是有效的整數,請重新輸入......"},
    {InputRefusal::Kind::Date, u"%1: a date like %3, not '%2'", u"%1:「%2」不是有效的日期,請按 %3 的格式輸入......"},
    {InputRefusal::Kind::Time, u"%1: a time like %3, not '%2'", u"%1:「%2」不是有效的時間,請按 %3 的格式輸入......"},
    {InputRefusal::Kind::DateTime, u"%1: enter it like %3, not '%2'", u"%1:「%2」不是有效的日期時間,請按 %3 的格式輸入......"},
    {InputRefusal::Kind::YesNo, u"%1: '%2' is not yes or no", u"%1:「%2」不是有效的是/否值,請重新輸入......"},
    {InputRefusal::Kind::Value, u"%1: '%2' cannot be stored", u"%1:「%2」不能保存到此字段,請重新輸入......"},
    {InputRefusal::Kind::TooLong, u"%1 takes at most %3 characters", u"%1:最多只能輸入%3個字符,請縮短後再保存......"},
};

const Texts& textsOf(InputRefusal::Kind kind)
{
    for (const Texts& t : kTexts)
        if (t.kind == kind)
            return t;
    // The fallback is the row before the last, Value, so the order of the last two rows matters.
    return kTexts[std::size(kTexts) - 2];
}

// Today's date or time goes through the current format settings, so the example has the form the
// program itself displays. Kinds without an example give an empty string.
QString example(InputRefusal::Kind kind, const db::Field& field)
{
    const db::FormatSettings& formats = db::FormatSettings::current();
    const QDateTime now = QDateTime::currentDateTime();
    switch (kind) {
    case InputRefusal::Kind::Date: return formats.formatDate(now.date());
    case InputRefusal::Kind::Time: return formats.formatTime(now.time());
    case InputRefusal::Kind::DateTime: return formats.formatDateTime(now);
    case InputRefusal::Kind::TooLong: return QString::number(field.size());
    default: return QString();
    }
}

// %1, %2 and %3 by their numbers, in one pass, so a % in what was typed stays as it is
QString fill(const QString& pattern, const QStringList& values)
{
    // With the values Price and 5%1 the pattern "%1: %2" becomes "Price: 5%1", because inserted
    // text is not scanned again. A % that no valid number follows is copied as it is.
    QString out;
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('%') && i + 1 < pattern.size()) {
            const int n = pattern.at(i + 1).digitValue();
            if (n >= 1 && n <= values.size()) {
                out += values.at(n - 1);
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

} // namespace

InputRefusal::Kind InputRefusal::kindOf(const db::Field& field, const QString& typed)
{
    switch (field.dataType()) {
    case db::FieldType::SmallInt:
    case db::FieldType::Integer:
    case db::FieldType::LargeInt: return Kind::WholeNumber;
    case db::FieldType::Float:
    case db::FieldType::BCD:
    case db::FieldType::Currency: return Kind::Number;
    case db::FieldType::Date: return Kind::Date;
    case db::FieldType::Time: return Kind::Time;
    case db::FieldType::DateTime: return Kind::DateTime;
    case db::FieldType::Boolean: return Kind::YesNo;
    default: break;
    }
    // A size of 0 means no limit. The length counts the text as typed, with its outer spaces, in
    // UTF-16 units.
    if (db::isStringType(field.dataType()) && field.size() > 0 && typed.size() > field.size())
        return Kind::TooLong;
    return Kind::Value;
}

QString InputRefusal::englishText(Kind kind)
{
    return QString::fromUtf16(textsOf(kind).english);
}

QString InputRefusal::builtInText(Kind kind)
{
    return QString::fromUtf16(textsOf(kind).builtIn);
}

void InputRefusal::setTextSource(TextSource s)
{
    source() = std::move(s);
}

QString InputRefusal::text(const db::Field& field, const QString& typed)
{
    const Kind kind = kindOf(field, typed);
    const Texts& texts = textsOf(kind);
    QString pattern;
    if (source()) {
        try {
            // Standard exceptions end here, so a failing source costs only the program's own
            // wording and not the message.
            pattern = source()(QString::fromUtf16(texts.english));
        } catch (const std::exception&) {
            // the repository out of reach: the built-in text
        }
    }
    if (pattern.isEmpty())
        pattern = QString::fromUtf16(texts.builtIn);
    // Shortened for display only: a text of 50 characters shows its first 40 and three dots. The
    // kind was decided on the full text.
    QString shown = typed.trimmed();
    if (shown.size() > 40)
        shown = shown.left(40) + QStringLiteral("...");
    // A blank display label falls back to the field name, so the message still names the field.
    const QString caption = field.displayLabel().trimmed().isEmpty() ? field.fieldName() : field.displayLabel().trimmed();
    return fill(pattern, {caption, shown, example(kind, field)});
}

void InputRefusal::show(QWidget* control, const db::Field& field, const QString& typed)
{
    // The finished message also passes through the translation set in Prompts, if there is one.
    Prompts::warning(text(field, typed));
    // The focus moves after the box has closed; a hidden or disabled control is left alone.
    if (control && control->isVisible() && control->isEnabled())
        control->setFocus(Qt::OtherFocusReason);
}

} // namespace ui
