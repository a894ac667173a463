/*
 * Carries messages through std::runtime_error as UTF-8 bytes, so the conversions in the
 * constructor and in message() must agree.
 */
#include "coreerror.h"

namespace core {

Error::Error(const QString& message)
    : std::runtime_error(message.toStdString())
{
}

QString Error::message() const
{
    return QString::fromUtf8(what());
}

DamagedFileError::DamagedFileError(const QString& file, const QString& detail)
    : Error(QStringLiteral("The file %1 is damaged (%2); it was left as it is.").arg(file, detail))
    , m_file(file)
{
}

} // namespace core
