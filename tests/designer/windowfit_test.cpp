// Every window and dialog of the client, opened in each of the three languages, shows each of
// its visible controls whole: inside its parent, as high as its font needs, its text no wider
// than itself. The captions come from the installation's SysFont rows, so the fonts of both
// Chinese scripts and of English meet the designed sizes.

#include "tcolpop.h"
#include "tf_colvisible.h"
#include "tf_align.h"
#include "tf_excel.h"
#include "tf_fielter.h"
#include "tf_loca.h"
#include "tf_pickdate.h"
#include "tf_sql.h"
#include "tf_insert.h"
#include "tf_repare.h"
#include "tf_showresult.h"
#include "tf_report.h"
#include "tf_singbasic.h"
#include "documentwindows.h"
#include "tf_opna.h"
#include "tf_opdet.h"
#include "tvqadoquery.h"

#include "formdispatcher.h"
#include "language.h"
#include "platformlanguage.h"
#include "modalscript.h"
#include "scriptedprompts.h"
#include "sysdatamodule.h"
#include "tempdirs.h"
#include "testdatabase.h"
#include "tf_about.h"
#include "tf_arear.h"
#include "tf_err.h"
#include "tf_failed.h"
#include "tf_flash.h"
#include "tf_language.h"
#include "tf_login.h"
#include "tf_momask.h"
#include "tf_picdes.h"
#include "tf_sysmask.h"
#include "tmain.h"
#include "tpic.h"
#include "translateform.h"
#include "tvqcolorbutton.h"
#include "uievents.h"

#include "query.h"
#include "tdbgrid.h"
#include "tscrollbox.h"
#include "tvqbitbtn.h"
#include "tpanel.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "query.h"
#include <QMenu>
#include <QRegularExpression>
#include <QScreen>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// Names a widget by class, object name and the first 30 characters of its caption. cutControls and
// foreignTexts begin each finding with it, and TheCheckFindsACutControl recognises a control by
// that prefix, so a finding that starts with anything else would go unnoticed there.
QString describe(const QWidget* w)
{
    return QStringLiteral("%1 \"%2\" (%3)").arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(),
                                                ui::caption(w).left(30));
}

// Parts of Qt's composite widgets, laid out by them: checked through their owner.
bool insideComposite(const QWidget* w, const QWidget* window)
{
    // The walk starts at the parent, so a combo box or calendar is still checked itself while the
    // parts inside it are not. It stops at the window under check: a subwindow's controls are
    // judged although the subwindow lies in a QMdiArea, whereas everything inside that area is
    // passed over when the main window is checked.
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<const QCalendarWidget*>(p) || qobject_cast<const QComboBox*>(p)
            || qobject_cast<const QAbstractItemView*>(p) || qobject_cast<const QTabBar*>(p)
            || qobject_cast<const QMdiArea*>(p) || qobject_cast<const QLineEdit*>(p)
            || qobject_cast<const QAbstractSpinBox*>(p))
            return true;
    return false;
}

// the contents of a scroll area may pass its viewport's edge (the controls on them may not pass
// the contents' edge)
bool scrolledContents(const QWidget* w)
{
    const QWidget* viewport = w->parentWidget();
    // A scroll area holds its viewport, and the viewport holds the contents, so the area is two
    // levels above the contents. Comparing with area->viewport() rules out children of the area's
    // other parts, such as the containers of its scroll bars.
    auto* area = viewport ? qobject_cast<const QAbstractScrollArea*>(viewport->parentWidget()) : nullptr;
    return area && area->viewport() == viewport;
}

