/*
 * Builds the two-line condition panel and fills its captions. NewConditionPanel only creates the
 * widgets; ReadTexts has to run before the Show methods, which take their prefixes and the text
 * for no condition from the fields it fills. ReadTextsAhead names the same keys beforehand. The
 * record count goes to the main window, not to the panel.
 */
#include "conditionpanel.h"

#include "repository.h"
#include "tmain.h"

#include "tlabel.h"
#include "tpanel.h"

#include <QGridLayout>
#include <QString>

ConditionPanel NewConditionPanel(QWidget* parent)
{
    ConditionPanel c{};
    c.Panel1 = new TPanel(parent);
    c.Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* lines = new QGridLayout(c.Panel1);
    lines->setContentsMargins(6, 2, 6, 2);
    lines->setVerticalSpacing(2);
    c.LbDefCon = new TLabel(c.Panel1);
    c.LbDefCon->setObjectName(QStringLiteral("LbDefCon"));
    c.Label2 = new TLabel(c.Panel1);
    c.Label2->setObjectName(QStringLiteral("Label2"));
    c.Label2->setCaption(QStringLiteral("過濾條件："));
    c.LbFilter = new TLabel(c.Panel1);
    c.LbFilter->setObjectName(QStringLiteral("LbFilter"));
    // a long condition wraps rather than widening the window
    c.LbDefCon->setWordWrap(true);
    c.LbFilter->setWordWrap(true);
    // The default condition spans both columns; in the second row the stretch gives the spare
    // width to the filter text, not to Label2.
    lines->addWidget(c.LbDefCon, 0, 0, 1, 2);
    lines->addWidget(c.Label2, 1, 0);
    lines->addWidget(c.LbFilter, 1, 1);
    lines->setColumnStretch(1, 1);
    return c;
}

namespace {

// ReadTexts picks the results by position, so the order here is fixed: 0 no condition, 1 default
// prefix, 2 count prefix.
QList<QPair<QString, QString>> textKeys()
{
    return {{QStringLiteral("finsert"), QStringLiteral("copySqlVar")},
            {QStringLiteral("finsert"), QStringLiteral("formDefCon")},
            {QStringLiteral("fmain"), QStringLiteral("panel4")}};
}

} // namespace

void ConditionPanel::ReadTextsAhead(db::ReadAhead& ahead)
{
    ReadFieldCaptionsAhead(ahead, textKeys());
}

void ConditionPanel::ReadTexts()
{
    const QStringList texts = GetFieldCaptions(textKeys());
    noCondition = texts.at(0);
    defaultPrefix = texts.at(1);
    countPrefix = texts.at(2);
}

void ConditionPanel::ShowOpened(const QString& defaultDescription) const
{
    LbFilter->setCaption(noCondition);
    LbDefCon->setCaption(Labelled(defaultPrefix, defaultDescription.trimmed().isEmpty() ? noCondition : ConditionLine(defaultDescription)));
}

void ConditionPanel::ShowFiltered(const QString& filterDescription) const
{
    LbFilter->setCaption(filterDescription.trimmed().isEmpty() ? noCondition : ConditionLine(filterDescription));
}

void ConditionPanel::ShowRecordCount(int count) const
{
    ::ShowRecordCount(countPrefix, count, LbFilter);
}

void ShowRecordCount(const QString& prefix, int count, QObject* from)
{
    // Without a main window the count is silently dropped.
    if (Tmain* main = Tmain::instance())
        main->setRecordCountText(from, prefix + QLatin1Char(' ') + QString::number(count));
}

QString Labelled(const QString& label, const QString& value)
{
    // a full-width colon spaces itself; "Default condition:" needs the blank
    if (label.isEmpty() || label.back().isSpace() || label.back().unicode() >= 0x2E80)
        return label + value;
    // The full-width colon is U+FF1A, above 0x2E80, and has returned already; an ASCII colon is
    // 0x3A and gets its blank here.
    return label + QLatin1Char(' ') + value;
}

QString ConditionLine(const QString& description)
{
    // Line breaks count as white space, so each run of them becomes one blank.
    return description.simplified();
}
