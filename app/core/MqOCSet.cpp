#include "MqOCSet.h"

#include <new>

#include "MqPropInfo.h"

MqOCSet::MqOCSet() : MqObjectClass(16)
{
  SetClassName("MqOCSet");
  TakeTypeIdentity();
  m_sTrContext = u"MqOCSet";
}

MqOCSet::~MqOCSet() = default;

bool MqOCSet::CreatePropInfos()
{
  if (!AddPropGroup(0, Tr(KxString(u"Settings"))) || !AddPropGroup(99, Tr(KxString(u"Info"))))
    return false;
  m_sCommandPrefix = u"set";
  auto* visible = new (std::nothrow) MqPropInfoBool;
  if (!visible) return false;
  visible->m_iID = 100;
  visible->m_sKeyword = u"visible";
  visible->m_sLabel = Tr(KxString(u"Visible"));
  visible->m_iEditorType = MqPropInfo::kEditorCheckBox;
  visible->m_iGroupID = 0;
  visible->m_sHelpText = Tr(KxString(u"Toggle visibility of the selected set on or off."));
  if (!AddPropInfo(visible) || !m_apPropInfos.AddSeparator(0, -1)) return false;
  auto* color = new (std::nothrow) MqPropInfoColor;
  if (!color) return false;
  color->m_iID = 101;
  color->m_sKeyword = u"color";
  color->m_sLabel = Tr(KxString(u"Color:"));
  color->m_iEditorType = MqPropInfo::kEditorColor;
  color->m_iGroupID = 0;
  color->m_sHelpText = Tr(KxString(u"Type in or select color for the selected set."));
  if (!AddPropInfo(color)) return false;
  auto* info = new (std::nothrow) MqPropInfoHtml;
  if (!info) return false;
  info->m_iID = 102;
  info->m_sLabel = Tr(KxString(u"Information"));
  info->m_iEditorType = MqPropInfo::kEditorHtml;
  info->m_iGroupID = 99;
  info->m_bReadOnly = true;
  info->m_sHelpText =
      Tr(KxString(u"Information window, displaying information about the selected set."));
  return AddPropInfo(info);
}