// contents larger than the viewport must be reachable by a scroll bar
QStringList unreachableContents(const QScrollArea* area)
{
    // An area without a content widget, or with a hidden one, has nothing to reach and gives no
    // findings.
    const QWidget* contents = area->widget();
    if (!contents || !contents->isVisibleTo(area))
        return {};
    QStringList problems;
    const QSize view = area->viewport()->size();
    // Contents wider or higher than the viewport are a finding only when the bar of that direction
    // is switched off for good. With the other policies the user can still scroll there.
    if (contents->width() > view.width() && area->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
        problems << QStringLiteral("shows %1 of its contents' width %2 and cannot scroll across").arg(view.width()).arg(contents->width());
    if (contents->height() > view.height() && area->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
        problems << QStringLiteral("shows %1 of its contents' height %2 and cannot scroll down").arg(view.height()).arg(contents->height());
    // the controls on the contents lie inside them, where the scroll bars reach
    QRect extent;
    // Unites the rectangles of the visible direct children; a null rectangle united with another
    // gives that other one, so the first child needs no special case. Deeper controls are left to
    // cutControls, which compares each with its own parent.
    for (const QWidget* child : contents->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (child->isVisibleTo(contents))
            extent = extent.united(child->geometry());
    // A child at a negative position fails this as well as one past the far edge. QRect::right()
    // and bottom() name the last pixel inside, hence the + 1 in the message: a child at x 150 and
    // 60 wide has right() 209 and reaches to 210.
    if (!extent.isNull() && !QRect(QPoint(0, 0), contents->size()).contains(extent))
        problems << QStringLiteral("scrolls over %1x%2 while its controls reach to %3,%4")
                        .arg(contents->width()).arg(contents->height()).arg(extent.right() + 1).arg(extent.bottom() + 1);
    return problems;
}

// A designed panel (the record panel) shows its controls without scrolling, unless its window
// already takes all the room there is in that direction.
QStringList hiddenByScrolling(const TScrollBox* box)
{
    const QRect extent = box->controlsExtent();
    if (extent.isEmpty())
        return {};
    // window() would pass through an MDI subwindow to the main window, so the nearest
    // QMdiSubWindow among the ancestors takes its place as the frame that could grow.
    const QWidget* frame = box->window();
    for (const QWidget* w = box->parentWidget(); w; w = w->parentWidget())
        if (qobject_cast<const QMdiSubWindow*>(w)) {
            frame = w;
            break;
        }
    // The room is the size of the frame's parent, which for an MDI subwindow is the visible part
    // of the MDI area. A frame without a parent is measured against the screen's available area.
    const QWidget* room = frame->parentWidget();
    const QSize roomSize = room ? room->size() : frame->screen()->availableGeometry().size();
    const QSize view = box->viewport()->size();
    QStringList problems;
    // Both conditions must hold: a control passes the viewport's edge, and the frame is still
    // smaller than its room. The comparison is >= because right() is the last pixel used: in a
    // view 120 wide the pixels run from 0 to 119, so a right() of 120 is already outside.
    if (extent.right() >= view.width() && frame->width() < roomSize.width())
        problems << QStringLiteral("shows %1 of its controls' width %2 in a window of %3 (room %4)")
                        .arg(view.width()).arg(extent.right() + 1).arg(frame->width()).arg(roomSize.width());
    if (extent.bottom() >= view.height() && frame->height() < roomSize.height())
        problems << QStringLiteral("shows %1 of its controls' height %2 in a window of %3 (room %4)")
                        .arg(view.height()).arg(extent.bottom() + 1).arg(frame->height()).arg(roomSize.height());
    return problems;
}

// Gives the text whose size cutControls measures and which foreignTexts judges. An empty result
// means there is nothing to measure, so controls of other kinds and rich-text labels, whose markup
// would be counted as characters, pass without a text check. The date button is tested first so
// that the general button branch does not return its caption.
QString visibleText(const QWidget* w)
{
    // a date button shows a calendar picture, not its caption
    if (auto* date = qobject_cast<const TVqbitBtn*>(w); date && date->text() == TVqbitBtn::dateCaption())
        return {};
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        return b->text();
    if (auto* l = qobject_cast<const QLabel*>(w))
        return l->textFormat() == Qt::RichText ? QString() : l->text();
    if (auto* g = qobject_cast<const QGroupBox*>(w))
        return g->title();
    if (auto* p = qobject_cast<const TPanel*>(w))
        return p->caption();
    if (auto* oval = qobject_cast<const TVqColorButton*>(w))
        return oval->captionText();
    return {};
}

// Measures a text line by line and returns the widest, because a caption may hold line breaks. The
// ampersand that marks a shortcut letter is not drawn, so it is taken out first: "&Save" is
// measured as "Save". An empty text gives 0.
int widestLine(const QFontMetrics& fm, const QString& text)
{
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = qMax(widest, fm.horizontalAdvance(QString(line).remove(QLatin1Char('&'))));
    return widest;
}

// What is wrong with the window's visible controls, one line each.
QStringList cutControls(QWidget* window)
{
    // Goes through all descendants at any depth and compares each with its direct parent, so a cut
    // is reported where it occurs. isVisibleTo leaves out controls on hidden pages, and isWindow
    // leaves out popups and dialogs that are children only by ownership. Each kind of control with
    // rules of its own ends in continue; the rest reach the common text check at the bottom.
    QStringList problems;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || w->isWindow() || insideComposite(w, window))
            continue;
        const QWidget* parent = w->parentWidget();
        // Geometry is in the parent's coordinates, so it is compared with the parent's rect() and
        // not with its geometry(). Children of a toolbar are exempt because the toolbar places
        // them itself and moves what does not fit behind its extension button.
        if (!scrolledContents(w) && !qobject_cast<const QToolBar*>(parent)
            && !parent->rect().contains(w->geometry()))
            problems << describe(w) + QStringLiteral(" is cut by its parent %1: %2,%3 %4x%5 in %6x%7")
                            .arg(describe(parent))
                            .arg(w->x()).arg(w->y()).arg(w->width()).arg(w->height())
                            .arg(parent->width()).arg(parent->height());
        const QFontMetrics fm(w->font());
        const QString text = visibleText(w);
        const int lines = int(text.count(QLatin1Char('\n'))) + 1;
        if (auto* calendar = qobject_cast<QCalendarWidget*>(w)) {
            // the month and weekday names in the calendar's locale need its size hint
            if (calendar->width() < calendar->sizeHint().width() || calendar->height() < calendar->sizeHint().height())
                problems << describe(w) + QStringLiteral(" is smaller than its names need");
            continue;
        }
        // A tab must be at least as wide as its bare text; hidden tabs are left out. The pages are
        // widgets of their own and come up separately in this loop.
        if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->isTabVisible(i) && tabs->tabBar()->tabRect(i).width() < fm.horizontalAdvance(tabs->tabText(i)))
                    problems << describe(w) + QStringLiteral(" cuts the tab \"%1\"").arg(tabs->tabText(i));
            continue;
        }
        if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) {
            // Under 16 pixels in either direction, the viewport counts as showing no body. This
            // covers grids and text views too, while the two scrolling checks below apply only to
            // QScrollArea and TScrollBox.
            if (area->viewport()->width() < 16 || area->viewport()->height() < 16)
                problems << describe(w) + QStringLiteral(" shows no body: %1x%2").arg(area->width()).arg(area->height());
            if (auto* scroll = qobject_cast<QScrollArea*>(w))
                for (const QString& problem : unreachableContents(scroll))
                    problems << describe(w) + QLatin1Char(' ') + problem;
            if (auto* box = qobject_cast<TScrollBox*>(w))
                for (const QString& problem : hiddenByScrolling(box))
                    problems << describe(w) + QLatin1Char(' ') + problem;
            continue;
        }
        // For entry fields only the height counts: the font's height plus 4 pixels. With a font 15
        // high, a field of 19 passes and one of 18 is reported. The width is not compared, since
        // the text in a field can scroll.
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w)) {
            if (w->height() < fm.height() + 4)
                problems << describe(w) + QStringLiteral(" is %1 high for a text of %2").arg(w->height()).arg(fm.height());
            continue;
        }
        if (text.isEmpty())
            continue;
        // Starts from the control's full size; the branches below take off what borders, margins
        // or indicators use. Kinds without a branch, such as a TPanel, keep the full size.
        int room = w->width();
        int height = w->height();
        if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
            // The size hint minus the text width is what the style needs for the indicator and its
            // spacing. With a hint of 90 and a text of 70, that is 20: a box 85 wide leaves 65 for
            // the text and is reported.
            room = w->width() - (w->sizeHint().width() - widestLine(fm, text));
            height = qMin(height, w->height());
        } else if (auto* label = qobject_cast<QLabel*>(w)) {
            // contentsRect() already leaves out the frame, but not the label's margin, which lies
            // on both sides and is therefore taken off twice.
            room = label->contentsRect().width() - 2 * label->margin();
            height = label->contentsRect().height();
            if (label->wordWrap()) {
                // A wrapping label has no single line to measure, so Qt is asked how high the text
                // becomes at the present width. That height is compared with the whole label, not
                // with the room computed above.
                if (label->heightForWidth(label->width()) > label->height())
                    problems << describe(w) + QStringLiteral(" wraps below its bottom");
                continue;
            }
        } else if (qobject_cast<QGroupBox*>(w)) {
            room = w->width() - 16;
            height = w->height();
        } else if (qobject_cast<QPushButton*>(w) || qobject_cast<QToolButton*>(w)) {
            room = w->width() - 6;
            height = w->height() - 4;
        } else if (auto* oval = qobject_cast<TVqColorButton*>(w)) {
            // an ellipse: the corners of the caption block as shown lie inside it
            const TVqColorButton::Shown shown = oval->shown();
            // The lines and font are those the button reports as shown, which may differ from the
            // widget's own font and the caption as set, so fm and text are not used here.
            const QFontMetrics ovalMetrics(shown.font);
            // For a block centred in the ellipse, its width over the control's width equals the
            // corner's distance from the centre over the half axis, and likewise for the height.
            // The corner is inside while x² + y² is at most 1. In a button of 60x30 a block of
            // 30x15 gives 0.25 + 0.25 = 0.5 and fits; one of 48x21 gives 0.64 + 0.49 = 1.13 and is
            // cut.
            const double x = widestLine(ovalMetrics, shown.lines.join(QLatin1Char('\n'))) / double(w->width());
            const double y = ovalMetrics.height() * shown.lines.size() / double(w->height());
            if (x * x + y * y > 1.0)
                problems << describe(w) + QStringLiteral(" cuts its caption \"%1\" at the ellipse").arg(shown.lines.join(QLatin1Char('|')));
            continue;
        }
        const int needed = widestLine(fm, text);
        if (needed > room)
            problems << describe(w) + QStringLiteral(" shows a text %1 wide in %2").arg(needed).arg(room);
        // One pixel of height is tolerated. Two lines of a font 15 high need 30: a height of 29
        // passes and 28 is reported. The width has no such tolerance.
        if (fm.height() * lines > height + 1)
            problems << describe(w) + QStringLiteral(" shows a text %1 high in %2").arg(fm.height() * lines).arg(height);
    }
    return problems;
}

