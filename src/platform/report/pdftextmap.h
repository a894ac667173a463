#pragma once

#include <QByteArray>
#include <QHash>
#include <QStringList>

namespace report {

// The CJK faces draw a radical (U+2E80–U+2FDF: ⽇, ⾺, ⻅) with the glyph of the ideograph it
// stands for (日, 馬, 见); a PDF writer that maps each glyph back to its lowest code point then
// makes the ideograph copy and search as the radical. These repair a PDF's text maps.

// Radical → ideograph, read from the faces' own character maps (those of the installed Noto CJK
// faces are always taken as well); a face is read once per process.
QHash<char32_t, char32_t> radicalEquivalents(const QStringList& families);

// The PDF with every ToUnicode map's radicals replaced by their ideographs; the stream lengths,
// the cross-reference table and startxref follow. A file not written as expected comes back
// unchanged.
QByteArray repairTextMaps(const QByteArray& pdf, const QHash<char32_t, char32_t>& equivalents);

} // namespace report
