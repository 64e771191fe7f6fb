/*
 * Gives an item set its display colour and moves that colour in and out of property groups. The
 * colour comes from a fixed table by index until a property group or a copy replaces it. Filling a
 * group writes the same property ID that applying one looks for, so a saved colour can be read
 * back.
 */
#include "KxFrameSetSetAttributes.h"

#include "KxPropertyGroup.h"
#include "KxPropertyGroupAPI.h"
#include "KxPropertyValue.h"

namespace {

const unsigned char kxfssa_table[13][3] = {
    {255, 0, 0},     {0, 255, 0},     {255, 255, 0},  {255, 0, 255},   {0, 255, 255},
    {198, 113, 113}, {113, 198, 113}, {142, 142, 56}, {113, 113, 198}, {142, 56, 142},
    {56, 142, 142},  {170, 170, 170}, {200, 200, 200}};

const int kxfssa_colorProperty = 11001;

}  // namespace

KxColor3ub GetSetColorByIndex(int index)
{
  // The modulo makes colours repeat: index 14 gives entry 1, the same green as index 1.
  const unsigned char* c = kxfssa_table[index < 0 ? 0 : index % 13];
  return KxColor3ub(c[0], c[1], c[2]);
}

KxFrameSetSetAttributes::KxFrameSetSetAttributes() : m_color(GetSetColorByIndex(0))
{
  SetClassName("KxFrameSetSetAttributes");
}

KxFrameSetSetAttributes::~KxFrameSetSetAttributes() = default;

void KxFrameSetSetAttributes::CopyFrom(const KxFrameSetSetAttributes& other)
{
  m_iSetID = other.m_iSetID;
  m_color = other.m_color;
}

void KxFrameSetSetAttributes::SetColorIndex(int index)
{
  m_color = GetSetColorByIndex(index);
}

bool KxFrameSetSetAttributes::ApplyPropertyGroup(const KxPropertyGroup& group)
{
  for (int i = 0; i < group.GetNumProperties(); i++) {
    const KxPropertyValue* value = group.GetPropertyByIndex(i);
    // Properties with other IDs are passed over, so a group without this one leaves the colour
    // unchanged.
    if (value && value->GetID() == kxfssa_colorProperty) m_color = value->GetColor3ub();
  }
  return true;
}

bool KxFrameSetSetAttributes::FillPropertyGroup(KxPropertyGroupAPI* group, int frameSetID) const
{
  group->SetClass(113);
  group->SetObjectID(0, frameSetID);
  group->SetObjectID(1, m_iSetID);
  group->SetColor3ub(kxfssa_colorProperty, m_color, true);
  return true;
}
