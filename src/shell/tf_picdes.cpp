/*
 * Edits the buttons of one menu group directly on the panel and stores them per user in SysConBtn.
 * Menu items flow from Sysmodname and Sysmenu into the tree, whose nodes carry the item name that
 * later serves as a button's object name, its key when saving and the basis of the rights check.
 * The edit boxes act on the panel's lastDropped() control, and nothing reaches the database before
 * BitBtn3Click. FillTree has to open Q_limit before HasRight can answer, and SetGroupTag chooses
 * the group that is loaded and saved.
 */
#include "tf_picdes.h"

#include "captionlanguage.h"
#include "translateform.h"

#include "language.h"
#include "repository.h"
#include "sysdatamodule.h"
#include "tmain.h"
#include "tpic.h"
#include "tvqcolorbutton.h"

#include "dragmanager.h"
#include "prompts.h"
#include "tbitbtn.h"
#include "tedit.h"
#include "tlabel.h"
#include "tspinedit.h"
#include "ttreenode.h"
#include "ttreeview.h"

#include <QBuffer>
#include <QHash>
#include <QPixmap>

#include <stdexcept>

namespace {

// Turns a missing data module into an exception, so callers get a reference they need not check.
// The constructor calls it in its initializer list, so without the module no form comes into
// being.
TSysDataModule& module()
{
    TSysDataModule* m = TSysDataModule::instance();
    if (!m)
        throw std::runtime_error("the system data module does not exist");
    return *m;
}

TLabel* label(QWidget* parent, const char* name, const QString& caption, int left, int top)
{
    auto* l = new TLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setCaption(caption);
    l->setGeometry(left, top, 90, 22);
    return l;
}

TSpinEdit* spin(QWidget* parent, const char* name, int left, int top)
{
    auto* s = new TSpinEdit(parent);
    s->setObjectName(QString::fromLatin1(name));
    s->setGeometry(left, top, 90, 24);
    return s;
}

TBitBtn* bitBtn(QWidget* parent, const char* name, const QString& caption, int left, int top)
{
    auto* b = new TBitBtn(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setCaption(caption);
    b->setGeometry(left, top, 90, 28);
    return b;
}

// The caption of a child item: from its first blank on ("01 供應商" shows "供應商").
QString childText(const QString& caption)
{
    // Trimmed before the search, so that a leading blank is not mistaken for the one after the
    // number.
    const QString trimmed = caption.trimmed();
    // English captions are words apart: the first word is part of the caption there
    if (CurrentLanguage() == Language::English)
        return trimmed;
    // For "01 供應商" the blank is at 2, mid(2) gives " 供應商" and the trim drops the blank. A caption
    // without a blank gives -1 and is shown whole. As the text was trimmed before, something
    // always follows the blank, so the result is not empty.
    const int blank = trimmed.indexOf(QLatin1Char(' '));
    return blank < 0 ? trimmed : trimmed.mid(blank).trimmed();
}

QByteArray bitmapBytes(const QPixmap& picture)
{
    // An empty array means "no picture"; BitBtn3Click then leaves Btnpic unset.
    if (picture.isNull())
        return QByteArray();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "BMP");
    return bytes;
}

// A button's captions in the three languages.
struct Captions {
    // The brace initializers in menuCaptions and BitBtn3Click rely on this order of the fields;
    // they correspond to MenuCaption, simpmcaption and engmcaption in SysConBtn.
    QString mudle;
    QString simp;
    QString english;
};

// The captions of the menu item a new button opens (its own caption where the item has none).
Captions menuCaptions(db::Connection& connection, const QString& name, const QString& caption)
{
    db::Query item(&connection);
    item.setSql(QStringLiteral("select caption,simpcap,engcap from Sysmenu where name=:name"));
    item.paramByName(QStringLiteral("name")).setValue(name);
    item.open();
    // Without a menu item the button's own caption serves for the first two languages, and the
    // English one stays empty.
    if (item.isEmpty())
        return {caption, caption, QString()};
    const auto text = [&item](const char* column) {
        return item.fieldByName(QString::fromLatin1(column))->asString().trimmed();
    };
    // An empty caption or simpcap falls back to the button's caption, each on its own; an empty
    // engcap is passed on as empty.
    return {text("caption").isEmpty() ? caption : text("caption"), text("simpcap").isEmpty() ? caption : text("simpcap"),
            text("engcap")};
}

} // namespace

