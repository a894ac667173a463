#pragma once

#include "tf_showmodalbasic.h"

#include "query.h"

class TBitBtn;
class TcolPop;

namespace db {
class Connection;
}

// The column dialog "列顯示屬性設置": the user ticks the columns a grid shows, previews the effect
// on the fields, applies it to the grid ("確定", column k as box k) or saves it as the default
// of the logged-in user for the form in SysDbColVisible ("默認值設定", visible "Y"/"N"; the
// dialog stays open). Created by its caller, shown modally and freed by it.
class Tf_colvisible : public Tf_ShowModalBasic {
    Q_OBJECT
public:
    explicit Tf_colvisible(QWidget* owner = nullptr);

    TcolPop* colPop() const { return m_pop; }
    const QString& FormName() const { return m_formName; }
    void SetFormName(const QString& name) { m_formName = name; }
    // The user the default is saved for; empty (the default) means the logged-in user.
    void SetUserCode(const QString& code) { m_userCode = code; }
    QString UserCode() const;
    // The connection of SysDbColVisible: the data set's unless one is given.
    void SetConnection(db::Connection* connection) { m_connection = connection; }

    // the buttons' steps
    void ApplyToGrid();  // "確定"
    void SelectAll();    // "全選"
    void ClearAll();     // "清除"
    void Preview();      // "預覽"
    void SaveDefault();  // "默認值設定"

    TBitBtn* BitBtn1; // 確定
    TBitBtn* BitBtn2; // 關閉
    TBitBtn* BitBtn3; // 全選
    TBitBtn* BitBtn4; // 清除
    TBitBtn* BitBtn5; // 默認值設定
    TBitBtn* BitBtn6; // 預覽

protected:
    void doShow() override;

private:
    db::Connection* connection() const;

    TcolPop* m_pop;
    db::Query m_query;
    QString m_formName;
    QString m_userCode;
    db::Connection* m_connection = nullptr;
};
