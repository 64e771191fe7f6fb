/*
 * Brackets a command's run between raising and lowering the handler's nesting level; the pointer
 * is fetched once, so the destructor lowers the same handler that the constructor raised.
 */
#include "MqCommandLogScope.h"

#include "MqCommandHandler.h"
#include "MqGlobals.h"

MqCommandLogScope::MqCommandLogScope(int commandID) : m_pHandler(MqGetCommandHandler())
{
  if (!m_pHandler) return;
  m_pHandler->IncreaseNestingLevel();
  m_pHandler->SetCurrentCommandID(commandID);
}

MqCommandLogScope::~MqCommandLogScope()
{
  if (m_pHandler) m_pHandler->DecreaseNestingLevel();
}

bool MqCommandLogScope::IsLogging() const
{
  return m_pHandler && m_pHandler->IsLogging();
}

void MqCommandLogScope::LogCommand(const KxString& parameters) const
{
  if (m_pHandler) m_pHandler->LogCommand(parameters);
}