// Sets up the queries before FillTree runs them, and puts the panel's present buttons into design
// mode. Q_SysConBtn is not opened here; SetGroupTag does that, or BitBtn3Click if it is still
// closed by then.
TF_PicDes::TF_PicDes(Tpic* panel, QWidget* owner)
    : TForm(owner)
    , Q_limit(&module().SysConnect)
    , Q_mod(&module().SysConnect)
    , Q_m(&module().SysConnect)
    , Q_d(&module().SysConnect)
    , Q_SysConBtn(&module().SysConnect)
    , m_panel(panel)
{
    setObjectName(QStringLiteral("F_PicDes"));
    setCaption(QStringLiteral("系統操作介面設計器"));
    setFormStyle(fsStayOnTop);
    setBorderStyle(bsToolWindow);
    setBounds(470, 39, 328, 495);

    QWidget* c = client();
    TreeView = new TTreeView(c);
    TreeView->setObjectName(QStringLiteral("TreeView"));
    TreeView->setHeaderHidden(true);
    TreeView->setGeometry(8, 8, 312, 240);
    TreeView->setDragMode(true);

    DisplayName = label(c, "DisplayName", QStringLiteral("顯示名稱："), 12, 258);
    Edit1 = new TEdit(c);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(104, 256, 216, 24);
    LeftCoordinate = label(c, "LeftCoordinate", QStringLiteral("左坐標："), 12, 292);
    SpinEditlef = spin(c, "SpinEditlef", 104, 290);
    TopCoordinate = label(c, "TopCoordinate", QStringLiteral("頂點坐標："), 12, 324);
    SpinEdittop = spin(c, "SpinEdittop", 104, 322);
    ButtonWidth = label(c, "ButtonWidth", QStringLiteral("寬度："), 12, 356);
    SpinEditwid = spin(c, "SpinEditwid", 104, 354);
    ButtonHeight = label(c, "ButtonHeight", QStringLiteral("高度："), 12, 388);
    SpinEdithei = spin(c, "SpinEdithei", 104, 386);

    BitBtn5 = bitBtn(c, "BitBtn5", QStringLiteral("圖片"), 222, 290);
    BitBtn3 = bitBtn(c, "BitBtn3", QStringLiteral("保存"), 222, 322);
    BitBtn4 = bitBtn(c, "BitBtn4", QStringLiteral("刪除"), 222, 354);
    BitBtn1 = bitBtn(c, "BitBtn1", QStringLiteral("應用"), 222, 386);
    BitBtn2 = bitBtn(c, "BitBtn2", QStringLiteral("退出"), 222, 430);

    Q_limit.setName(QStringLiteral("Q_limit"));
    Q_limit.setSql(QStringLiteral("select usercode,formname from zquserline where usercode=:usercode"));
    Q_mod.setName(QStringLiteral("Q_mod"));
    // the tree shows the items in the client's language
    const QString caption = CaptionExpression(ReadLanguage(), kSysmenuCaptions, QStringLiteral("m."));
    // The caption expression stands in both the select list and GROUP BY, because SQL wants each
    // selected column that is not aggregated to be grouped. The grouping also folds equal rows:
    // two with the same mode, name, caption and line give one node.
    Q_mod.setSql(QStringLiteral("select s.mode,s.menuname as name,") + caption + QStringLiteral(" as caption,s.line "
                                "from Sysmenu m join Sysmodname s on  s.menuname=m.name "
                                "where mode=:mode "
                                "GROUP BY s.mode,s.menuname,") + caption + QStringLiteral(",s.line "
                                "order by s.line"));
    Q_m.setName(QStringLiteral("Q_m"));
    Q_m.setSql(QStringLiteral("select prname,name,") + CaptionExpression(ReadLanguage(), kSysmenuCaptions)
               + QStringLiteral(" as caption  from Sysmenu where prname=:name order by height "));
    Q_d.setName(QStringLiteral("Q_d"));
    // Used by hasChildren only, to see whether an item has any rows. Being separate from Q_m, it
    // can run while nodes are being added.
    Q_d.setSql(QStringLiteral("select prname,name,caption from Sysmenu where prname=:name"));
    Q_SysConBtn.setName(QStringLiteral("Q_SysConBtn"));
    Q_SysConBtn.setSql(QStringLiteral("select * from SysConBtn "
                                      "where CurIndex=:CurIndex "));
    Q_SysConBtn.paramByName(QStringLiteral("CurIndex")).setDataType(db::FieldType::Integer);
    // Deletions and new rows are held in the query until updateBatch(), which BitBtn3Click calls
    // once for each of the two.
    Q_SysConBtn.setLockType(db::LockType::BatchOptimistic);

    // A callback that can answer through allow, which decides whether the node opens.
    TreeView->setOnExpanding([this](TTreeNode* node, bool& allow) { TreeViewExpanding(node, allow); });
    connect(TreeView, &TTreeView::nodeChanged, this, &TF_PicDes::TreeViewChange);
    connect(BitBtn1, &QPushButton::clicked, this, &TF_PicDes::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TF_PicDes::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TF_PicDes::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TF_PicDes::BitBtn4Click);
    connect(BitBtn5, &QPushButton::clicked, this, &TF_PicDes::BitBtn5Click);

    if (m_panel) {
        for (TVqColorButton* button : m_panel->panelButtons()) {
            // A disabled widget gets no mouse input in Qt, so a button whose window the user may
            // not open could not be dragged. doClose sets the state by rights again.
            button->setEnabled(true);
            ui::DragManager::setDragMode(button, true);
        }
    }
    FillTree();
    if (module().SysConnect.isConnected())
        TranslateForm(this, objectName(), module().SysConnect);
}

