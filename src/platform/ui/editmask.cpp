/*
 * Translates a Delphi edit mask into a Qt input mask and turns the displayed text back into the
 * value to store. parse() builds the Qt mask and, in step with it, a map that marks each displayed
 * position as literal or input. valueOf() walks the text along that map, so the two must stay
 * aligned.
 */
#include "editmask.h"

#include <QStringList>

namespace ui {

namespace {

bool isQtMeta(QChar c)
{
    static const QString meta = QStringLiteral("AaNnXx90Dd#HhBb><!;[]{}\\");
    return meta.contains(c);
}

// splits at unescaped ';'
QStringList splitFields(const QString& mask)
{
    QStringList fields;
    QString current;
    for (int i = 0; i < mask.size(); ++i) {
        const QChar c = mask.at(i);
        // The backslash is kept for parse() to resolve: "00\;0;0;_" splits into "00\;0", "0" and
        // "_".
        if (c == QLatin1Char('\\') && i + 1 < mask.size()) {
            current += c;
            current += mask.at(++i);
        } else if (c == QLatin1Char(';')) {
            fields << current;
            current.clear();
        } else {
            current += c;
        }
    }
    fields << current;
    return fields;
}

} // namespace

EditMask EditMask::parse(const QString& delphiMask)
{
    EditMask result;
    if (delphiMask.isEmpty())
        return result;
    const QStringList fields = splitFields(delphiMask);
    const QString mask = fields.value(0);
    // Only '0' turns saving off; a missing or empty field keeps the default.
    if (fields.size() > 1 && !fields.at(1).isEmpty())
        result.m_saveLiterals = fields.at(1).at(0) != QLatin1Char('0');
    if (fields.size() > 2 && !fields.at(2).isEmpty())
        result.m_blank = fields.at(2).at(0);

    QString qt;
    QString map;
    auto literal = [&](QChar c) {
        // An escape adds a character to the Qt mask but none to the map, because it takes no
        // displayed position.
        if (isQtMeta(c))
            qt += QLatin1Char('\\');
        qt += c;
        map += QLatin1Char('L');
    };
    auto input = [&](char c) {
        qt += QLatin1Char(c);
        map += QLatin1Char('I');
    };
    for (int i = 0; i < mask.size(); ++i) {
        const QChar c = mask.at(i);
        switch (c.unicode()) {
        case '\\':
            if (i + 1 < mask.size())
                literal(mask.at(++i));
            break;
        case '!': break;
        case '<':
            if (i + 1 < mask.size() && mask.at(i + 1) == QLatin1Char('>')) {
                qt += QLatin1Char('!');
                ++i;
            } else {
                qt += QLatin1Char('<');
            }
            break;
        case '>': qt += QLatin1Char('>'); break;
        case 'L': input('A'); break;
        case 'l': input('a'); break;
        case 'A': input('N'); break;
        case 'a': input('n'); break;
        case 'C': input('X'); break;
        case 'c': input('x'); break;
        // The digits swap meaning: Delphi's 0 is a required digit, which Qt writes as 9, and the
        // reverse. "!99/99/0000" becomes "00/00/9999" with the map "IILIILIIII".
        case '0': input('9'); break;
        case '9': input('0'); break;
        case '#': input('#'); break;
        case '_': literal(QLatin1Char(' ')); break;
        default: literal(c); break;
        }
    }
    result.m_qtMask = qt;
    result.m_literalMap = map;
    return result;
}

QString EditMask::inputMask() const
{
    if (m_qtMask.isEmpty())
        return {};
    return m_qtMask + QLatin1Char(';') + m_blank;
}

QString EditMask::valueOf(const QString& displayText) const
{
    if (m_qtMask.isEmpty())
        return displayText;
    QString value;
    // For the mask "00/00;0;_" the text "12/3_" gives "123"; with literals saved it gives "12/3".
    // Positions past the map count as input.
    for (int i = 0; i < displayText.size(); ++i) {
        const bool isLiteral = i < m_literalMap.size() && m_literalMap.at(i) == QLatin1Char('L');
        if (isLiteral) {
            if (m_saveLiterals)
                value += displayText.at(i);
        } else if (displayText.at(i) != m_blank) {
            value += displayText.at(i);
        }
    }
    return value.trimmed().isEmpty() ? QString() : value;
}

} // namespace ui
