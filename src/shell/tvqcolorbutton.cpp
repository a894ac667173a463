/*
 * Draws an elliptical button from two cached pixmaps, raised and pressed, and lays a glyph and a
 * fitted caption over the one that m_pressed selects. A change of colour or size rebuilds the
 * pixmaps; a change of caption, glyph or layout just asks for a repaint, in which shown() picks
 * lines and font and placement() turns them into positions. The mouse handlers test the ellipse
 * and drive pressLeft(), mouseEntered(), mouseLeft() and releaseLeft(). These keep three flags
 * apart: m_pressed is the face on view, m_down the latched group state, m_armed a press in
 * progress or latched. A button going down raises its group siblings through notifyGroup().
 */
#include "tvqcolorbutton.h"

#include "repository.h"

#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Rounds to the nearest integer, ties to the even one.
int rnd(double value)
{
    // nearbyint follows the current rounding mode, by default ties to even: 0.5 gives 0, 1.5 gives
    // 2 and 2.5 gives 2.
    return int(std::nearbyint(value));
}

// The number of shading steps is half the diagonal in pixels, so larger faces get more rings: 100
// x 40 gives sqrt(50² + 20²) = 53.9, thus 54. The result is at least 1 because callers divide by
// it.
int rings(int width, int height)
{
    const double half = std::sqrt(double(width / 2) * (width / 2) + double(height / 2) * (height / 2));
    return std::max(1, rnd(half));
}

// An ellipse in the bounding box (x1, y1)-(x2, y2), right and bottom edges excluded.
void ellipse(QPainter& painter, const QColor& color, int x1, int y1, int x2, int y2)
{
    // Pen and brush share the colour. The pen's outline adds a pixel at the right and bottom,
    // which the extra -1 in the size makes up for; a box that has shrunk to nothing is held at
    // size 0.
    painter.setPen(color);
    painter.setBrush(color);
    painter.drawEllipse(QRect(x1, y1, std::max(0, x2 - x1 - 1), std::max(0, y2 - y1 - 1)));
}

// A face of w x h logical pixels at the density dpr: transparent, to be drawn on.
QPixmap blankFace(int w, int h, qreal dpr)
{
    // The pixmap is allocated in device pixels, so 100 x 40 at density 1.5 becomes 150 x 60.
    // Setting the ratio afterwards lets painters go on using logical coordinates. At least one
    // pixel each way keeps the pixmap from being null, which a QPainter cannot draw on.
    QPixmap face(QSize(std::max(1, qRound(w * dpr)), std::max(1, qRound(h * dpr))));
    face.setDevicePixelRatio(dpr);
    face.fill(Qt::transparent);
    return face;
}

} // namespace

TVqColorButton::TVqColorButton(QWidget* parent)
    : QWidget(parent)
{
    // what lies outside the ellipse shows through: the panel's background
    setAttribute(Qt::WA_Hover);
    // Without tracking, moves would arrive just while a mouse button is held, and mouseMoveEvent()
    // could not notice a hovering pointer crossing the edge of the ellipse.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    resize(100, 40);
    // Qt holds back the resize event of a hidden widget until it is shown, so the faces are built
    // here to be valid from the start.
    rebuildFaces();
}

void TVqColorButton::setCaption(const QStringList& lines)
{
    if (lines == m_caption)
        return;
    m_caption = lines;
    update();
}

