// Object classes under typed input: names given to select, addselect and unselect
// (partial, exact, "##n", "all"), rename texts, property values with and without
// "| all", the browsers' ID lists, syncs to ID lists, workspace entries read into an
// object and written out again, a length plot's path items read from a curve's entry and
// written again, and the texts of a plot's data export. One line per operation:
//   obj NAME | select N1, N2 | xselect ... | addselect ... | unselect ... | rename NAME
//   set KEYWORD TEXT | ids 1 2 3 | sync 1 2 3 | xml <entry .../>
//   lps <curve entry with a LengthPlotSpec/> | export CURVES;FORMAT;SEPARATOR;HEADER
// The class is one of the test's own (a switch, a choice, a limited number, a text, a
// read-only text and an action) beside the classes of a case's manager; applying fails
// for an object whose name begins with "!".
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <tinyxml.h>
#include <vector>

#include "FuzzApplication.h"
#include "FuzzPlot.h"
#include "FuzzSupport.h"
#include "KxArray.h"
#include "MqObjectClass.h"
#include "MqPOCurve.h"
#include "MqPropInfo.h"
#include "MqPropVal.h"
#include "MqPropertiesObject.h"
#include "MqViewCaseOCManager.h"

namespace {

class FocObject : public MqPropertiesObject {
 public:
  FocObject() : MqPropertiesObject(8) {}
  bool ApplyValue(int index, int* errorFlags, int* updateFlags) override
  {
    if (GetName().StartsWith(KxString(u"!"))) {
      *errorFlags |= MqPropVal::kIllegal;
      return false;
    }
    m_library[index] = GetValue(index)->ToText();
    *updateFlags |= 0x10;
    return true;
  }
  bool ReadValue(int index, int* flags) override
  {
    auto found = m_library.find(index);
    if (found == m_library.end() || !GetValue(index)) return false;
    GetValue(index)->FromText(found->second, flags);
    return true;
  }
  std::map<int, KxString> m_library;
};

class FocClass : public MqObjectClass {
 public:
  FocClass() : MqObjectClass(8)
  {
    SetClassName("FocClass");
    m_sObjectName = u"probe";
    m_iSelectCmdID = 990101;
    m_iAddSelectCmdID = 990102;
    m_iUnselectCmdID = 990103;
    m_iRenameCmdID = 990104;
  }
  bool CreatePropInfos() override
  {
    m_sCommandPrefix = u"probe";
    m_apPropInfos.AddSeparator(0, -1);
    auto* visible = new MqPropInfoBool;
    visible->m_iID = 1;
    visible->m_sKeyword = u"visible";
    auto* style = new MqPropInfoEnum;
    style->m_iID = 2;
    style->m_sKeyword = u"style";
    style->AddItem(KxString(u"Lines"), KxString(u"lines"), 0);
    style->AddItem(KxString(u"Shaded"), KxString(u"shaded"), 1);
    auto* scale = new MqPropInfoFloat;
    scale->m_iID = 3;
    scale->m_sKeyword = u"scale";
    scale->m_fMin = -1.0f;
    scale->m_fMax = 1000.0f;
    scale->m_bAutoAllowed = true;
    auto* label = new MqPropInfoString;
    label->m_iID = 4;
    label->m_sKeyword = u"label";
    auto* info = new MqPropInfoHtml;
    info->m_iID = 5;
    info->m_sKeyword = u"info";
    info->m_bReadOnly = true;
    auto* reset = new MqPropInfoVoid;
    reset->m_iID = 6;
    reset->m_sKeyword = u"reset";
    for (MqPropInfo* p : {static_cast<MqPropInfo*>(visible), static_cast<MqPropInfo*>(style),
                          static_cast<MqPropInfo*>(scale), static_cast<MqPropInfo*>(label),
                          static_cast<MqPropInfo*>(info), static_cast<MqPropInfo*>(reset)})
      AddPropInfo(p);
    return true;
  }
  void AddNamed(const KxString& name)
  {
    auto* object = new FocObject;
    object->SetID(GetFreeID());
    object->SetName(name);
    if (AddPropertiesObject(object) >= 0) object->CreateValues();
  }
};

// Path items read from the entry, written out and read again: the same items.
void FocLengthPlotSpec(const std::string& text)
{
  TiXmlDocument document;
  document.Parse(text.c_str());
  TiXmlElement* entry = document.RootElement();
  if (!entry) return;
  MqPOCurve curve(8);
  fuzz::Check(curve.LoadLengthPlotSpec(entry), "a curve entry always loads");
  const size_t count = curve.GetPathItems().size();
  if (count > 10000) return;
  TiXmlElement written("Curve");
  if (!curve.SaveLengthPlotSpec(&written)) return;
  MqPOCurve again(8);
  again.LoadLengthPlotSpec(&written);
  fuzz::Check(again.GetPathItems().size() == count, "the path items read back");
  for (size_t i = 0; i < count; i++) {
    const KxSelectItem& a = curve.GetPathItems()[i];
    const KxSelectItem& b = again.GetPathItems()[i];
    fuzz::Check(a.node.iID == b.node.iID && a.element.iIdx == b.element.iIdx &&
                    a.ubElementNode == b.ubElementNode,
                "each path item reads back");
  }
}

// The export's four texts, split at ';', reach the export as values.
void FocExport(const std::string& text)
{
  MqApplication* application = fuzz::Application();
  MqPOPlot* plot = fuzz::PlotWithCurves(application);
  if (!plot) return;
  std::string fields[4];
  size_t start = 0;
  for (int i = 0; i < 4 && start <= text.size(); i++) {
    const size_t end = i < 3 ? text.find(';', start) : std::string::npos;
    fields[i] = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    start = end == std::string::npos ? text.size() + 1 : end + 1;
  }
  const std::string path = fuzz::ScratchPath("objects_export.txt");
  plot->ExportData(fuzz::PathText(path), fuzz::Text(fields[0]), fuzz::Text(fields[1]),
                   fuzz::Text(fields[2]), fuzz::Text(fields[3]));
}

std::string FocAfter(const std::string& line, size_t word)
{
  return line.size() > word ? line.substr(word) : std::string();
}

KxStringArray FocNames(const std::string& text)
{
  KxStringArray names;
  size_t start = 0;
  while (start <= text.size() && names.GetCount() < 32) {
    size_t end = text.find(',', start);
    if (end == std::string::npos) end = text.size();
    KxString name = fuzz::Text(text.substr(start, end - start));
    name.Trim(false);
    if (!name.IsBlank()) names.Add(name);
    start = end + 1;
  }
  return names;
}

KxIntArray FocIDs(const std::string& text)
{
  KxIntArray ids;
  const char* p = text.c_str();
  while (*p && ids.GetCount() < 64) {
    char* end = nullptr;
    const long v = std::strtol(p, &end, 10);
    if (end == p) {
      p++;
      continue;
    }
    ids.Add(int(v < -1000 ? -1000 : v > 1000 ? 1000 : v));
    p = end;
  }
  return ids;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (!fuzz::Application() || size > 8192) return 0;
  MqViewCaseOCManager manager(nullptr);
  manager.CreateClasses();
  FocClass* probe = new FocClass;
  KxRefCountClass::AddRef(probe);
  if (!probe->Init(&manager, nullptr) || !manager.ReplaceClass(probe)) {
    KxRefCountClass::Release(probe);
    return 0;
  }
  KxRefCountClass::Release(probe);  // the manager holds it
  if (MqObjectClass* sets = manager.GetClass(16)) sets->AddCreatePropertiesObject(0, nullptr);
  fuzz::Input input(data, size);
  for (int lines = 0; !input.Empty() && lines < 128; lines++) {
    const std::string line = input.Line();
    const size_t blank = line.find(' ');
    const std::string word = line.substr(0, blank);
    const std::string rest = blank == std::string::npos ? std::string() : line.substr(blank + 1);
    if (word == "obj") {
      if (probe->GetNumPropertiesObjects() < 64) probe->AddNamed(fuzz::Text(rest));
    } else if (word == "select" || word == "xselect" || word == "addselect") {
      probe->SelectByNames(FocNames(rest), word == "addselect", word != "xselect");
    } else if (word == "unselect") {
      probe->UnselectByNames(FocNames(rest), true);
    } else if (word == "rename") {
      probe->RenameSelected(fuzz::Text(rest));
    } else if (word == "set") {
      const size_t split = rest.find(' ');
      const KxString keyword = fuzz::Text(rest.substr(0, split));
      std::string value = FocAfter(rest, split == std::string::npos ? rest.size() : split + 1);
      int flags = 0;
      const size_t bar = value.rfind("| all");
      if (bar != std::string::npos && bar + 5 == value.size()) {
        value.resize(bar);
        flags = MqObjectClass::kApplyToAll;
      }
      for (int i = 0; i < probe->GetNumPropInfos(); i++) {
        MqPropInfo* info = probe->GetPropInfo(i);
        if (info->m_sKeyword != keyword) continue;
        const KxString text = fuzz::Text(value);
        probe->ApplyTextCommand(info->m_iID, &text, flags);
      }
    } else if (word == "ids") {
      probe->SetSelectedIDs(FocIDs(rest));
    } else if (word == "sync") {
      probe->SyncWithObjectIDArray(FocIDs(rest));
    } else if (word == "lps") {
      FocLengthPlotSpec(rest);
    } else if (word == "export") {
      FocExport(rest);
    } else if (word == "xml") {
      TiXmlDocument document;
      document.Parse(rest.c_str());
      MqPropertiesObject* object = probe->GetPropertiesObject(0);
      if (object && document.RootElement()) object->Load(document.RootElement());
      if (object) {
        TiXmlElement element("part");
        object->Save(&element);
      }
    }
  }
  return 0;
}
