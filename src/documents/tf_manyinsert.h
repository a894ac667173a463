#pragma once

#include "tf_moduleinsert.h"

// The entry window of documents with a header and up to five line lists, each on a tab: the
// main lines Q_d of the master-detail window and four further lists q_dOne .. q_dfour that
// follow the header, take its key into new rows and are saved (before the header) and deleted
// with it in one transaction. Which tabs a user sees are the user's rights tsone .. tsfive; a
// list the form does not define stays closed and its tab hidden.
class Tf_manyInsert : public Tf_moduleinsert {
    Q_OBJECT
public:
    explicit Tf_manyInsert(QWidget* owner = nullptr);
    ~Tf_manyInsert() override;

    // the browse window's tab rights, set before the initialisation
    void SetTabRights(const bool rights[5]);
    void InitFromDefinition(const QString& formName, const QString& caption) override;
    void FollowHeader() override;

    static void Register();

protected:
    QList<TVqADOQuery*> LineQueries() const override;
    void LinesReadOnly(bool readOnly) override;
    QList<TVqADOQuery*> HeaderFollowers() const override;

private:
    bool m_rights[5] = {false, false, false, false, false};
};