// A text an English clerk cannot read: Chinese, or a name of the code (so_no, panel4, TabSheet1,
// lbSimDate, formDefConcopySqlVar, ToolButton, or a control's lower-case name such as tbcalc).
bool foreignText(const QString& text, const QString& objectName)
{
    // Besides the ideographs, the ranges take in Chinese punctuation and full-width forms, so a
    // single full-width bracket already marks a text as foreign.
    static const QRegularExpression chinese(QStringLiteral("[\\x{3000}-\\x{303F}\\x{3400}-\\x{9FFF}\\x{F900}-\\x{FAFF}\\x{FF00}-\\x{FFEF}]"));
    // Four shapes of a code name: with an underscore, a lower-case start followed by a capital,
    // letters followed by digits, and capitalised parts run together. The anchors make a whole
    // word match. "Refresh" has no second capital, "PDF" no lower-case letter after its first and
    // "yyyy" no capital, so none of them matches.
    static const QRegularExpression identifier(QStringLiteral(
        "^(?:[A-Za-z]+_[A-Za-z0-9_]*|[a-z]+[A-Z][A-Za-z0-9]*|[A-Za-z]+[0-9]+|[A-Z][a-z]+[A-Z][A-Za-z0-9]*)$"));
    const QString plain = QString(text).remove(QLatin1Char('&')).trimmed();
    // the language choices name each language in its own script
    if (plain.isEmpty() || plain == QStringLiteral("简体中文") || plain == QStringLiteral("繁體中文"))
        return false;
    // Function keys have the letters-and-digits shape and would count as code names without this
    // exception. It covers F followed by one or two digits.
    static const QRegularExpression key(QStringLiteral("^F[0-9]{1,2}$"));
    if (chinese.match(plain).hasMatch())
        return true;
    // The text is split at spaces and punctuation so that one code name inside a longer caption is
    // enough. "Save (F5)" becomes "Save" and "F5": the first has no such shape and the second is a
    // key, so the text passes.
    for (const QString& word : plain.split(QRegularExpression(QStringLiteral("[\\s:：()/,.]+")), Qt::SkipEmptyParts))
        if (identifier.match(word).hasMatch() && !key.match(word).hasMatch())
            return true;
    // Catches an all-lower-case control name, which looks like a plain word and matches none of
    // the shapes. It counts only if the whole caption equals the object name and starts with a
    // small letter. The early return above guarantees that there is a first character.
    return plain.at(0).isLower() && plain.compare(objectName, Qt::CaseInsensitive) == 0;
}

