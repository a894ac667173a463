#pragma once

#include <QString>

namespace ui {

// A Delphi edit mask ("!99/99/0000;1;_": mask, save-literals flag, blank character) turned into a
// Qt input mask. Mask characters map as: L→A, l→a, A→N, a→n, C→X, c→x, 0→9, 9→0, #→#, > and <
// as they are, <> → !; ":" and "/" become the literal separators; "_" a literal blank; "!" (drop
// leading blanks) has no counterpart and is ignored; every other character is a literal and is
// escaped where Qt would read it as a mask character.
class EditMask {
public:
    static EditMask parse(const QString& delphiMask);

    bool isEmpty() const { return m_qtMask.isEmpty(); }
    // Qt input mask, with the blank character appended (";_").
    QString inputMask() const;
    bool saveLiterals() const { return m_saveLiterals; }
    QChar blank() const { return m_blank; }

    // The value to store for what a masked edit displays (QLineEdit::displayText()): without the
    // literals when the mask does not save them, and without blank characters.
    QString valueOf(const QString& displayText) const;

private:
    QString m_qtMask;
    QString m_literalMap; // one entry per displayed position: 'L' literal, 'I' input
    bool m_saveLiterals = true;
    QChar m_blank = QLatin1Char('_');
};

} // namespace ui
