/*
 * Describes how the scaling of a displacement is edited: a mode, a relative factor and an absolute
 * factor, all in one Settings group. The constructor sets the class's identity, and
 * CreatePropInfos has MqAddPropInfoRows turn the constant table into property infos.
 */
#include "MqOCDisplacement.h"

#include "MqPropInfoRows.h"

namespace {
const MqPropInfoEnumItem kDisplacementModeItems[] = {
    {u"relative", "Relative scaling", 0},
    {u"absolute", "Absolute scaling", 1},
};

// The mode row notifies on change because it decides which of the separate factors, 501 or 502,
// applies.
const MqPropInfoRow kDisplacementRows[] = {
    MqEnumRow({500, u"mode", MqPropInfo::kEnum, 3, "", 0,
               "Select if Relative or Absolute scaling should be used for selected "
               "displacements.",
               MqPropInfoRow::kNotifyOnChange},
              kDisplacementModeItems),
    {501, u"scale relative", MqPropInfo::kFloat, 8, "Relative scaling factor:", 0,
     "Set scaling factor if relative scaling is being used for selected displacements."},
    {502, u"scale absolute", MqPropInfo::kFloat, 8, "Absolute scaling factor:", 0,
     "Set scaling factor if absolute scaling is being used for selected displacements."},
};
}  // namespace

// The class name is cut to fifteen characters; the translation context is not.
MqOCDisplacement::MqOCDisplacement() : MqObjectClass(4)
{
  SetClassName("MqOCDisplacemen");
  TakeTypeIdentity();
  m_sTrContext = u"MqOCDisplacement";
}

MqOCDisplacement::~MqOCDisplacement() = default;

bool MqOCDisplacement::CreatePropInfos()
{
  // Each row carries group id 0, so the group's id must stay the same; if adding it fails, no row
  // is added.
  if (!AddPropGroup(0, Tr(KxString("Settings")))) return false;
  m_sCommandPrefix = u"displacement";
  return MqAddPropInfoRows(m_apPropInfos, kDisplacementRows,
                           int(sizeof(kDisplacementRows) / sizeof(kDisplacementRows[0])), *this);
}