// The texts a window shows that are not English, one line each: captions of its controls, its
// title, hints, tab titles, grid headers, menus, combo-box items.
QStringList foreignTexts(QWidget* window)
{
    QStringList found;
    const auto check = [&found](const QWidget* w, const QString& what, const QString& text) {
        // the status panel of the user shows the user's name: the clerk's data
        if (w->objectName() == QLatin1String("panel0"))
            return;
        if (foreignText(text, w->objectName()))
            found << describe(w) + QStringLiteral(" %1: %2").arg(what, text);
    };
    // findChildren does not return the window itself, so its title is checked apart from the loop.
    check(window, QStringLiteral("title"), window->windowTitle());
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        // another window's frame inside the main window is checked as that window
        bool otherWindow = false;
        // The search begins with the widget itself, so the subwindow's frame is left out along
        // with its contents. It ends before the window under check, so a subwindow passed in as
        // that window still has its controls checked.
        for (const QWidget* p = w; p && p != window; p = p->parentWidget())
            otherWindow = otherWindow || qobject_cast<const QMdiSubWindow*>(p);
        if (otherWindow)
            continue;
        // A closed menu is not visible, and a popup menu is a window of its own; without the
        // exceptions here and in the next test no menu text would be looked at.
        if (!w->isVisibleTo(window) && !qobject_cast<QMenu*>(w))
            continue;
        if (w->isWindow() && !qobject_cast<QMenu*>(w))
            continue;
        check(w, QStringLiteral("caption"), visibleText(w));
        if (auto* colour = qobject_cast<TVqColorButton*>(w))
            check(w, QStringLiteral("caption"), colour->captionText());
        check(w, QStringLiteral("hint"), w->toolTip());
        if (auto* tabs = qobject_cast<QTabBar*>(w))
            for (int i = 0; i < tabs->count(); ++i)
                check(w, QStringLiteral("tab"), tabs->tabText(i));
        if (auto* view = qobject_cast<QAbstractItemView*>(w); view && view->model()) {
            // headers only: the rows are the clerk's data
            for (int c = 0; c < view->model()->columnCount(); ++c)
                check(w, QStringLiteral("column header"), view->model()->headerData(c, Qt::Horizontal).toString());
        }
        if (auto* combo = qobject_cast<QComboBox*>(w); combo && !combo->isEditable())
            for (int i = 0; i < combo->count(); ++i)
                check(w, QStringLiteral("item"), combo->itemText(i));
        for (QAction* action : w->actions()) {
            check(w, QStringLiteral("menu"), action->text());
            // An action without a tip of its own answers with a tip made from its text. The
            // comparison avoids checking the same string twice.
            if (action->toolTip() != action->text())
                check(w, QStringLiteral("hint"), action->toolTip());
        }
    }
    return found;
}
// The languages of the captions (a registry setting): each is one row.
const QString kLanguages[] = {kLgMudle, kLgSimp, kLgEnglish};

