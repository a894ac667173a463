/*
 * Builds a row of buttons that run data set commands and keeps their enabled states in step with
 * the data set. setDataSource() registers a listener whose change callbacks lead to
 * updateButtons(), which works the states out again. btnClick() does nothing for a disabled
 * button, so the enabled state also guards calls made from code. The Button value is the index
 * shared by the glyphs, the names, the button array and the visibility bits.
 */
#include "tdbnavigator.h"

#include "dataset.h"
#include "prompts.h"
#include "query.h"
#include "tdatasource.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace {

// Both arrays follow the order of the Button enum and need ButtonCount entries; a button added to
// one has to be added to all.
const char* const kGlyphs[] = {"|<", "<", ">", ">|", "+", "-", "^", "\u2713", "x", "\u21bb"};
const char* const kNames[] = {"First", "Prior", "Next", "Last", "Insert", "Delete", "Edit", "Post", "Cancel", "Refresh"};

} // namespace

TDBNavigator::TDBNavigator(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int i = 0; i < ButtonCount; ++i) {
        auto* b = new QToolButton(this);
        // The object name comes out as the enum's own name: "nb" and "First" give nbFirst.
        b->setObjectName(QStringLiteral("nb") + QLatin1String(kNames[i]));
        b->setText(QString::fromUtf8(kGlyphs[i]));
        b->setToolTip(QLatin1String(kNames[i]));
        b->setAutoRaise(false);
        layout->addWidget(b);
        m_buttons[i] = b;
        connect(b, &QToolButton::clicked, this, [this, i] { btnClick(Button(i)); });
    }
    updateButtons();
}

TDBNavigator::~TDBNavigator()
{
    // m_source is a QPointer and reads as null when the source was destroyed first; there is
    // nothing to unregister from then.
    if (m_source && m_listener)
        m_source->removeListener(m_listener);
}

void TDBNavigator::setDataSource(TDataSource* source)
{
    if (m_source == source)
        return;
    if (m_source && m_listener)
        m_source->removeListener(m_listener);
    m_listener = 0;
    m_source = source;
    if (source) {
        db::DataSource::Listener l;
        l.activeChanged = [this] { updateButtons(); };
        l.stateChanged = [this] { updateButtons(); };
        l.recordChanged = [this](const db::Field*) { updateButtons(); };
        l.dataSetChanged = [this] { updateButtons(); };
        // The number belongs to the source that is going away and must not be used to unregister
        // from another.
        l.destroyed = [this] { m_listener = 0; };
        m_listener = source->addListener(std::move(l));
    }
    updateButtons();
}

void TDBNavigator::setVisibleButtons(int buttons)
{
    m_visible = buttons;
    // A mask of 5 has bits 0 and 2 set and shows nbFirst and nbNext only.
    for (int i = 0; i < ButtonCount; ++i)
        m_buttons[i]->setVisible(buttons & (1 << i));
}

bool TDBNavigator::isButtonEnabled(Button which) const
{
    return m_buttons[which]->isEnabled();
}

void TDBNavigator::updateButtons()
{
    // A disabled source counts as having no data set, which turns every button off.
    db::DataSet* ds = m_source && m_source->isEnabled() ? m_source->dataSet() : nullptr;
    const bool active = ds && ds->isActive();
    const bool editing = active && (ds->state() == db::DataSetState::Edit || ds->state() == db::DataSetState::Insert);
    const bool canModify = active && ds->canModify();
    const bool empty = !active || ds->isEmpty();
    const bool atFirst = !active || empty || ds->recNo() <= 1 || ds->bof();
    // While rows are still being fetched the count is not final: on record 50 of 50 Next stays on
    // during the fetch, unless eof() already holds.
    const bool atLast = !active || empty || (ds->recNo() >= ds->recordCount() && !ds->isFetching()) || ds->eof();
    m_buttons[nbFirst]->setEnabled(active && !atFirst);
    m_buttons[nbPrior]->setEnabled(active && !atFirst);
    m_buttons[nbNext]->setEnabled(active && !atLast);
    m_buttons[nbLast]->setEnabled(active && !atLast);
    m_buttons[nbInsert]->setEnabled(canModify);
    m_buttons[nbDelete]->setEnabled(canModify && !empty);
    m_buttons[nbEdit]->setEnabled(canModify && !editing);
    m_buttons[nbPost]->setEnabled(canModify && editing);
    m_buttons[nbCancel]->setEnabled(canModify && editing);
    m_buttons[nbRefresh]->setEnabled(active);
}

void TDBNavigator::btnClick(Button which)
{
    db::DataSet* ds = m_source ? m_source->dataSet() : nullptr;
    if (!ds || !m_buttons[which]->isEnabled())
        return;
    if (which == nbFirst || which == nbPrior || which == nbNext || which == nbLast) {
        // Lives until the return below, so the whole move runs inside the browsing scope.
        const db::Query::BrowsingScope browsing;
        switch (which) {
        case nbFirst: ds->first(); break;
        case nbPrior: ds->prior(); break;
        case nbNext: ds->next(); break;
        default: ds->last(); break;
        }
        updateButtons();
        return;
    }
    switch (which) {
    case nbInsert: ds->insert(); break;
    case nbDelete:
        // With m_confirmDelete off the prompt is not reached; with it on, any answer but mrOk
        // keeps the record.
        if (!m_confirmDelete
            || ui::Prompts::confirm(QStringLiteral("Delete record?"), ui::Prompts::Buttons::OkCancel) == ui::mrOk)
            ds->deleteRecord();
        break;
    case nbEdit: ds->edit(); break;
    case nbPost: ds->post(); break;
    case nbCancel: ds->cancel(); break;
    case nbRefresh: ds->requery(); break;
    default: break;
    }
    updateButtons();
}
