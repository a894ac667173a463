#include "tpopupmenu.h"

#include "shortcut.h"
#include "tmenuitem.h"

#include <QKeySequence>

#include <QPointer>

namespace {

const char* const kPopup = "erpPopupMenu";

} // namespace

TPopupMenu::TPopupMenu(QWidget* parent)
    : QMenu(parent)
    , m_items(new TMenuItem(this))
{
    m_items->setObjectName(QStringLiteral("Items"));
    m_items->setContainer(this);
}

TImageList* TPopupMenu::images() const
{
    return m_items->images();
}

void TPopupMenu::setImages(TImageList* images)
{
    m_items->setImages(images);
}

void TPopupMenu::assign(QWidget* widget, TPopupMenu* menu)
{
    const bool had = assigned(widget) != nullptr || widget->property(kPopup).isValid();
    widget->setProperty(kPopup, QVariant::fromValue(QPointer<TPopupMenu>(menu)));
    if (!menu) {
        widget->setContextMenuPolicy(Qt::DefaultContextMenu);
        return;
    }
    widget->setContextMenuPolicy(Qt::CustomContextMenu);
    if (!had)
        QObject::connect(widget, &QWidget::customContextMenuRequested, widget, [widget](const QPoint& pos) {
            if (TPopupMenu* m = assigned(widget))
                m->popup(widget->mapToGlobal(pos));
        });
}

TPopupMenu* TPopupMenu::assigned(const QWidget* widget)
{
    return widget->property(kPopup).value<QPointer<TPopupMenu>>().data();
}

TMenuItem* TPopupMenu::addItem(QObject* owner, const QString& name, const QString& caption, int key,
                               std::function<void()> onClick)
{
    auto* item = new TMenuItem(owner);
    item->setObjectName(name);
    item->setCaption(caption);
    if (key)
        item->setShortCut(ui::ShortCut::fromKeySequence(QKeySequence(key)));
    if (onClick)
        item->setOnClick([run = std::move(onClick)](TMenuItem*) { run(); });
    m_items->add(item);
    return item;
}

TMenuItem* TPopupMenu::addAction(QObject* owner, TAction* action)
{
    if (!action)
        return nullptr;
    auto* item = new TMenuItem(owner);
    item->setAction(action);
    m_items->add(item);
    return item;
}