// Sets up a test database, the data module connected to it and one order list as sample data for
// the dialogs. Members are destroyed in reverse order, so the list goes before the module whose
// connection it uses, and the module before the database.
class WindowsFit : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The connection must be set and opened before the queries that run on it, and the
        // usercode parameter must be set before Q_UserLib is opened.
        module.SysConnect.setConnectionString(QString::fromStdString(database.adoConnectionString()));
        module.SysConnect.open();
        module.OpenSysQueries();
        module.q_form.open();
        module.Q_UserLib.paramByName(QStringLiteral("usercode")).setValue(QStringLiteral("admin"));
        module.Q_UserLib.open();
        RegisterDocumentWindows();
        // Only prepared here. The window test closes and reopens it after each change of language,
        // then lends it to the locator, column, filter and Excel dialogs.
        list = std::make_unique<TVqADOQuery>(nullptr, &module.SysConnect);
        list->setObjectName(QStringLiteral("q_brow"));
        list->SetFontName(QStringLiteral("fSalesOrders"));
        list->SetTableName(QStringLiteral("q_brow"));
        list->SetCommandText(QStringLiteral("select so_no,so_date,cust_code,deli_date,status from so order by so_no"));
    }

    void TearDown() override
    {
        // The windows are deleted here, before the members they use are destroyed. Both pointers
        // are QPointers, which become null when a window has already gone, and deleting null does
        // nothing. The language is put back so that a later test does not start in the last one
        // used here.
        delete itemList.data();
        delete main.data();
        support::flushEvents();
        ApplyPlatformLanguage(Language::Mudle);
    }

    support::TempDirs dirs;
    support::TestDatabase database;
    support::ScriptedPrompts prompts;
    TSysDataModule module;
    std::unique_ptr<TVqADOQuery> list;
    QPointer<Tmain> main;
    QPointer<TF_insert> itemList;

    // the caption a menu item opens its window with, in the current language
    QString menuCaption(const char* name)
    {
        // Takes the caption column for the language stored at the moment of the call, so
        // WriteLanguage has to come first. A name without a row in Sysmenu gives an empty caption.
        db::Query q(&module.SysConnect);
        q.setSql(QStringLiteral("select ") + CaptionExpression(ReadLanguage(), kSysmenuCaptions)
                 + QStringLiteral(" as caption from Sysmenu where name=:name"));
        q.paramByName(QStringLiteral("name")).setValue(QString::fromLatin1(name));
        q.open();
        return q.isEmpty() ? QString() : q.fieldByName(QStringLiteral("caption"))->asString().trimmed();
    }
};

} // namespace

