#pragma once

#include "tcolor.h"

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>

namespace ui {

// A key handler of a control: sender, the Qt key, the modifiers; setting the key to 0 swallows it.
using KeyHandler = std::function<void(QObject* sender, int& key, Qt::KeyboardModifiers modifiers)>;

// Caption, hint and tag of any component, whatever its class: the named controls declare a
// "caption" property; for other classes the obvious Qt text is used (button and label text, group
// box title, window title, action text).
QString caption(const QObject* component);
void setCaption(QObject* component, const QString& caption);
// The hint is the tool tip (and the status tip of an action).
QString hint(const QObject* component);
void setHint(QObject* component, const QString& hint);
// The keys that run a command, shown after its hint ("保存 (F5, Ctrl+S)") where the hint does not
// name them itself.
void setKeys(QObject* component, const QList<QKeySequence>& keys);
QList<QKeySequence> keys(const QObject* component);
// The hint as the hint window shows it: the hint and the keys.
QString shownHint(const QObject* component);
// A widget whose showHint is false shows no tool tip even when it has a hint.
bool showHint(const QObject* component);
void setShowHint(QObject* component, bool on);
int tag(const QObject* component);
void setTag(QObject* component, int tag);
// The child of `owner` (at any depth) whose name matches without regard to case.
QObject* findComponent(const QObject* owner, const QString& name);

// What the named controls share: hint, tag, colours and bounds, over the QWidget they are.
template <class Derived>
class Control {
public:
    QString hint() const { return ui::hint(self()); }
    void setHint(const QString& text) { ui::setHint(self(), text); }
    bool showHint() const { return ui::showHint(self()); }
    void setShowHint(bool on) { ui::setShowHint(self(), on); }
    int tag() const { return ui::tag(self()); }
    void setTag(int value) { ui::setTag(self(), value); }
    TColor color() const { return ui::color(self()); }
    void setColor(TColor value) { ui::setColor(self(), value); }
    TColor fontColor() const { return ui::fontColor(self()); }
    void setFontColor(TColor value) { ui::setFontColor(self(), value); }
    void setBounds(int left, int top, int width, int height) { self()->setGeometry(left, top, width, height); }
    int left() const { return self()->x(); }
    int top() const { return self()->y(); }

protected:
    ~Control() = default;

private:
    const Derived* self() const { return static_cast<const Derived*>(this); }
    Derived* self() { return static_cast<Derived*>(this); }
};

} // namespace ui
