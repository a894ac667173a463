/*
 * Answers modal forms by hooking TForm's modal observer while the object lives and handing each
 * form to the step at the front of a queue.
 */
#include "modalscript.h"

#include "modalresult.h"
#include "tform.h"

#include <gtest/gtest.h>

namespace support {

ModalScript::ModalScript()
    : m_previous(TForm::setModalObserver([this](TForm* form) { shown(form); }))
{
}

ModalScript::~ModalScript()
{
    TForm::setModalObserver(m_previous);
    if (!m_steps.empty())
        ADD_FAILURE() << m_steps.size() << " planned modal form step(s) never ran";
}

ModalScript& ModalScript::then(Step step)
{
    m_steps.push_back(std::move(step));
    return *this;
}

void ModalScript::shown(TForm* form)
{
    m_captions << form->caption();
    if (m_steps.empty()) {
        ADD_FAILURE() << "unplanned modal form \"" << form->caption().toStdString() << "\" ("
                      << form->metaObject()->className() << ")";
        form->setModalResult(ui::mrCancel);
        return;
    }
    // Taken off the queue before it runs: a step that opens another modal form re-enters shown(),
    // which must then find the next step in front.
    Step step = std::move(m_steps.front());
    m_steps.pop_front();
    step(*form);
}

} // namespace support