void TVqColorButton::setCaptionText(const QString& text)
{
    // Splitting an empty text would give a list with one empty line. An empty list instead makes
    // placement() and shown() treat the button as having no text, without a gap beside the glyph.
    setCaption(text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n')));
}

void TVqColorButton::setColor(ui::TColor color)
{
    if (color == m_color)
        return;
    m_color = color;
    // The colour is baked into both faces, so a repaint alone would show the old one.
    rebuildFaces();
    update();
}

void TVqColorButton::setGlyph(const QPixmap& glyph)
{
    m_glyph = glyph;
    update();
}

void TVqColorButton::setLayout(Layout layout)
{
    if (layout == m_layout)
        return;
    m_layout = layout;
    update();
}

void TVqColorButton::setGroupIndex(int index)
{
    // The index is stored first, since setDown() consults it. Leaving a group raises the button,
    // as a button with index 0 cannot stay down.
    m_groupIndex = index;
    if (index == 0)
        setDown(false);
}

// Latches or raises the button from code, without emitting clicked(). The three state flags move
// together, so a later mouse move over the button shows the same face. Going down raises the
// pressed siblings; a request to go down with group index 0 is treated as a request to go up.
void TVqColorButton::setDown(bool down)
{
    if (m_groupIndex == 0)
        down = false;
    if (down == m_down)
        return;
    m_down = down;
    m_pressed = down;
    m_armed = down;
    if (down)
        notifyGroup();
    update();
}

// Emits the signal and nothing else: m_down, the face and the group stay as they are. The keyboard
// comes through here too.
void TVqColorButton::click()
{
    if (isEnabled())
        emit clicked();
}

QColor TVqColorButton::darkColor(const QColor& color)
{
    // Three fifths of each channel: white (255) becomes 153, black stays black.
    return QColor(rnd(color.red() * 3 / 5.0), rnd(color.green() * 3 / 5.0), rnd(color.blue() * 3 / 5.0));
}

QColor TVqColorButton::stepColor(const QColor& dark, int f, int n)
{
    // The ramp is stretched to 1.2 times the number of rings, so the last ring stops short of
    // white. With n = 54 there are 65 steps; from a dark value of 153, ring 0 gives 153 and ring
    // 54 gives 54 * 102 / 65 + 153, about 238.
    const int steps = std::max(1, rnd(1.2 * n));
    const auto channel = [f, steps](int d) { return std::clamp(rnd(f * (255.0 - d) / steps + d), 0, 255); };
    return QColor(channel(dark.red()), channel(dark.green()), channel(dark.blue()));
}

// Redraws both faces for the present size, colour and screen density. It does not call update();
// callers that need a repaint ask for it themselves.
void TVqColorButton::rebuildFaces()
{
    const int w = std::max(1, width());
    const int h = std::max(1, height());
    const QColor dark = darkColor(ui::toQColor(m_color));
    const qreal dpr = devicePixelRatioF();

    m_upFace = blankFace(w, h, dpr);
    m_downFace = blankFace(w, h, dpr);

    const int n = rings(w, h);
    {
        QPainter painter(&m_upFace);
        painter.setRenderHint(QPainter::Antialiasing);
        // Each ring is painted over the one before, from the dark full-size ellipse to the bright
        // centre, so the order must run outside in. All four edges move linearly to one point: on
        // 100 x 40 the left edge goes from 0 to 20 and the right from 100 to 20, the top from 0 to
        // 8 and the bottom from 40 to 8.
        for (int f = 0; f <= n; ++f)
            ellipse(painter, stepColor(dark, f, n), rnd(f * (w / 5) / double(n)), rnd(f * (h / 5) / double(n)),
                    rnd(w - f * (w - w / 5) / double(n)), rnd(h - f * (h - h / 5) / double(n)));
    }

    QPainter painter(&m_downFace);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int f = 0; f <= n; ++f) {
        const int x1 = rnd(f * (w / 5) / double(n));
        const int y1 = rnd(f * (h / 5) / double(n));
        ellipse(painter, stepColor(dark, f, n), x1, y1, rnd(w - f * (w - w / 5) / double(n)),
                rnd(h - f * (h - h / 5) / double(n)));
        if (x1 > 3 * (w / 10) && y1 > 3 * (h / 10))
            break;
    }
    // The second series sits in a box inset by a tenth on each side and shrinks towards the
    // opposite corner. On 100 x 40 the box starts at (10, 4) and measures 80 x 32; left and right
    // edges meet at 74, top and bottom at 30.
    const int ox = w / 10;
    const int oy = h / 10;
    const int iw = w - 2 * ox;
    const int ih = h - 2 * oy;
    const int m = rings(iw, ih);
    for (int f = 0; f <= m; ++f)
        ellipse(painter, stepColor(dark, f, m), ox + rnd(f * (iw - iw / 5) / double(m)),
                oy + rnd(f * (ih - ih / 5) / double(m)), ox + iw - rnd(f * (iw / 5) / double(m)),
                oy + ih - rnd(f * (ih / 5) / double(m)));
}

