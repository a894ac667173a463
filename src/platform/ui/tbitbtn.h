#pragma once

#include "tbutton.h"

#include <QPixmap>

// A button with a picture. Its kind gives it a modal result (bkOK: mrOk, bkCancel: mrCancel, ...);
// bkClose closes its form.
class TBitBtn : public TButton {
    Q_OBJECT
public:
    enum Kind { bkCustom, bkOK, bkCancel, bkHelp, bkYes, bkNo, bkClose, bkAbort, bkRetry, bkIgnore, bkAll };
    enum Layout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

    explicit TBitBtn(QWidget* parent = nullptr);

    Kind kind() const { return m_kind; }
    void setKind(Kind kind);
    QPixmap glyph() const { return m_glyph; }
    void setGlyph(const QPixmap& glyph);
    Layout layout() const { return m_layout; }
    void setLayout(Layout layout);

private:
    Kind m_kind = bkCustom;
    Layout m_layout = blGlyphLeft;
    QPixmap m_glyph;
};
