#pragma once

#include "tf_singbasic.h"

#include <QStringList>

#include <optional>

// The entry window of single-table forms: one record of q_m at a time in the record panel. The
// browse window creates it, links q_m to the list row, shows the buttons of the user's rights and
// starts it in insert, edit or view mode. The rest comes from the form's definition rows: q_m's
// statement and keys, the delete table, the statements run when the window is initialised
// (Createsql) and asked to close (freeSql), the default-value scripts of new records and the
// required fields (QmIsNull). The master-detail, multi-detail and image windows derive from it
// and replace its three steps SetupCaptions, SetupDeleteKeys and SetupAndOpen.
class TF_singinsert : public Tf_singbasic {
    Q_OBJECT
public:
    explicit TF_singinsert(QWidget* owner = nullptr);
    ~TF_singinsert() override;

    void InitEntry(const QString& formName, const QString& caption);

    void TbinsertClick() override;
    void TbeditClick() override;
    void tbcancelClick() override;
    void ebpostClick() override;
    void tbexitClick();

    // the after-insert handler of q_m
    void q_mAfterInsert();

    const QString& FormName() const { return m_formName; }
    const QString& RequiredList() const { return m_requiredList; }
    // The positions of the required-field list ("1,3" and "1,3," alike; "12" is twelve).
    static QList<int> RequiredPositions(const QString& list);

    static void Register();

protected:
    virtual void SetupCaptions();
    virtual void SetupDeleteKeys();
    virtual void SetupAndOpen();
    bool closeQuery() override;

    QString m_formName;
    QString m_scripts[4];
    QString m_requiredList;
    QString m_freeSql;
    std::optional<QStringList> m_lookups; // the panel's lookup list, kept alive for it
};
