#pragma once

#include <QAction>

#include <functional>

class TActionList;

// A command that buttons and menu items bound to it follow (ui::ActionLink). execute() first
// updates the action and runs it only when it is still enabled: the execute handler when there
// is one, else executeTarget() on the target found for it (data-set actions). update() runs the
// update handler, else updateTarget(). Shortcuts are application-wide once the action is in a
// list owned by a window.
class TAction : public QAction {
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
public:
    using Handler = std::function<void(TAction*)>;

    // An owner that is a TActionList takes the action in.
    explicit TAction(QObject* owner = nullptr);
    ~TAction() override;

    QString caption() const { return text(); }
    void setCaption(const QString& caption) { setText(caption); }
    QString hint() const;
    void setHint(const QString& hint);
    int imageIndex() const { return m_imageIndex; }
    void setImageIndex(int index);
    // the stored integer form (see ui::ShortCut)
    int shortCut() const;
    void setShortCut(int shortCut);
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    QString category() const { return m_category; }
    void setCategory(const QString& category) { m_category = category; }

    TActionList* actionList() const { return m_list; }
    void setActionList(TActionList* list);

    void setOnExecute(Handler handler) { m_onExecute = std::move(handler); }
    void setOnUpdate(Handler handler) { m_onUpdate = std::move(handler); }

    // true when something ran
    virtual bool execute();
    virtual bool update();

    // Refreshes the icon from the list's images.
    void refreshImage();

protected:
    // What an action without handlers does with its target; false when it has none.
    virtual bool executeWithTarget() { return false; }
    // Whether a detail data set still waiting for its master's last move (db::Query's follow
    // delay) follows it before the action runs: true for every action that may read data;
    // the moves through a data set answer false, so that a run of them stays one reopen.
    virtual bool settlesDetailsFirst() const { return true; }
    virtual bool updateWithTarget() { return false; }

private:
    friend class TActionList;
    TActionList* m_list = nullptr;
    int m_imageIndex = -1;
    int m_tag = 0;
    QString m_category;
    Handler m_onExecute;
    Handler m_onUpdate;
    bool m_executing = false;
};