// The parameter takes effect at open(), hence the close before it. The query loads the rows of all
// users for this CurIndex, and BitBtn3Click picks out the current user's. The tag is also written
// into each row saved.
void TF_PicDes::SetGroupTag(int tag)
{
    m_groupTag = tag;
    Q_SysConBtn.close();
    Q_SysConBtn.paramByName(QStringLiteral("CurIndex")).setValue(tag);
    Q_SysConBtn.open();
}

bool TF_PicDes::HasRight(const QString& name) const
{
    // With Q_limit closed nobody has a right; FillTree opens it for the current user.
    if (!Q_limit.isActive())
        return false;
    // Rights are kept under window names, an "f" before the item name, and case is ignored: the
    // item "Order" matches a row "FORDER".
    return Q_limit.findRow(QStringLiteral("formname"), {QStringLiteral("f") + name}, db::LocateCaseInsensitive) >= 0;
}

bool TF_PicDes::hasChildren(const QString& name)
{
    Q_d.close();
    Q_d.paramByName(QStringLiteral("name")).setValue(name);
    Q_d.open();
    return !Q_d.isEmpty();
}

// The map travels with the node: TreeViewExpanding takes the name from it to find the children.
void TF_PicDes::addNode(TTreeNode* parent, const QString& name, const QString& text, bool enabled)
{
    TTreeNode* node = TreeView->addChild(parent, text,
                                         QVariantMap{{QStringLiteral("name"), name},
                                                     {QStringLiteral("caption"), text},
                                                     {QStringLiteral("enabled"), enabled}});
    // Marks the node as expandable without loading its children, at the price of one query per
    // node added.
    node->setHasChildren(hasChildren(name));
}

void TF_PicDes::FillTree()
{
    TreeView->clearNodes();
    // The rights are read before the items, because the loop below asks HasRight for each of them.
    Q_limit.close();
    Q_limit.paramByName(QStringLiteral("usercode")).setValue(CurrentUserCode());
    Q_limit.open();

    Q_mod.close();
    Q_mod.paramByName(QStringLiteral("mode")).setValue(Tmain::instance() ? Tmain::instance()->currentGroupMode() : QString());
    Q_mod.open();
    // The columns are looked up once; the loop then reads by row number and does not move the
    // query's cursor.
    const int nameCol = Q_mod.fieldByName(QStringLiteral("name"))->index();
    const int captionCol = Q_mod.fieldByName(QStringLiteral("caption"))->index();
    for (int row = 0; row < Q_mod.rowCount(); ++row) {
        const QString name = Q_mod.value(row, nameCol).toString().trimmed();
        addNode(nullptr, name, Q_mod.value(row, captionCol).toString().trimmed(), HasRight(name));
    }
}

void TF_PicDes::TreeViewExpanding(TTreeNode* node, bool& allow)
{
    // A node that already has children is not read again, and allow keeps the value it came with.
    if (!node || node->count() > 0)
        return;
    const QString name = node->data().toMap().value(QStringLiteral("name")).toString();
    Q_m.close();
    Q_m.paramByName(QStringLiteral("name")).setValue(name);
    Q_m.open();
    const int nameCol = Q_m.fieldByName(QStringLiteral("name"))->index();
    const int captionCol = Q_m.fieldByName(QStringLiteral("caption"))->index();
    // the rows first: loading a child's own children reuses nothing of Q_m
    QList<QPair<QString, QString>> children;
    for (int row = 0; row < Q_m.rowCount(); ++row)
        children.append({Q_m.value(row, nameCol).toString().trimmed(), childText(Q_m.value(row, captionCol).toString())});
    // Children are added with enabled false whatever the user's rights; only top-level items get
    // the result of HasRight.
    for (const auto& [childName, text] : children)
        addNode(node, childName, text, false);
    // A node marked as expandable whose children are gone by now is kept from opening.
    allow = !children.isEmpty();
}

