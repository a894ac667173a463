#pragma once

#include <QString>

namespace db {
class Connection;
class DataSet;
}

// What the toolkit needs from the data module of the program it runs in: the program's one
// connection, the language of the captions, the logged-in user and the data set of that user's
// rights. Each program's data module implements it and registers itself as the current one for
// its lifetime (erpdesk's TSysDataModule, modelconsole's Tdm_ManageDataModule); the toolkit
// never names either. A program without a login answers an empty user code and no rights.
class ProgramDataModule {
public:
    virtual ~ProgramDataModule();

    // the program's connection (not owned), connected or not; nullptr when there is none
    virtual db::Connection* programConnection() = 0;
    // the stored language code as it is (empty and unknown codes read as lgmudle)
    virtual QString languageCode() const = 0;
    // the trimmed user code of the logged-in user, empty without one
    virtual QString userCode() const = 0;
    // the logged-in user's rights rows (not owned), nullptr when the program has none
    virtual db::DataSet* rightsSource() = 0;

    // the registered module, nullptr before and after its lifetime
    static ProgramDataModule* current();
    static void setCurrent(ProgramDataModule* module);
    // unregisters the module when it is the current one
    static void release(ProgramDataModule* module);
};

// The current module's connection when it is connected, else nullptr.
db::Connection* ProgramConnection();
// The current module's language code; without a module the machine's stored code (registry value
// Language under HKEY_CURRENT_CONFIG System\CurrentControlSet\SERVICES\Language).
QString ProgramLanguageCode();
// The current module's user code, empty without a module.
QString ProgramUserCode();
// The caption of one SysFont row (form, field) in the program's language, trimmed; empty without
// a row, and without a connection.
QString ProgramFieldCaption(db::Connection& connection, const QString& formname, const QString& fieldname);
QString ProgramFieldCaption(const QString& formname, const QString& fieldname);
// A message of the installation in the program's language: the SysFont row of the form whose
// fieldname is the English text; the traditional text given when there is no such row or no
// connection. Read within a savepoint, so it can be asked inside a transaction.
QString ProgramMessage(const QString& formname, const QString& english, const QString& traditional);
