/*
 * An action that is enabled by the state of its target's query and passes the target to the
 * picture viewer.
 */
#include "tshowimageaction.h"

#include "tf_image.h"
#include "tvqadoquery.h"

#include "actionclasses.h"

#include <QApplication>

Tshowimageaction::Tshowimageaction(QObject* owner)
    : TDataSetAction(owner)
{
}

void Tshowimageaction::updateTarget(QObject* target)
{
    // A missing data set or one of another class gives null, which leaves the action disabled.
    auto* query = dynamic_cast<TVqADOQuery*>(dataSet(target));
    setEnabled(query && query->isActive() && !query->ImageField().trimmed().isEmpty());
}

void Tshowimageaction::executeTarget(QObject* target)
{
    TF_Image::ShowFor(qobject_cast<TDataSource*>(target), QApplication::activeWindow());
}

void Tshowimageaction::Register()
{
    RegisterActionClass(QStringLiteral("Tshowimageaction"), [](QObject* owner) -> TAction* { return new Tshowimageaction(owner); });
}
