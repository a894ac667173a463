/*
 * Fills a tool bar with one button per row of SysMenuGroup and an image list with the matching
 * numbered pictures. BuildGroupBar() queries first, then clears the old buttons and pictures,
 * loads the new ones and inserts the buttons from the last row to the first. The connection must
 * be set before that call; without a control bar the pictures are still loaded, but no buttons are
 * made.
 */
#include "tvqcontrol.h"

#include "language.h"
#include "sysfiles.h"

#include "error.h"
#include "query.h"
#include "timagelist.h"
#include "tmainmenu.h"
#include "ttoolbar.h"
#include "ttoolbutton.h"

#include <QAction>
#include <QFile>
#include <QImageReader>

TVqControl::TVqControl(QObject* owner)
    : QObject(owner)
    , m_images(new TImageList(this))
{
    setObjectName(QStringLiteral("VqControl"));
    m_images->setObjectName(QStringLiteral("GroupImages"));
}

void TVqControl::setMenu(TMainMenu* menu)
{
    if (menu)
        m_menu = menu;
}

QString TVqControl::GroupSql(const QString& languageCode)
{
    // The alias groupname gives the caption column one fixed name whatever the language, and
    // BuildGroupBar() looks it up by that name. It also relies on the ascending order.
    return QStringLiteral("select mode,") + CaptionExpression(languageCode, kMenuGroupCaptions)
        + QStringLiteral(" as groupname,ord from SysMenuGroup order by ord");
}

void TVqControl::BuildGroupBar()
{
    if (!m_connect)
        throw db::Error(QStringLiteral("TVqControl has no connection."));
    // This replaces any code given to setLanguage().
    m_language = ReadLanguage();
    db::Query groups(m_connect);
    groups.setSql(GroupSql(m_language));
    groups.open();
    // Nothing has been removed yet at this point, so an empty table leaves the earlier buttons and
    // pictures in place.
    if (groups.isEmpty())
        return;

    if (m_controlBar) {
        // actions() returns a copy of the list, so entries can be removed during the loop. Entries
        // whose widget is no TToolButton are kept.
        for (QAction* place : m_controlBar->actions()) {
            QPointer<QWidget> old = qobject_cast<TToolButton*>(m_controlBar->widgetForAction(place));
            if (!old)
                continue;
            m_controlBar->removeAction(place);
            delete place;
            // Deleting the action may already have destroyed its widget; the QPointer is then null
            // and this delete does nothing.
            delete old.data();
        }
    }
    m_images->clear();
    const int count = groups.rowCount();
    for (int n = 1; n <= count; ++n) {
        // a drawing (n.svg) stays sharp at every screen scale; otherwise the bitmap n.bmp, with
        // n@2x.bmp as its version for dense screens when the installation has one
        const QString base = ExeDir() + QStringLiteral("/pic/") + QString::number(n);
        QString file = base + QStringLiteral(".svg");
        if (!QFile::exists(file))
            file = base + QStringLiteral(".bmp");
        if (!QFile::exists(file))
            continue;
        const QSize size = QImageReader(file).size();
        if (!size.isValid())
            continue;
        // The first readable picture fixes the size of the whole list.
        if (m_images->count() == 0)
            m_images->setSize(size.width(), size.height());
        m_images->addFromFile(file);
    }
    if (!m_controlBar)
        return;
    m_controlBar->setImages(m_images);

    const int modeCol = groups.fieldByName(QStringLiteral("mode"))->index();
    const int nameCol = groups.fieldByName(QStringLiteral("groupname"))->index();
    // Rows run backwards while k counts up. With three groups, row 2 gets tag 1 and image 0, and
    // row 0 gets tag 3 and image 2; since each is inserted at the front, the bar reads row 0, 1,
    // 2.
    for (int row = count - 1, k = 0; row >= 0; --row, ++k) {
        // each new button goes to the left, so the bar reads in ascending ord
        auto* button = new TToolButton();
        m_controlBar->insertButton(0, button);
        const QString caption = groups.value(row, nameCol).toString().trimmed();
        button->setCaption(caption);
        button->setHint(caption);
        button->setShowHint(true);
        button->setObjectName(groups.value(row, modeCol).toString().trimmed());
        button->setTag(k + 1);
        button->setImageIndex(k);
        // m_onClick is looked up at the moment of the click, so a handler set or replaced after
        // the build still takes effect.
        connect(button, &QToolButton::clicked, this, [this, button] {
            if (m_onClick)
                m_onClick(button);
        });
    }
}
