/*
 * Offers three languages as radio buttons and stores the choice as a language code. The captions
 * are fixed texts and do not pass through the translation used elsewhere, because the choice they
 * depend on has not been made yet. Only OK writes anything; both buttons close the dialog through
 * its modal result.
 */
#include "tf_language.h"

#include "platformlanguage.h"

#include "language.h"

#include "tbitbtn.h"
#include "tradiobutton.h"

TF_Language::TF_Language(QWidget* owner)
    : TForm(owner)
{
    setObjectName(QStringLiteral("F_Language"));
    setCaption(QStringLiteral("Language"));
    setBorderStyle(bsDialog);
    setBorderIcons(biSystemMenu);
    setPosition(poScreenCenter);
    resize(260, 150);

    QWidget* c = client();
    const auto radio = [c](const char* name, const char* caption, int top) {
        auto* button = new TRadioButton(c);
        button->setObjectName(QString::fromLatin1(name));
        button->setCaption(QString::fromUtf8(caption));
        button->setGeometry(40, top, 180, 22);
        return button;
    };
    // asked before any language is known: each language named in its own script
    RbSimp = radio("RbSimp", "简体中文", 16);
    RbMudle = radio("RbMudle", "繁體中文", 44);
    RbEnglish = radio("RbEnglish", "English", 72);

    bbtOk = new TBitBtn(c);
    bbtOk->setObjectName(QStringLiteral("bbtOk"));
    bbtOk->setCaption(QStringLiteral("OK"));
    bbtOk->setGeometry(40, 110, 80, 26);
    bbtCancel = new TBitBtn(c);
    bbtCancel->setObjectName(QStringLiteral("bbtCancel"));
    bbtCancel->setCaption(QStringLiteral("Cancel"));
    bbtCancel->setGeometry(140, 110, 80, 26);
    bbtCancel->setCancel(true);

    connect(bbtOk, &QPushButton::clicked, this, &TF_Language::bbtOkClick);
    connect(bbtCancel, &QPushButton::clicked, this, &TF_Language::bbtCancelClick);
}

void TF_Language::bbtOkClick()
{
    // Stays empty when no button is checked. The empty code is still written and the dialog still
    // closes with OK, so callers cannot take mrOk as proof that a language was chosen.
    QString code;
    if (RbSimp->isChecked())
        code = kLgSimp;
    else if (RbMudle->isChecked())
        code = kLgMudle;
    else if (RbEnglish->isChecked())
        code = kLgEnglish;
    WriteLanguage(code);
    // Called after the code is written: it is passed no language, so the choice has to be stored
    // by then.
    ApplyPlatformLanguage();
    setModalResult(ui::mrOk);
}

void TF_Language::bbtCancelClick()
{
    setModalResult(ui::mrCancel);
}
