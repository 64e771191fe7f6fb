#include "MqPropertiesObject.h"

#include <new>

MqPropertiesObject::MqPropertiesObject(int classType) : m_iClassType(classType)
{
  SetClassName("MqPropertiesObj");
}

MqPropertiesObject::~MqPropertiesObject() = default;

MqPropertiesObject* MqPropertiesObject::Create(int classType)
{
  return new (std::nothrow) MqPropertiesObject(classType);
}

bool MqPropertiesObject::Deselect()
{
  const bool was = m_bSelected;
  m_bSelected = false;
  return was;
}