bool TVqColorButton::hitsEllipse(const QPoint& point) const
{
    // Measures from the pixel's centre (hence the 0.5) in units of the half axes, so that the
    // ellipse becomes a unit circle. On 100 x 40 the point (0, 20) gives 0.9801 + 0.0006 and hits;
    // (0, 0) gives about 1.93 and misses.
    const double a = width() / 2.0;
    const double b = height() / 2.0;
    if (a <= 0 || b <= 0)
        return false;
    const double x = (point.x() + 0.5 - a) / a;
    const double y = (point.y() + 0.5 - b) / b;
    return x * x + y * y <= 1.0;
}

bool TVqColorButton::fitsEllipse(const QSize& block, const QSize& button)
{
    // the block's corners inside the ellipse, with a pixel to spare on each side
    const double a = (button.width() - 2) / 2.0;
    // On a 100 x 40 button the half axes are 49 and 19. A block of 80 x 20 gives 0.67 + 0.28 =
    // 0.94 and fits; 80 x 24 gives 0.67 + 0.40 = 1.07 and does not. One corner is enough to test,
    // because the block is centred.
    const double b = (button.height() - 2) / 2.0;
    if (a <= 0 || b <= 0)
        return block.isEmpty();
    const double x = block.width() / 2.0 / a;
    const double y = block.height() / 2.0 / b;
    return x * x + y * y <= 1.0;
}

namespace {

bool isCjk(QChar c)
{
    return c.script() == QChar::Script_Han || c.script() == QChar::Script_Hiragana || c.script() == QChar::Script_Katakana;
}

// the ways of breaking one line in two, at a blank, before a capital that follows a small
// letter, or between two Chinese characters
QList<QStringList> twoLineBreaks(const QString& line)
{
    // "SaveAs file" yields "Save" / "As file" and "SaveAs" / "file". In a run of blanks just the
    // first one counts as a break, and trimming drops the rest.
    QList<QStringList> breaks;
    for (int i = 1; i < line.size(); ++i) {
        const QChar before = line.at(i - 1);
        const QChar at = line.at(i);
        if (at.isSpace() && !before.isSpace())
            breaks.append({line.left(i).trimmed(), line.mid(i).trimmed()});
        else if ((before.isLower() && at.isUpper()) || (isCjk(before) && isCjk(at)))
            breaks.append({line.left(i), line.mid(i)});
    }
    // A trailing blank would otherwise offer a second line without text.
    breaks.removeIf([](const QStringList& two) { return two.first().isEmpty() || two.last().isEmpty(); });
    return breaks;
}

} // namespace

// Searches from the designed font size downwards and, at each size, tries the caption as set
// before its two-line breaks. A broken caption in a larger font therefore wins over an unbroken
// one in a smaller font. It reads the widget's current size, font and glyph and stores nothing, so
// the result follows them without any cache to refresh.
TVqColorButton::Shown TVqColorButton::shown() const
{
    const bool hasGlyph = !m_glyph.isNull();
    const int gap = hasGlyph && !m_caption.isEmpty() ? 4 : 0;
    // Size of glyph and text together: beside the text the glyph adds to the width, above or below
    // it to the height, and the other dimension is the larger of the two. The gap of 4 has to
    // match the one in placement(), or the fit would be judged for another layout than the one
    // drawn.
    const auto block = [&](const QStringList& lines, const QFont& f) {
        const QFontMetrics metrics(f);
        int w = 0;
        for (const QString& line : lines)
            w = std::max(w, metrics.horizontalAdvance(line));
        int h = int(lines.size()) * metrics.height();
        if (hasGlyph) {
            if (m_layout == dxfGlyphLeft || m_layout == dxfGlyphRight)
                w += m_glyph.width() + gap, h = std::max(h, m_glyph.height());
            else
                h += m_glyph.height() + gap, w = std::max(w, m_glyph.width());
        }
        return QSize(w, h);
    };
    // Entry 0 must stay the caption as set, since the loop below gives index 0 precedence. A
    // caption that already has several lines is not broken further.
    QList<QStringList> choices{m_caption};
    if (m_caption.size() == 1)
        choices += twoLineBreaks(m_caption.first());
    QFont f = font();
    // A font set in pixels reports a point size of -1, so the search runs in whichever unit the
    // font uses. A design of 12 tries 12 down to 7; a design of 6 is tried once and never
    // enlarged.
    const int designed = f.pointSize() > 0 ? f.pointSize() : f.pixelSize();
    const int smallest = std::min(designed, 7);
    Shown best{m_caption, f};
    for (int points = designed; points >= smallest; --points) {
        if (f.pointSize() > 0)
            f.setPointSize(points);
        else
            f.setPixelSize(points);
        // the caption as set when it fits; else of the breaks that fit, the narrowest
        int narrowest = -1;
        for (int i = 0; i < choices.size(); ++i) {
            const QSize needed = block(choices.at(i), f);
            if (!fitsEllipse(needed, size()))
                continue;
            if (i == 0)
                return {choices.at(i), f};
            if (narrowest < 0 || needed.width() < narrowest) {
                narrowest = needed.width();
                best = {choices.at(i), f};
            }
        }
        if (narrowest >= 0)
            return best;
    }
    // nothing fits: the smallest font, the narrowest choice
    best.font = f;
    // The loop has left f at the smallest size. With the strict comparison a tie goes to the
    // earlier choice, so the caption as set is preferred over a break of equal width.
    int narrowest = -1;
    for (const QStringList& lines : choices)
        if (const int w = block(lines, f).width(); narrowest < 0 || w < narrowest)
            narrowest = w, best.lines = lines;
    return best;
}

