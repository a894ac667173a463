/*
 * Reads and writes caption, hint, keys and tag of a component through its properties and class, so
 * callers need not know which class it is. Reading from a null component gives an empty or default
 * value, and writing to one does nothing. The keys are stored as text beside the hint and joined
 * to it only when shownHint() is called.
 */
#include "control.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMetaProperty>
#include <QStringList>

namespace ui {

namespace {

bool hasProperty(const QObject* o, const char* name)
{
    // Finds only properties declared in the class; a "caption" added at run time with
    // setProperty() is not in the meta-object.
    return o->metaObject()->indexOfProperty(name) >= 0;
}

} // namespace

QString caption(const QObject* c)
{
    if (!c)
        return {};
    if (hasProperty(c, "caption"))
        return c->property("caption").toString();
    if (auto* b = qobject_cast<const QAbstractButton*>(c))
        return b->text();
    if (auto* l = qobject_cast<const QLabel*>(c))
        return l->text();
    if (auto* g = qobject_cast<const QGroupBox*>(c))
        return g->title();
    if (auto* a = qobject_cast<const QAction*>(c))
        return a->text();
    // Must stay behind the button, label and group box tests: those are widgets too and would
    // answer with their window title.
    if (auto* w = qobject_cast<const QWidget*>(c))
        return w->windowTitle();
    return {};
}

void setCaption(QObject* c, const QString& text)
{
    if (!c)
        return;
    if (hasProperty(c, "caption"))
        c->setProperty("caption", text);
    else if (auto* b = qobject_cast<QAbstractButton*>(c))
        b->setText(text);
    else if (auto* l = qobject_cast<QLabel*>(c))
        l->setText(text);
    else if (auto* g = qobject_cast<QGroupBox*>(c))
        g->setTitle(text);
    else if (auto* a = qobject_cast<QAction*>(c))
        a->setText(text);
    else if (auto* w = qobject_cast<QWidget*>(c))
        w->setWindowTitle(text);
}

QString hint(const QObject* c)
{
    // QAction::toolTip() falls back to the action's text when no tool tip was set, so the hint is
    // read from its own property, which stays empty without one.
    if (qobject_cast<const QAction*>(c))
        return c->property("erpHint").toString();
    if (auto* w = qobject_cast<const QWidget*>(c))
        return w->toolTip();
    return {};
}

void setHint(QObject* c, const QString& text)
{
    if (auto* a = qobject_cast<QAction*>(c)) {
        a->setProperty("erpHint", text);
        a->setToolTip(text);
        a->setStatusTip(text);
    } else if (auto* w = qobject_cast<QWidget*>(c)) {
        w->setToolTip(text);
    }
}

void setKeys(QObject* c, const QList<QKeySequence>& keys)
{
    if (!c)
        return;
    QStringList texts;
    for (const QKeySequence& key : keys)
        if (!key.isEmpty())
            texts << key.toString(QKeySequence::NativeText);
    c->setProperty("erpKeys", texts);
}

QList<QKeySequence> keys(const QObject* c)
{
    QList<QKeySequence> out;
    // Has to parse the same native format that setKeys() writes, which can differ from the
    // portable one, for example in the modifier symbols on macOS.
    if (c)
        for (const QString& text : c->property("erpKeys").toStringList())
            out << QKeySequence::fromString(text, QKeySequence::NativeText);
    return out;
}

QString shownHint(const QObject* c)
{
    const QString text = hint(c).trimmed();
    if (!c)
        return text;
    QStringList missing;
    for (const QString& key : c->property("erpKeys").toStringList())
        if (!text.contains(key, Qt::CaseInsensitive))
            missing << key;
    // Returns the hint as it was set, spaces included, when there is nothing to add. With neither
    // hint nor keys the result is empty, which AppEvents takes as having no hint.
    if (missing.isEmpty())
        return hint(c);
    const QString keysText = QStringLiteral("(") + missing.join(QStringLiteral(", ")) + QLatin1Char(')');
    // With keys F5 and Ctrl+S, the hint "Save (F5)" becomes "Save (F5) (Ctrl+S)", as F5 is already
    // named. An empty hint uses the caption instead: "Save (F5, Ctrl+S)".
    return text.isEmpty() ? caption(c).trimmed() + QLatin1Char(' ') + keysText : text + QLatin1Char(' ') + keysText;
}

bool showHint(const QObject* c)
{
    const QVariant v = c ? c->property("showHint") : QVariant();
    return !v.isValid() || v.toBool();
}

void setShowHint(QObject* c, bool on)
{
    if (c)
        c->setProperty("showHint", on);
}

int tag(const QObject* c)
{
    return c ? c->property("tag").toInt() : 0;
}

void setTag(QObject* c, int value)
{
    if (c)
        c->setProperty("tag", value);
}

QObject* findComponent(const QObject* owner, const QString& name)
{
    // Unnamed objects have an empty objectName, so an empty name would match the first of them.
    if (!owner || name.isEmpty())
        return nullptr;
    const QList<QObject*> all = owner->findChildren<QObject*>();
    for (QObject* o : all)
        if (o->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return o;
    return nullptr;
}

} // namespace ui