void TF_PicDes::TreeViewChange(TTreeNode* node)
{
    // With no node the caption box keeps its text. BitBtn1Click gives that text to the control
    // dropped last, so choosing a node also changes what "應用" will write.
    if (node)
        Edit1->setText(node->text());
}

void TF_PicDes::ControlDropped(QWidget* control)
{
    if (!control)
        return;
    // Position and size are relative to the control's parent, the same terms setGeometry() takes
    // in BitBtn1Click. The caption box is not touched here.
    SpinEditlef->setValue(control->x());
    SpinEdittop->setValue(control->y());
    SpinEditwid->setValue(control->width());
    SpinEdithei->setValue(control->height());
}

void TF_PicDes::BitBtn1Click()
{
    QWidget* control = m_panel ? m_panel->lastDropped() : nullptr;
    if (!control)
        return;
    control->setGeometry(SpinEditlef->value(), SpinEdittop->value(), SpinEditwid->value(), SpinEdithei->value());
    // The geometry applies to any dropped control, the caption only to a panel button.
    if (auto* button = qobject_cast<TVqColorButton*>(control))
        button->setCaptionText(Edit1->text());
}

void TF_PicDes::BitBtn4Click()
{
    QWidget* control = m_panel ? m_panel->lastDropped() : nullptr;
    if (!control)
        return;
    // Looks the button up by its object name among the panel's buttons, so a control that is not
    // one of them is not freed. Deleting a widget also takes it off its parent. Its stored row
    // goes with the next save, which writes only what is on the panel.
    if (TVqColorButton* button = m_panel->findPanelButton(control->objectName()))
        delete button;
    // The panel would otherwise keep a pointer to a freed button, which "應用" and "圖片" would then
    // use.
    m_panel->setLastDropped(nullptr);
}

void TF_PicDes::BitBtn5Click()
{
    auto* button = m_panel ? qobject_cast<TVqColorButton*>(m_panel->lastDropped()) : nullptr;
    if (!button)
        return;
    const std::optional<QString> file = ui::Prompts::current().openFile(QString(), QString(), QStringLiteral("All (*.BMP)"));
    // A cancelled file dialog gives no value, and the button keeps its picture.
    if (!file)
        return;
    QPixmap picture;
    // Throws before setGlyph(), so an unreadable file leaves the old picture in place.
    if (!picture.load(*file))
        throw std::runtime_error(QStringLiteral("Bitmap image is not valid: %1").arg(*file).toStdString());
    button->setGlyph(picture);
}