// Centres glyph and text as one group along the layout's axis and each of them separately across
// it. For dxfGlyphLeft on 100 x 40 with a 16 x 16 glyph and one text line of 40 x 14, the glyph
// goes to ((100 - 16 - 4 - 40) / 2, 12) = (20, 12) and the text to (40, 13). A group larger than
// the button gets negative positions and sticks out on both sides.
TVqColorButton::Placement TVqColorButton::placement() const
{
    const Shown caption = shown();
    const QFontMetrics metrics(caption.font);
    Placement p;
    p.lineHeight = metrics.height();
    for (const QString& line : caption.lines)
        p.blockWidth = std::max(p.blockWidth, metrics.horizontalAdvance(line));
    const int blockHeight = int(caption.lines.size()) * p.lineHeight;
    const bool hasText = !caption.lines.isEmpty();
    const int gw = m_glyph.isNull() ? 0 : m_glyph.width();
    const int gh = m_glyph.isNull() ? 0 : m_glyph.height();
    const int gap = !m_glyph.isNull() && hasText ? 4 : 0;
    const int w = width();
    const int h = height();
    switch (m_layout) {
    case dxfGlyphLeft:
        p.glyph = QPoint((w - gw - gap - p.blockWidth) / 2, (h - gh) / 2);
        p.text = QPoint(p.glyph.x() + gw + gap, (h - blockHeight) / 2);
        break;
    case dxfGlyphRight:
        p.text = QPoint((w - gw - gap - p.blockWidth) / 2, (h - blockHeight) / 2);
        p.glyph = QPoint(p.text.x() + p.blockWidth + gap, (h - gh) / 2);
        break;
    case dxfGlyphTop:
        p.glyph = QPoint((w - gw) / 2, (h - gh - blockHeight - gap) / 2);
        p.text = QPoint((w - p.blockWidth) / 2, p.glyph.y() + gh + gap);
        break;
    case dxfGlyphBottom:
        p.text = QPoint((w - p.blockWidth) / 2, (h - gh - blockHeight - gap) / 2);
        p.glyph = QPoint((w - gw) / 2, p.text.y() + blockHeight + gap);
        break;
    }
    return p;
}