// The table pairs a name for the failure trace with a function that creates the window and fills
// it as far as its layout needs. The loop opens every entry anew in each language, checks it and
// deletes it; only the main window is kept.
TEST_F(WindowsFit, EveryWindowShowsItsControlsWholeInEachLanguage)
{
    main = createForm<Tmain>();
    main->resize(1024, 740);
    TDBGrid grid;
    const struct Window {
        const char* name;
        std::function<TForm*()> open;
    } windows[] = {
        {"main window", [&]() -> TForm* {
             // This entry comes first and returns the same window in every round, so its captions
             // have to be applied again for each language. The five-digit record count puts a
             // number of realistic width into the main window.
             main->show();
             main->ApplyLanguage(false);
             ShowRecordCount(12345);
             return main;
         }},
        {"splash", [] { return createForm<TF_flash>(); }},
        {"connection dialog", [&] { return createForm<Tf_failed>(&module); }},
        {"language dialog", [] { return createForm<TF_Language>(); }},
        {"login", [&] { return createForm<TF_login>(&module); }},
        {"password change", [&] { return createForm<TF_MoMask>(&module.SysConnect, &module.Ds_UserLib); }},
        {"administrator check", [&] { return createForm<TF_sysMask>(&module.SysConnect); }},
        {"error dialog", [] { return createForm<TF_err>(); }},
        {"about box", [] { return createForm<Tf_about>(); }},
        {"regional dialog", [] { return createForm<Tf_Arear>(); }},
        {"record locator", [&] {
             auto* dialog = createForm<TF_loca>();
             dialog->SetDataSet(list.get());
             return dialog;
         }},
        {"SQL browser", [&] {
             auto* dialog = createForm<TF_sql>();
             dialog->SetConnection(&module.SysConnect);
             dialog->SetStatement(QStringLiteral("select cust_code,cust_name,contact,tel from customer order by cust_code"));
             return dialog;
         }},
        {"date picker", [] { return createForm<TF_pickdate>(); }},
        {"column dialog", [&] {
             auto* dialog = createForm<Tf_colvisible>();
             grid.setDataSource(nullptr);
             dialog->colPop()->SetDbGrid(&grid);
             dialog->colPop()->SetDataSet(list.get());
             dialog->SetFormName(QStringLiteral("fSalesOrders"));
             return dialog;
         }},
        {"filter builder", [&] {
             auto* dialog = createForm<TF_fielter>();
             dialog->SetDataSet(list.get());
             return dialog;
         }},
        {"Excel export", [&] {
             auto* dialog = createForm<Tf_Excel>();
             dialog->SetDataSet(list.get());
             dialog->DemoClick();
             return dialog;
         }},
        {"report manager", [] { return createForm<TF_Report>(); }},
        {"align dialog", [] { return createForm<Tf_Align>(); }},
        {"design result", [&] {
             auto* dialog = createForm<Tf_ShowResult>();
             dialog->SetFormName(QStringLiteral("dfUnits"));
             dialog->SetParentName(QStringLiteral("dbgm"));
             dialog->SetConnection(&module.SysConnect);
             return dialog;
         }},
        {"please-wait window", [] { return createForm<Tf_repare>(); }},
        {"panel designer", [] { return createForm<TF_PicDes>(nullptr); }},
        {"item list", [&] {
             main->show();
             return OpenFormWindow(QStringLiteral("fItems"), QStringLiteral("singinsert"), menuCaption("Items"), QString());
         }},
        {"unit entry window", [&]() -> TForm* {
             main->show();
             // The list from an earlier opening is removed before a new one takes its place in the
             // pointer. It has to stay open while its entry window is checked, because DetailClick
             // on it opens that window; the loop deletes only the entry window it gets back.
             delete itemList.data();
             itemList = qobject_cast<TF_insert*>(
                 OpenFormWindow(QStringLiteral("fUnits"), QStringLiteral("singinsert"), menuCaption("Units"), QString()));
             if (!itemList)
                 return nullptr;
             itemList->DetailClick();
             return CurrentEntryWindow();
         }},
    };
    for (const QString& language : kLanguages) {
        // each language starts without the windows of the one before
        delete itemList.data();
        if (main && main->mdiArea())
            main->mdiArea()->closeAllSubWindows();
        support::flushEvents();
        // The stored language has to change before anything is opened, since menuCaption reads it
        // on each call. The list is reopened afterwards so that the dialogs get a dataset opened
        // under the new language.
        WriteLanguage(language);
        ApplyPlatformLanguage();
        list->close();
        list->open();
        for (const Window& window : windows) {
            SCOPED_TRACE(language.toStdString() + " " + window.name);
            QPointer<TForm> form = window.open();
            // A window that does not open ends the whole test here, because the lines below use
            // the pointer. The findings further down are expectations, so one bad window does not
            // keep the others from being checked.
            ASSERT_TRUE(form);
            form->show();
            support::flushEvents();
            // For a form inside the MDI area the surrounding subwindow is checked, so the form
            // itself is also compared with its frame.
            QWidget* shown = form->subWindow() ? static_cast<QWidget*>(form->subWindow()) : form.data();
            const QStringList problems = cutControls(shown);
            EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
            if (language == kLgEnglish) {
                const QStringList foreign = foreignTexts(shown);
                EXPECT_TRUE(foreign.isEmpty()) << foreign.join(QLatin1Char('\n')).toStdString();
            }
            // The main window hosts the subwindows of the later entries and must survive the
            // round. The others are deleted at once so that none is still open when the next one
            // is checked.
            if (form != main)
                delete form.data();
            support::flushEvents();
        }
    }
}

