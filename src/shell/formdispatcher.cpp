/*
 * Turns a menu item's form type into an open window. A type leads to a FormKind row, which names a
 * window class and how to show it; the class entry then creates, fills and prepares the window.
 * Both tables live in one registry that other code can extend or override at run time.
 * OpenFormWindow drives the whole path, from reading the form's definition to showing the window,
 * and its return value tells the caller whether a window remains.
 */
#include "formdispatcher.h"

#include "apphelp.h"

#include "repository.h"
#include "shelllog.h"
#include "sysdatamodule.h"
#include "tf_about.h"

#include "readpipeline.h"

#include "tform.h"

#include <QHash>
#include <QList>
#include <QPointer>

#include <optional>

namespace {

bool lowerIsManyinsert(const QString& type)
{
    return type.toLower() == QLatin1String("manyinsert");
}

// The rows give type, window class, way of showing, the component to hide and the condition for
// hiding it. Several types share TF_insert and differ in what is hidden. A row may name a class
// that has no entry in classes yet; until one is registered, that type opens no window.
struct Registry {
    QList<FormKind> kinds;
    QHash<QString, FormWindowClass> classes;

    Registry()
    {
        using S = FormKind::Show;
        const QString browse = QStringLiteral("TF_insert");
        const QString tbinsert = QStringLiteral("Tbinsert");
        const auto always = [](const QString&) { return true; };
        kinds = {
            {QStringLiteral("singinsert"), browse, S::Show, {}, {}},
            {QStringLiteral("singedit"), browse, S::Show, tbinsert, always},
            {QStringLiteral("image"), browse, S::Show, {}, {}},
            {QStringLiteral("formsp"), QStringLiteral("TF_sp"), S::Show, {}, {}},
            {QStringLiteral("opna"), QStringLiteral("TF_OpNa"), S::Show, {}, {}},
            {QStringLiteral("singbrowser"), QStringLiteral("Tf_singbrowser"), S::Show, {}, {}},
            {QStringLiteral("moduleinsert"), browse, S::Show, {}, {}},
            {QStringLiteral("moduleedit"), browse, S::Show, tbinsert, always},
            {QStringLiteral("f_threequ"), browse, S::Show, {}, {}},
            {QStringLiteral("manyinsert"), browse, S::Show, QStringLiteral("ebdelete"), lowerIsManyinsert},
            {QStringLiteral("bomrpt"), QStringLiteral("TF_BomRpt"), S::Show, {}, {}},
            {QStringLiteral("help"), QString(), S::Nothing, {}, {}}, // the help file (ShowApplicationHelp)
            {QStringLiteral("about"), QStringLiteral("Tf_about"), S::ModalThenFree, {}, {}},
            {QStringLiteral("mondend"), QStringLiteral("Tf_mondend"), S::Show, {}, {}},
            {QStringLiteral("initstock"), QStringLiteral("Tf_initstock"), S::Modal, {}, {}},
        };
        classes.insert(QStringLiteral("Tf_about"),
                       FormWindowClass{[](const FormRequest&) -> TForm* { return createForm<Tf_about>(); },
                                       [](TForm* form, const FormRequest& request) { form->setCaption(request.caption); }});
    }
};

// Created on first use, so registrations during static initialisation already find the built-in
// rows.
Registry& registry()
{
    static Registry r;
    return r;
}

} // namespace

void RegisterFormWindowClass(const QString& windowClass, FormWindowClass windowClassEntry)
{
    registry().classes.insert(windowClass, std::move(windowClassEntry));
}

void UnregisterFormWindowClass(const QString& windowClass)
{
    registry().classes.remove(windowClass);
}

bool IsFormWindowClassRegistered(const QString& windowClass)
{
    return registry().classes.contains(windowClass);
}

// A known type is replaced in its place, which keeps the order FormKindTypes reports; a new one
// goes to the end.
void RegisterFormKind(const FormKind& kind)
{
    QList<FormKind>& kinds = registry().kinds;
    for (FormKind& row : kinds) {
        if (row.type == kind.type) {
            row = kind;
            return;
        }
    }
    kinds.append(kind);
}