void TVqColorButton::paintEvent(QPaintEvent*)
{
    // moved to a screen of another density: the faces are drawn again for it
    if (!qFuzzyCompare(m_upFace.devicePixelRatio(), devicePixelRatioF()))
        rebuildFaces();
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_pressed ? m_downFace : m_upFace);
    const Placement p = placement();
    const QPoint shift = m_pressed ? QPoint(1, 1) : QPoint(0, 0);
    if (!m_glyph.isNull())
        painter.drawPixmap(p.glyph + shift, m_glyph);

    painter.setBrush(Qt::NoBrush);
    // Nothing changes between placement() and this call, so the lines and font are those p was
    // measured with; a different font here would not match p.lineHeight.
    const Shown caption = shown();
    painter.setFont(caption.font);
    const QFontMetrics metrics(caption.font);
    const auto drawLine = [&](const QString& line, int x, int y, const QColor& color) {
        painter.setPen(color);
        painter.drawText(QRect(x, y, metrics.horizontalAdvance(line) + 1, p.lineHeight),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, line);
    };
    for (int i = 0; i < caption.lines.size(); ++i) {
        const QString& line = caption.lines.at(i);
        const int lineWidth = metrics.horizontalAdvance(line);
        // Lines shorter than the block stay at the left beside a left glyph, end flush against a
        // right glyph and are centred under or over one. A line of 30 in a block of 40 moves by 0,
        // 10 or 5 pixels.
        int x = p.text.x();
        if (m_layout == dxfGlyphRight)
            x += p.blockWidth - lineWidth;
        else if (m_layout == dxfGlyphTop || m_layout == dxfGlyphBottom)
            x += (p.blockWidth - lineWidth) / 2;
        const QPoint at = QPoint(x, p.text.y() + i * p.lineHeight) + shift;
        if (isEnabled()) {
            drawLine(line, at.x(), at.y(), ui::toQColor(fontColor()));
        } else {
            // Disabled text looks engraved: a light copy one pixel down and right, then the shadow
            // colour over it. The order matters, as the light copy would otherwise cover the dark
            // one.
            drawLine(line, at.x() + 1, at.y() + 1, ui::toQColor(ui::clBtnHighlight));
            drawLine(line, at.x(), at.y(), ui::toQColor(ui::clBtnShadow));
        }
    }
}

void TVqColorButton::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    rebuildFaces();
}

void TVqColorButton::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange) {
        rebuildFaces();
        update();
    } else if (event->type() == QEvent::EnabledChange) {
        // Enabling or disabling alters just the text colours chosen in paintEvent(), so the faces
        // can stay.
        update();
    }
}

// Switches the face alone; m_down and m_armed are left to the callers.
void TVqColorButton::setPressed(bool pressed)
{
    if (pressed == m_pressed)
        return;
    m_pressed = pressed;
    update();
}

// Callers have already checked that the pointer is on the ellipse, hence m_inside is set without a
// test. m_leftDown marks that the press began here, which mouseReleaseEvent() requires. A latched
// button already shows the pressed face and needs no change.
void TVqColorButton::pressLeft()
{
    m_leftDown = true;
    m_inside = true;
    if (isEnabled() && !m_down) {
        m_pressed = true;
        m_armed = true;
        update();
    }
}

void TVqColorButton::mouseEntered()
{
    m_inside = true;
    // A press dragged off and back again shows as pressed once more because m_armed survives
    // mouseLeft(); plain hovering leaves an unlatched button raised.
    setPressed(m_down || m_armed);
}

void TVqColorButton::mouseLeft()
{
    m_inside = false;
    setPressed(m_groupIndex != 0 ? m_down : false);
}

// Settles the state after a left release. A raised group button released inside latches; a latched
// one stays down unless m_allowAllUp is set, in which case it falls through to the reset at the
// end. An ungrouped button also ends there, wherever it is released.
void TVqColorButton::releaseLeft()
{
    if (m_groupIndex != 0 && m_inside) {
        if (isEnabled() && !m_down) {
            m_down = true;
            m_armed = true;
            // After a normal press the face is already the pressed one, so usually no repaint is
            // needed.
            const bool changed = !m_pressed;
            m_pressed = true;
            notifyGroup();
            if (changed)
                update();
            return;
        }
        if (!isEnabled() || !m_down || !m_allowAllUp)
            return;
    } else if (m_groupIndex != 0 && m_down && !m_allowAllUp) {
        // released outside: a group without AllowAllUp keeps its button down
        m_armed = false;
        setPressed(true);
        return;
    }
    const bool wasPressed = m_pressed;
    m_down = false;
    m_pressed = false;
    m_armed = false;
    if (wasPressed)
        update();
}