TEST(WindowsFitCheck, TheEnglishCheckFindsNamesAndChineseButTakesWords)
{
    const std::pair<const char*, bool> texts[] = {
        {"so_no", true}, {"panel4", true}, {"TabSheet1", true}, {"lbSimDate", true},
        {"formDefConcopySqlVar", true}, {"ToolButton", true}, {"User: 字段", true}, {"（", true},
        {"Order No.", false}, {"Refresh after saving", false}, {"OK", false}, {"PDF", false},
        {"Records: 12345", false}, {"yyyy/MM/dd", false}, {"Exit", false}, {"&Save", false},
        {"Save (F5)", false}, {"繁體中文", false},
    };
    // The object name "x" equals none of the texts, so the rule on a control's own name cannot
    // decide here and each result comes from the script and word patterns alone.
    for (const auto& [text, foreign] : texts)
        EXPECT_EQ(foreignText(QString::fromUtf8(text), QStringLiteral("x")), foreign) << text;
    // a control's own lower-case name shown as its caption
    EXPECT_TRUE(foreignText(QStringLiteral("tbcalc"), QStringLiteral("tbcalc")));
    // The same match of caption and name is accepted with a capital first letter: "Exit" is a
    // proper caption even on a control called Exit.
    EXPECT_FALSE(foreignText(QStringLiteral("Exit"), QStringLiteral("Exit")));
}

TEST(WindowsFitCheck, TheCheckFindsACutControl)
{
    // the check itself: a radio group squeezed to a strip, a label narrower than its text, a
    // button cut by the window's edge
    TForm form;
    // The fixed size makes the cuts certain: the button begins at 170 and is 80 wide, so it ends
    // at 250 in a parent of 200.
    form.client()->setFixedSize(200, 100);
    auto* label = new QLabel(QStringLiteral("當前表單記綠數為："), form.client());
    label->setGeometry(0, 0, 30, 20);
    auto* group = new QGroupBox(QStringLiteral("排序定義"), form.client());
    group->setGeometry(0, 30, 150, 3);
    auto* button = new QPushButton(QStringLiteral("關閉"), form.client());
    button->setGeometry(170, 60, 80, 26);
    // a designed panel that scrolls although its window could grow, and an oval button whose
    // caption has no place to break and passes the ellipse even in the smallest font
    auto* panel = new TScrollBox(form.client());
    panel->setGeometry(0, 60, 120, 40);
    auto* far = new QLineEdit(panel->client());
    // The field ends at 150 + 60 = 210 while the panel is 120 wide, so it can be seen only by
    // scrolling.
    far->setGeometry(150, 2, 60, 24);
    auto* oval = new TVqColorButton(form.client());
    oval->setGeometry(120, 0, 60, 30);
    oval->setCaptionText(QStringLiteral("WWWWWWWWWWWWWWWWWWWW"));
    form.show();
    support::flushEvents();
    const QStringList problems = cutControls(&form);
    // Tells the controls apart by the start of the finding. None has an object name, but each is
    // of a different class, so the prefixes differ.
    const auto mentions = [&](const QWidget* w) {
        return std::any_of(problems.begin(), problems.end(), [&](const QString& p) { return p.startsWith(describe(w)); });
    };
    EXPECT_TRUE(mentions(label)) << problems.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(mentions(group));
    EXPECT_TRUE(mentions(button));
    EXPECT_TRUE(mentions(panel));
    EXPECT_TRUE(mentions(oval));
}

