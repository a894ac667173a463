#include "error.h"

namespace db {

Error::Error(const QString& message, const QString& sqlState, const QString& statement)
    : std::runtime_error(message.toStdString()),
      m_message(message),
      m_sqlState(sqlState),
      m_statement(statement)
{
}

FilterError::FilterError(const QString& message, int position, const QString& expression)
    : Error(message, {}, expression), m_position(position)
{
}

QString rowChangedMessage()
{
    return QStringLiteral("The row was changed or deleted by another user");
}

} // namespace db
