#pragma once

#include <QStringList>

#include <deque>
#include <functional>

class TForm;

namespace support {

// Answers the modal forms a test puts up (TForm::showModal), in order: each planned step runs
// once its form is shown, inside the form's modal loop, and should end it (setModalResult, a
// button click). A modal form without a plan fails the test and is closed with mrCancel; a
// step left unused fails it when the script goes.
class ModalScript {
public:
    using Step = std::function<void(TForm& form)>;

    ModalScript();
    ~ModalScript();
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;

    ModalScript& then(Step step);
    // the captions of the modal forms shown so far
    const QStringList& captions() const { return m_captions; }

private:
    void shown(TForm* form);
    std::deque<Step> m_steps;
    QStringList m_captions;
    std::function<void(TForm*)> m_previous;
};

} // namespace support