// Every window the menus of the demo installation open, in each language: the list window and
// the windows it opens (an entry window with its record panel laid out from the form's layout,
// the approval's document window), the procedure, browser and report windows, and the modal
// ones.
TEST_F(WindowsFit, EveryWindowOfTheMenusShowsItsControlsWholeInEachLanguage)
{
    main = createForm<Tmain>();
    main->resize(1024, 740);
    main->show();
    db::Query items(&module.SysConnect);
    // Gives one row for each menu entry that has no submenu. Form names are joined without regard
    // to case, and min(f.type) with the grouping keeps a form stored in several rows from being
    // opened several times.
    items.setSql(QStringLiteral("select m.name, m.caption, m.formname, min(f.type) as type from Sysmenu m "
                                "join form f on lower(f.name) = lower(m.formname) "
                                "where m.haschild <> '1' group by m.name, m.caption, m.formname order by m.name"));
    items.open();
    // Guards against a join that finds little or nothing, with which the loops below would pass
    // without having checked anything.
    ASSERT_GT(items.rowCount(), 20);
    const auto check = [](QWidget* window, const QString& what) {
        SCOPED_TRACE(what.toStdString());
        support::flushEvents();
        const QStringList problems = cutControls(window);
        EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
        if (CurrentLanguage() == Language::English) {
            const QStringList foreign = foreignTexts(window);
            EXPECT_TRUE(foreign.isEmpty()) << foreign.join(QLatin1Char('\n')).toStdString();
        }
    };
    const auto shownOf = [](TForm* form) -> QWidget* {
        return form->subWindow() ? static_cast<QWidget*>(form->subWindow()) : form;
    };
    for (const QString& language : kLanguages) {
        WriteLanguage(language);
        ApplyPlatformLanguage();
        for (int row = 0; row < items.rowCount(); ++row) {
            const QString formName = items.value(row, 2).toString().trimmed();
            const QString type = items.value(row, 3).toString().trimmed();
            // The caption is looked up again by the entry's name in column 0, because the caption
            // column of the query is the same in every round while the window has to open with the
            // current language's text.
            const QString caption = menuCaption(items.value(row, 0).toString().trimmed().toLatin1().constData());
            const QString what = language + QLatin1Char(' ') + formName + QStringLiteral(" (") + type + QLatin1Char(')');
            SCOPED_TRACE(what.toStdString());
            if (type == QLatin1String("help"))
                continue;
            // the modal kinds are looked at while they are up
            support::ModalScript script;
            // The script must be in place before OpenFormWindow, since a modal window does not let
            // that call return until it is closed. The step checks the window while it is up and
            // then cancels it, which lets the call return.
            if (type == QLatin1String("about") || type == QLatin1String("initstock"))
                script.then([&](TForm& form) {
                    check(&form, what);
                    form.setModalResult(ui::mrCancel);
                });
            QPointer<TForm> form = OpenFormWindow(formName, type, caption, QString());
            // Only the about box may come back as null, as it has been checked and closed by then.
            // For any other type a null means that the menu entry opened nothing; the failure is
            // noted and the loop goes on.
            if (!form) {
                EXPECT_TRUE(type == QLatin1String("about")) << "nothing opened";
                continue;
            }
            // This kind can hand back its form after the modal run. If it is hidden, the script
            // has already checked it, so it is only deleted.
            if (!form->isVisible() && type == QLatin1String("initstock")) {
                delete form.data();
                continue;
            }
            check(shownOf(form), what);
            QPointer<TForm> second;
            if (auto* list = qobject_cast<TF_insert*>(form.data())) {
                // an existing row in detail, or a new one where the list is empty
                if (list->q_brow->isEmpty())
                    list->TbinsertClick();
                else
                    list->DetailClick();
                second = CurrentEntryWindow();
                EXPECT_TRUE(second) << "no entry window";
            } else if (auto* approval = qobject_cast<TF_OpNa*>(form.data())) {
                second = approval->DetailClick();
                EXPECT_TRUE(second) << "no document window";
            }
            if (second) {
                second->show();
                check(shownOf(second), what + QStringLiteral(" ") + second->objectName());
                // The second window goes before the one that opened it, and both are gone before
                // the next menu entry, so each entry starts without the windows of the one before.
                delete second.data();
            }
            delete form.data();
            support::flushEvents();
        }
    }
}
