/*
 * Fills a command item from arguments or a static table row, storing a null help text as empty.
 */
#include "MqCommandItem.h"

MqCommandItem::MqCommandItem() = default;

MqCommandItem::MqCommandItem(int id, const char16_t* token, int flags, const char16_t* parameters,
                             const char16_t* description, const char16_t* help,
                             unsigned char minParameters)
    : KxCommandItem(id, token, flags, parameters, description),
      m_sHelp(help ? help : u""),
      m_ucMinParameters(minParameters)
{}

MqCommandItem::~MqCommandItem() = default;

// Parameters, description and help may be null in the row. The object-class type and secret
// position are not touched, so an item that is filled again keeps both.
void MqCommandItem::SetFromRecord(const MqCommandRecord& row)
{
  m_iID = row.m_iID;
  m_sToken = row.m_pToken;
  m_iFlags = row.m_iFlags;
  m_sParameterText = row.m_pParameters ? row.m_pParameters : u"";
  m_sDescription = row.m_pDescription ? row.m_pDescription : u"";
  m_sHelp = row.m_pHelp ? row.m_pHelp : u"";
  m_ucMinParameters = row.m_ucMinParameters;
}

bool MqCommandItem::GetObjectClassType(int* type) const
{
  if (type) *type = m_iObjectClassType;
  return m_iObjectClassType != 0;
}