// The comparison is exact, including case. The pointer leads into the list itself, so it must not
// be kept across a RegisterFormKind call, which may move the rows.
const FormKind* FindFormKind(const QString& type)
{
    for (const FormKind& row : registry().kinds)
        if (row.type == type)
            return &row;
    return nullptr;
}

QStringList FormKindTypes()
{
    QStringList types;
    for (const FormKind& row : registry().kinds)
        types << row.type;
    return types;
}

TForm* OpenFormWindow(const QString& formName, const QString& type, const QString& caption, const QString& extra)
{
    const FormKind* kind = FindFormKind(type);
    const bool showsWindow = kind && !kind->windowClass.isEmpty() && kind->show != FormKind::Show::Nothing;
    const auto found = showsWindow ? registry().classes.constFind(kind->windowClass) : registry().classes.cend();
    // An entry without a create function counts as a missing class.
    const bool opens = found != registry().classes.cend() && found->create;
    TSysDataModule* module = TSysDataModule::instance();
    // Reading ahead needs a class that supports it and a live data module for the connection;
    // otherwise the definition is opened right here, also for the help type and for types that
    // open no window.
    const bool readsAhead = opens && found->readAhead && module;
    if (!readsAhead)
        OpenFormDef(formName, type);
    // the help is a file of the installation, not a window
    if (type == QLatin1String("help")) {
        ShowApplicationHelp();
        return nullptr;
    }
    if (!opens) {
        if (showsWindow)
            qCDebug(lcShell) << "form" << formName << "of type" << type << "needs" << kind->windowClass << "which this client lacks";
        return nullptr;
    }
    // a copy: preparing the window may register further classes
    const FormWindowClass windowClass = *found;
    const FormKind row = *kind;
    const FormRequest request{formName, type, caption, extra};

    // A QPointer because the window may be deleted while its own callbacks run; it then becomes
    // null, and the checks below see that.
    QPointer<TForm> form;
    {
        // the definition and what the preparation reads, in one round trip (a class without
        // readAhead has read its definition above)
        std::optional<db::ReadAhead> ahead;
        if (readsAhead) {
            ahead.emplace(module->SysConnect);
            ReadFormDefAhead(*ahead, formName, type);
        }
        form = windowClass.create(request);
        if (!form)
            return nullptr;
        if (ahead) {
            // The order matters: the definition and the window's own reads are queued first, run()
            // fetches them together, and then OpenFormDef opens the definition. If any of this
            // fails the window has not been shown, so it is deleted here before the error goes on.
            try {
                windowClass.readAhead(form, request, *ahead);
                ahead->run();
                OpenFormDef(formName, type);
            } catch (...) {
                delete form.data();
                throw;
            }
        }
        try {
            if (windowClass.prepare)
                windowClass.prepare(form, request);
        } catch (...) {
            // A failed preparation does not remove a window of the Show kind: it appears as far as
            // it was prepared, and the caller still gets the error. The modal kinds stay hidden,
            // since showModal would hold the error back until the window closed.
            if (form && row.show == FormKind::Show::Show)
                form->show();
            throw;
        }
    }
    // Without a condition the named component is hidden outright. This comes before showing, so
    // the component does not appear first and then vanish: singedit hides Tbinsert, while
    // singinsert names nothing and keeps it.
    if (form && !row.hiddenComponent.isEmpty() && (!row.hideWhen || row.hideWhen(type))) {
        if (auto* component = form->findChild<QWidget*>(row.hiddenComponent))
            component->hide();
    }
    if (!form)
        return nullptr;
    switch (row.show) {
    case FormKind::Show::Show:
        form->show();
        return form;
    case FormKind::Show::ModalThenFree:
        form->showModal();
        // Deletes through the QPointer, so a window already destroyed while it was modal gives
        // null, and the delete does nothing. Null goes back because no window is left.
        delete form.data();
        return nullptr;
    case FormKind::Show::Modal:
        // Unlike ModalThenFree, the window outlives its modal run and is returned to the caller
        // after it has closed.
        form->showModal();
        return form;
    case FormKind::Show::Nothing:
        break;
    }
    return form;
}
