#pragma once

#include "tf_singbasic.h"

// The detail of one document of the approval list, in the record panel: its approve, cancel and
// audit buttons write the status column of the form at once; edit and save change the record.
class TF_opdet : public Tf_singbasic {
    Q_OBJECT
public:
    explicit TF_opdet(QWidget* owner = nullptr);
    ~TF_opdet() override;

    void InitOpdet(const QString& formName, const QString& caption);
    // opop, naop, fpop, editop, updateop of the approval list's rights row
    void ApplyRights(const bool rights[5]);

    void SetStatus(const QString& code);
    void TbeditClick() override;
    void ebpostClick() override;

private:
    QString m_formName;
    QString m_statusField;
    std::optional<QStringList> m_lookups;
};
