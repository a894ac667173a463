#pragma once

#include "tf_picdes.h"
#include "tform.h"

#include <QPointer>

class TAction;
class TActionList;
class TImage;
class TImageList;
class TVqColorButton;

// The control panel "系統控制面板", the client's home page: an MDI child of the main window that
// stays for the whole run, showing the background picture pic/back.bmp with large buttons that
// open windows, one set per user and menu group (SysConBtn).
//
// Its first showing ends the start-up: the group bar, the login (a failed login ends the
// program before any menu is built), the menus of the first group, the user's buttons of the
// start page, and the splash window freed.
//
// It holds the pictures of menus and tool bars (imag) and the action list AlMain that the main
// window's tool bar and the data windows bind to. The own action classes come from the toolkit
// through RegisterActionClass; until a class is registered its action is a disabled
// placeholder.
//
// With a designer (TF_PicDes) open, tree items and panel buttons dropped on the picture become
// or move buttons; the designer edits and saves them.
class Tpic : public TForm {
    Q_OBJECT
public:
    explicit Tpic(QWidget* owner = nullptr);
    ~Tpic() override;

    // The panel of this run, nullptr when there is none.
    static Tpic* instance();

    TImage* Image1;
    TImageList* imag;
    TActionList* AlMain;

    TAction* first;
    TAction* prior;
    TAction* next;
    TAction* last;
    TAction* refresh;
    TAction* deleteAction; // named "delete"
    TAction* insert;
    TAction* post;
    TAction* edit;
    TAction* cancel;
    TAction* acFielter;
    TAction* acField;
    TAction* acFind;
    TAction* acOp;
    TAction* acNa;
    TAction* print;
    TAction* acref;
    TAction* acFp;
    TAction* showimageaction;
    TAction* colvisibleaction;
    TAction* zqspparaction;
    TAction* actCalc;
    TAction* actMemo;
    TAction* actInternat;
    TAction* showDetailData;
    TAction* ExportExcel;
    TAction* custDeffield;

    // The login of the first showing, then the first build; false when the user was not let in
    // (the application has then been asked to quit). Runs once: later calls answer the result.
    bool FirstShow();
    bool loggedIn() const { return m_loggedIn; }

    // Frees the panel buttons and creates those of the current user and the group tag.
    // The shared actions' captions in the current language (after a change of language).
    void TranslateActions();
    void BuildPanel(int groupTag);
    // The buttons on the panel, in creation order.
    QList<TVqColorButton*> panelButtons() const;
    TVqColorButton* findPanelButton(const QString& name) const;
    // A panel button as BuildPanel and the designer create it (font size 12, PanelButtonClick).
    TVqColorButton* createPanelButton(const QString& name);

    // The designer the panel reports drops to (the last one opened).
    TF_PicDes* designer() const { return m_designer; }
    void setDesigner(TF_PicDes* designer);
    // The control dropped last on the picture, nullptr when none (or freed).
    QWidget* lastDropped() const { return m_lastDropped; }
    void setLastDropped(QWidget* control) { m_lastDropped = control; }

    // True while the designer is shown: a click on a panel button then picks it for the designer
    // (SelectForDesign) and opens no window.
    bool isDesigning() const;
    // The button becomes the control the designer edits: the caption box and the spin edits
    // take its caption and bounds.
    void SelectForDesign(TVqColorButton* button);

    // Dropping on the picture: a drag from the designer's tree or from a panel button.
    bool Image1DragOver(QObject* source) const;
    void Image1DragDrop(QObject* source, const QPoint& pos);

    void actCalcExecute();
    void actMemoExecute();
    void actInternatExecute();

protected:
    void doShow() override;

private:
    void buildImages();
    void buildActions();
    void startProgram(const QString& commandLine);

    bool m_shown = false;
    bool m_started = false;
    bool m_loggedIn = false;
    QPointer<TF_PicDes> m_designer;
    QPointer<QWidget> m_lastDropped;
};
