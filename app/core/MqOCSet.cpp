/*
 * Describes the few properties of an item set without a row table: a local function fills each
 * description and adds it to the class.
 */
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
  // Fills the description's common fields and hands it to the class's list.
  const auto add = [this](MqPropInfo* info, int id, const char16_t* keyword, const char16_t* label,
                          int editor, int group, const char16_t* help) {
    // The nothrow new yields null when memory runs out, and this test turns that into a false
    // result.
    if (!info) return false;
    info->m_iID = id;
    if (keyword) info->m_sKeyword = keyword;
    info->m_sLabel = Tr(KxString(label));
    info->m_iEditorType = editor;
    info->m_iGroupID = group;
    info->m_sHelpText = Tr(KxString(help));
    // The information page, 102, is the only read-only property.
    info->m_bReadOnly = id == 102;
    return AddPropInfo(info);
  };
  // The && chain sets the order of the properties and places the separator between visibility and
  // colour. After a failure nothing further is allocated, since the later operands are not
  // evaluated.
  return add(new (std::nothrow) MqPropInfoBool, 100, u"visible", u"Visible",
             MqPropInfo::kEditorCheckBox, 0, u"Toggle visibility of the selected set on or off.") &&
         m_apPropInfos.AddSeparator(0, -1) &&
         add(new (std::nothrow) MqPropInfoColor, 101, u"color", u"Color:", MqPropInfo::kEditorColor,
             0, u"Type in or select color for the selected set.") &&
         add(new (std::nothrow) MqPropInfoHtml, 102, nullptr, u"Information",
             MqPropInfo::kEditorHtml, 99,
             u"Information window, displaying information about the selected set.");
}