// Saves by deleting the user's rows of the group and appending one row per button on the panel.
// The old captions are collected during the deletion, as they are needed for the new rows.
void TF_PicDes::BitBtn3Click()
{
    if (!m_panel)
        return;
    db::Connection& connection = module().SysConnect;
    const QString user = CurrentUserCode();
    // The deletion below works on loaded rows, so the query must be open.
    if (!Q_SysConBtn.isActive())
        SetGroupTag(m_groupTag);

    // A button keeps the captions of the other languages it had; the one being edited is the
    // caption of the current language. A new button takes the others from its menu item.
    QHash<QString, Captions> stored;
    const auto text = [this](const char* name) { return Q_SysConBtn.fieldByName(QString::fromLatin1(name))->asString(); };

    connection.beginTrans();
    try {
        Q_SysConBtn.first();
        // Deleting brings the following row under the cursor, so next() is called only for rows
        // that stay; after a deletion it would skip one. With rows of this user, this user and
        // another, two deletions lead to the third row, which is kept, and next() then reaches the
        // end.
        while (!Q_SysConBtn.eof()) {
            if (text("usercode").trimmed().compare(user, Qt::CaseInsensitive) == 0) {
                // Keyed by the trimmed lower-case name, to match the lookup by name.toLower()
                // below.
                stored.insert(text("menuname").trimmed().toLower(),
                              {text("menucaption"), text("simpmcaption"), text("engmcaption")});
                Q_SysConBtn.deleteRecord();
            } else {
                Q_SysConBtn.next();
            }
        }
        // Sends the deletions first, so the old rows are gone before new ones with the same names
        // are inserted.
        Q_SysConBtn.updateBatch();

        const Language language = CurrentLanguage();
        for (TVqColorButton* button : m_panel->panelButtons()) {
            const QString name = button->objectName();
            const QString caption = button->captionText();
            const auto old = stored.constFind(name.toLower());
            Captions captions = old != stored.cend() ? *old : menuCaptions(connection, name, caption);
            // a caption still as the panel read it (an empty English one reads as the name) keeps
            // what was stored
            const bool unchanged = old != stored.cend()
                                   && caption.trimmed() == CaptionOf(ReadLanguage(), old->mudle, old->simp, old->english, name);
            if (!unchanged) {
                // Only the current language's caption is replaced. With "A", "B", "C" stored and
                // Simp current, a button renamed to "X" is saved as "A", "X", "C". A new button
                // always comes through here.
                switch (language) {
                case Language::Mudle: captions.mudle = caption; break;
                case Language::Simp: captions.simp = caption; break;
                case Language::English: captions.english = caption; break;
                }
            }
            const QString& mudle = captions.mudle;
            const QString& simp = captions.simp;
            Q_SysConBtn.append();
            Q_SysConBtn.fieldByName(QStringLiteral("usercode"))->setAsString(user);
            Q_SysConBtn.fieldByName(QStringLiteral("CurIndex"))->setAsInteger(m_groupTag);
            Q_SysConBtn.fieldByName(QStringLiteral("MenuName"))->setAsString(name);
            Q_SysConBtn.fieldByName(QStringLiteral("MenuCaption"))->setAsString(mudle);
            Q_SysConBtn.fieldByName(QStringLiteral("simpmcaption"))->setAsString(simp);
            Q_SysConBtn.fieldByName(QStringLiteral("engmcaption"))->setAsString(captions.english);
            Q_SysConBtn.fieldByName(QStringLiteral("Btnleft"))->setAsInteger(button->x());
            // Despite its name this column holds the button's y, its top edge, as Btnleft holds x;
            // the size follows in the next two.
            Q_SysConBtn.fieldByName(QStringLiteral("btnright"))->setAsInteger(button->y());
            Q_SysConBtn.fieldByName(QStringLiteral("Btnwide"))->setAsInteger(button->width());
            Q_SysConBtn.fieldByName(QStringLiteral("Btnheight"))->setAsInteger(button->height());
            // Taken from the rights and not from isEnabled(), since the designer enables the
            // buttons for dragging.
            Q_SysConBtn.fieldByName(QStringLiteral("Btnenabled"))->setAsString(HasRight(name) ? QStringLiteral("True")
                                                                                               : QStringLiteral("False"));
            const QByteArray picture = bitmapBytes(button->glyph());
            if (!picture.isEmpty())
                Q_SysConBtn.fieldByName(QStringLiteral("Btnpic"))->setValue(picture);
            Q_SysConBtn.post();
        }
        Q_SysConBtn.updateBatch();
        connection.commitTrans();
    } catch (...) {
        // The failure may come when the transaction has already ended, and then there is nothing
        // to roll back.
        if (connection.inTransaction())
            connection.rollbackTrans();
        // the rows as stored again; the buttons on the panel stay as the user left them
        try {
            // A row still being appended is given up first; cancelBatch() then drops the waiting
            // changes, and reopening reads the rows as they are after the rollback.
            if (Q_SysConBtn.state() != db::DataSetState::Browse && Q_SysConBtn.isActive())
                Q_SysConBtn.cancel();
            Q_SysConBtn.cancelBatch();
            Q_SysConBtn.close();
            Q_SysConBtn.open();
        } catch (const std::exception&) {
        }
        // Passes on the error that stopped the save; one raised while reloading was swallowed
        // above so that it does not take its place.
        throw;
    }
    ui::Prompts::showMessage(QStringLiteral("系統操作介面已經保存......"));
}

void TF_PicDes::BitBtn2Click()
{
    close();
}

void TF_PicDes::doClose(CloseAction& action)
{
    TForm::doClose(action);
    // Set after the base call so that it overrides whatever that chose: the form is hidden and
    // keeps its queries and group.
    action = caHide;
    if (!m_panel)
        return;
    for (TVqColorButton* button : m_panel->panelButtons()) {
        // Covers buttons dropped during the session too, by the rights FillTree last read.
        button->setEnabled(HasRight(button->objectName()));
        ui::DragManager::setDragMode(button, false);
    }
}
