/*
 * Extends the button with a kind, a picture and the side the picture stands on. The kind is turned
 * into a modal result that TButton's click handling delivers to the form; bkClose has no result
 * and closes the window through a second click handler here.
 */
#include "tbitbtn.h"

#include "modalresult.h"
#include "tform.h"

TBitBtn::TBitBtn(QWidget* parent)
    : TButton(parent)
{
    connect(this, &QPushButton::clicked, this, [this] {
        if (m_kind != bkClose)
            return;
        if (QWidget* w = window())
            w->close();
    });
}

void TBitBtn::setKind(Kind kind)
{
    // Setting the same kind again leaves a modal result that was assigned by hand untouched.
    if (m_kind == kind)
        return;
    m_kind = kind;
    switch (kind) {
    case bkOK: setModalResult(ui::mrOk); break;
    case bkCancel: setModalResult(ui::mrCancel); setCancel(true); break;
    case bkYes: setModalResult(ui::mrYes); break;
    case bkNo: setModalResult(ui::mrNo); break;
    case bkAbort: setModalResult(ui::mrAbort); break;
    case bkRetry: setModalResult(ui::mrRetry); break;
    case bkIgnore: setModalResult(ui::mrIgnore); break;
    case bkAll: setModalResult(ui::mrAll); break;
    default: setModalResult(ui::mrNone); break;
    }
}

void TBitBtn::setGlyph(const QPixmap& glyph)
{
    m_glyph = glyph;
    setIcon(glyph.isNull() ? QIcon() : QIcon(glyph));
    // Without this the icon would be drawn at the style's default size, which shrinks larger
    // pictures.
    if (!glyph.isNull())
        setIconSize(glyph.size());
}

void TBitBtn::setLayout(Layout layout)
{
    m_layout = layout;
    // The icon stands on the leading side, so reversing the direction moves it to the right of the
    // text.
    setLayoutDirection(layout == blGlyphRight ? Qt::RightToLeft : Qt::LeftToRight);
}
