/*
 * Edits the placement and look of a control as plain values, without touching the control itself.
 * The caller loads them with the Set methods, shows the dialog and, when it answers mrOk, reads
 * them back through the getters. The two colours are held in members and on the sample label, and
 * SetSample keeps both in step; the font is held by the label alone.
 */
#include "tf_align.h"

#include "fixedtexts.h"

#include "prompts.h"
#include "tbitbtn.h"
#include "tbutton.h"
#include "tedit.h"
#include "tlabel.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QSpinBox>
#include <QVBoxLayout>

#include <limits>

Tf_Align::Tf_Align(QWidget* owner)
    : Tf_ShowModalBasic(owner)
{
    setObjectName(QStringLiteral("f_Align"));
    setCaption(QStringLiteral("Align"));
    setBorderStyle(bsDialog);
    setPosition(poScreenCenter);
    QWidget* area = client();
    auto* outer = new QVBoxLayout(area);
    auto* form = new QFormLayout;
    auto spin = [area](const char* name) {
        auto* s = new QSpinBox(area);
        s->setObjectName(QLatin1String(name));
        // A QSpinBox starts with the range 0 to 99 and clamps what it is given, so without this a
        // width of 300 would be loaded as 99.
        s->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max()); // no limit
        return s;
    };
    form->addRow(QStringLiteral("Top:"), edTop = spin("edTop"));
    form->addRow(QStringLiteral("Left:"), edLeft = spin("edLeft"));
    form->addRow(QStringLiteral("Height:"), edHeight = spin("edHeight"));
    form->addRow(QStringLiteral("Width:"), edWidth = spin("edWidth"));
    auto* passwordRow = new QHBoxLayout;
    edPassword = new TEdit(area);
    edPassword->setObjectName(QStringLiteral("edPassword"));
    edPassword->setMaxLength(1);
    passwordRow->addWidget(edPassword);
    auto* hint = new TLabel(area);
    hint->setObjectName(QStringLiteral("lbHint"));
    hint->setCaption(QStringLiteral("#0"));
    passwordRow->addWidget(hint);
    form->addRow(QStringLiteral("Passwordchar:"), passwordRow);
    btColor = new TButton(area);
    btColor->setObjectName(QStringLiteral("btColor"));
    btColor->setCaption(QStringLiteral("....."));
    form->addRow(QStringLiteral("Color"), btColor);
    btFont = new TButton(area);
    btFont->setObjectName(QStringLiteral("btFont"));
    btFont->setCaption(QStringLiteral("......"));
    form->addRow(QStringLiteral("Font:"), btFont);
    outer->addLayout(form);
    lbSample = new TLabel(area);
    lbSample->setObjectName(QStringLiteral("lbSample"));
    lbSample->setCaption(FixedText(QStringLiteral("f_align"), QStringLiteral("Sample"), QStringLiteral("範例")));
    lbSample->setAutoFillBackground(true);
    lbSample->setAlignment(Qt::AlignCenter);
    lbSample->setMinimumHeight(lbSample->fontMetrics().height() * 2);
    outer->addWidget(lbSample);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btOk = new TBitBtn(area);
    btOk->setObjectName(QStringLiteral("btOk"));
    btOk->setCaption(QStringLiteral("Ok"));
    btCancel = new TBitBtn(area);
    btCancel->setObjectName(QStringLiteral("btCancel"));
    btCancel->setCaption(QStringLiteral("Cancel"));
    buttons->addWidget(btOk);
    buttons->addWidget(btCancel);
    outer->addLayout(buttons);
    // The dialog keeps to the layout's size hint, so it follows a larger sample font and cannot be
    // resized by hand.
    outer->setSizeConstraint(QLayout::SetFixedSize);
    // Puts the header's default colours on the label, so that label and members agree even when
    // the caller sets none.
    SetSample(m_color, m_fontColor);
    adjustSize();

    connect(btColor, &QAbstractButton::clicked, this, [this] { ColorClick(); });
    connect(btFont, &QAbstractButton::clicked, this, [this] { FontClick(); });
    connect(btOk, &QAbstractButton::clicked, this, [this] { setModalResult(ui::mrOk); });
    // Cancel restores nothing: the getters still answer the edited values, so the caller must test
    // the modal result first.
    connect(btCancel, &QAbstractButton::clicked, this, [this] { setModalResult(ui::mrCancel); });
}

// Takes width() and height() rather than right() and bottom(), which in a QRect fall one short of
// left + width: left 10 and width 50 give right 59. Bounds() thus builds the same rectangle again.
void Tf_Align::SetBounds(const QRect& bounds)
{
    edTop->setValue(bounds.top());
    edLeft->setValue(bounds.left());
    edHeight->setValue(bounds.height());
    edWidth->setValue(bounds.width());
}

QRect Tf_Align::Bounds() const
{
    return QRect(edLeft->value(), edTop->value(), edWidth->value(), edHeight->value());
}

void Tf_Align::SetSample(ui::TColor color, ui::TColor fontColor)
{
    m_color = color;
    m_fontColor = fontColor;
    lbSample->setColor(color);
    lbSample->setFontColor(fontColor);
}

void Tf_Align::SetSampleFont(const QFont& font)
{
    lbSample->setFont(font);
}

QFont Tf_Align::SampleFont() const
{
    return lbSample->font();
}

// A null character is shown as an empty box, which PasswordChar turns back into a null character.
void Tf_Align::SetPasswordChar(QChar c)
{
    edPassword->setText(c.isNull() ? QString() : QString(c));
}

QChar Tf_Align::PasswordChar() const
{
    const QString text = edPassword->text();
    return text.isEmpty() ? QChar() : text.at(0);
}

void Tf_Align::ColorClick()
{
    if (const std::optional<QColor> chosen = ui::Prompts::current().color(ui::toQColor(m_color)))
        SetSample(ui::fromQColor(*chosen), m_fontColor);
}

void Tf_Align::FontClick()
{
    // the font chooser holds no colour here: the font's colour is chosen right after it
    const std::optional<QFont> chosen = ui::Prompts::current().font(lbSample->font());
    if (!chosen)
        return;
    lbSample->setFont(*chosen);
    // Cancelling here keeps the font applied above and leaves its colour as it was; cancelling the
    // font chooser skips this question altogether.
    if (const std::optional<QColor> color = ui::Prompts::current().color(ui::toQColor(m_fontColor)))
        SetSample(m_color, ui::fromQColor(*color));
}