void TVqColorButton::notifyGroup()
{
    if (!parentWidget())
        return;
    // Groups exist among the direct children of one parent widget; equal indices under different
    // parents do not affect each other. The loop also reaches this button, which groupPressed()
    // skips by comparing the sender.
    for (QObject* child : parentWidget()->children())
        if (auto* sibling = qobject_cast<TVqColorButton*>(child))
            sibling->groupPressed(m_groupIndex, this);
}

// Raises this button without notifying anyone in turn, so one notification cannot set off others.
void TVqColorButton::groupPressed(int groupIndex, TVqColorButton* sender)
{
    if (sender == this || groupIndex != m_groupIndex || !(m_pressed || m_down))
        return;
    m_down = false;
    m_pressed = false;
    m_armed = false;
    update();
}

void TVqColorButton::mousePressEvent(QMouseEvent* event)
{
    // a corner outside the ellipse is the background's
    if (!hitsEllipse(event->position().toPoint())) {
        event->ignore();
        return;
    }
    if (event->button() == Qt::LeftButton)
        pressLeft();
    QWidget::mousePressEvent(event);
}

// Qt delivers the second press of a quick pair as a double click instead of a press. Without this
// handler m_leftDown would stay false and the second release would emit no clicked().
void TVqColorButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!hitsEllipse(event->position().toPoint())) {
        event->ignore();
        return;
    }
    if (event->button() == Qt::LeftButton)
        pressLeft();
    QWidget::mouseDoubleClickEvent(event);
}

void TVqColorButton::mouseMoveEvent(QMouseEvent* event)
{
    // Qt reports entering and leaving for the rectangle; this comparison adds the crossings of the
    // ellipse's edge inside it.
    const bool inside = hitsEllipse(event->position().toPoint());
    if (inside != m_inside) {
        if (inside)
            mouseEntered();
        else
            mouseLeft();
    }
    QWidget::mouseMoveEvent(event);
}

void TVqColorButton::mouseReleaseEvent(QMouseEvent* event)
{
    // clicked() goes out before releaseLeft() updates the latch, so a slot that reads down() sees
    // the state from before this click: false for a group button that is just about to go down.
    if (event->button() == Qt::LeftButton && m_leftDown) {
        m_leftDown = false;
        m_inside = hitsEllipse(event->position().toPoint());
        if (m_inside && isEnabled())
            emit clicked();
        releaseLeft();
    }
    QWidget::mouseReleaseEvent(event);
}

void TVqColorButton::enterEvent(QEnterEvent* event)
{
    // Coming in over a corner does not count yet; mouseMoveEvent() reports the entry once the
    // pointer reaches the ellipse.
    if (hitsEllipse(event->position().toPoint()))
        mouseEntered();
    QWidget::enterEvent(event);
}

void TVqColorButton::leaveEvent(QEvent* event)
{
    mouseLeft();
    QWidget::leaveEvent(event);
}

void TVqColorButton::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        click();
        // Returning without the base class leaves the event accepted, so Enter does not travel on
        // to the parent, where a dialog would trigger its default button.
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void TranslateColourButtons(QWidget* form, const QString& formname, db::Connection& connection)
{
    if (!form)
        return;
    for (TVqColorButton* button : form->findChildren<TVqColorButton*>()) {
        // The try block is inside the loop so that a failed lookup costs one button its
        // translation and the remaining ones are still processed. An empty result also keeps the
        // present caption.
        try {
            if (const QString caption = GetFieldCaption(connection, formname, button->objectName()); !caption.isEmpty())
                button->setCaptionText(caption);
        } catch (const std::exception&) {
            // the design's caption stays
        }
    }
}

QString TVqColorButton::oneLineCaption() const
{
    // Tests the code unit against the start of the CJK blocks, which is broader than isCjk():
    // full-width punctuation counts as well.
    const auto wide = [](QChar c) { return c.unicode() >= 0x2E80; };
    QString joined;
    for (const QString& text : m_caption) {
        const QString line = text.trimmed();
        if (line.isEmpty())
            continue;
        // The blank is left out just when both neighbours are wide, so "Save" and "as" give "Save
        // as", and a Chinese line next to a Latin one still gets a blank. Empty lines were skipped
        // above, which avoids double blanks and keeps front() valid.
        if (!joined.isEmpty() && !(wide(joined.back()) && wide(line.front())))
            joined += QLatin1Char(' ');
        joined += line;
    }
    return joined;
}
