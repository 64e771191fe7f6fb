// Property values of every kind reading command text and workspace text. The first line
// of the input holds option bytes (limits, auto mode, items, allowed item types, result
// kind and sections), the rest is the text. For each kind:
// - a command value parses the text and is assigned to an object's value; a refused
//   parse or assignment leaves the object's value as it was;
// - a value reads the text as workspace text; what it then writes reads back to the
//   same text;
// - command text that parsed prints a text that parses to the same content;
// - the short item text read by an item value prints back to itself.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "FuzzApplication.h"
#include "FuzzSupport.h"
#include "KxDataMetaDataInfo.h"
#include "KxDatabaseMetaData.h"
#include "KxObject.h"
#include "MqDataManager.h"
#include "MqDatabase.h"
#include "MqGlobals.h"
#include "MqPropInfo.h"
#include "MqPropVal.h"

namespace {

const int kPvDatabaseID = 77;

struct PvOptions {
  uint8_t a = 0;
  uint8_t b = 0;
};

void PvAddResult(KxDataResultInfoINPArray& list, int id, const char16_t* name, int section)
{
  auto* result = new KxDataResultInfo;
  result->m_iID = id;
  result->m_sName = name;
  result->m_sOrigName = name;
  if (section >= 0) result->m_aiResultSectionIDs.Add(section);
  list.Add(result);
}

// A database with sectioned and plain results, present in the data manager for every
// input (other targets in the same process may clear the manager).
void PvEnsureDatabase()
{
  MqDataManager* manager = MqGetDataManager();
  if (!manager || manager->GetDatabase(kPvDatabaseID)) return;
  auto* database = new MqDatabase;
  database->SetID(kPvDatabaseID);
  KxDatabaseMetaData* meta = database->GetMetaData();
  const char16_t* sections[] = {u"Top", u"Bottom", u"Bottom fibre"};
  for (int i = 0; i < 3; i++) {
    auto* section = new KxDataResultSectionInfo;
    section->m_iID = i + 1;
    section->m_sName = sections[i];
    meta->m_apResultSectionInfo.Add(section);
  }
  PvAddResult(meta->m_apScalarInfo, 1, u"Stress", 1);
  meta->m_apScalarInfo.GetAt(0)->m_aiResultSectionIDs.Add(2);
  PvAddResult(meta->m_apScalarInfo, 2, u"Temperature", -1);
  PvAddResult(meta->m_apVectorInfo, 1, u"Velocity", 3);
  PvAddResult(meta->m_apDisplacementInfo, 4, u"Displacement", -1);
  manager->AddDatabase(database);
}

// The description of a kind, configured by the options.
KxRefPtr<MqPropInfo> PvInfo(int kind, const PvOptions& o)
{
  MqPropInfo* info = nullptr;
  switch (kind) {
    case MqPropInfo::kInt: {
      auto* i = new MqPropInfoInt;
      if (o.a & 1) {
        i->m_iMin = 1;
        i->m_iMax = 100;
      }
      i->m_bPositive = (o.a & 2) != 0;
      info = i;
      break;
    }
    case MqPropInfo::kFloat: {
      auto* f = new MqPropInfoFloat;
      f->m_bAutoAllowed = (o.a & 4) != 0;
      f->m_bPositive = (o.a & 8) != 0;
      if (o.a & 16) {
        f->m_fMin = -10.0f;
        f->m_fMax = 10.0f;
      }
      info = f;
      break;
    }
    case MqPropInfo::kString:
      info = new MqPropInfoString;
      break;
    case MqPropInfo::kVector:
      info = new MqPropInfoVector;
      break;
    case MqPropInfo::kBool:
      info = new MqPropInfoBool;
      break;
    case MqPropInfo::kEnum: {
      auto* e = new MqPropInfoEnum;
      e->AddItem(KxString(u"Line"), KxString(u"line"), 1);
      e->AddItem(KxString(u"Lines"), KxString(u"lines"), 2);
      e->AddItem(KxString(u"Relative"), KxString(u"relative"), 7);
      info = e;
      break;
    }
    case MqPropInfo::kDynamicEnum:
      info = new MqPropInfoDynamicEnum;
      break;
    case MqPropInfo::kColor:
      info = new MqPropInfoColor;
      break;
    case MqPropInfo::kFloatRange:
      info = new MqPropInfoFloatRange;
      break;
    case MqPropInfo::kPlane:
      info = new MqPropInfoPlane;
      break;
    case MqPropInfo::kItemSpec: {
      auto* s = new MqPropInfoItemSpec;
      s->m_bAllowCoordinate = (o.b & 1) != 0;
      s->m_bAllowElement = (o.b & 2) != 0;
      s->m_bAllowElementNode = (o.b & 4) != 0;
      info = s;
      break;
    }
    case MqPropInfo::kResultID: {
      auto* r = new MqPropInfoResultID;
      r->m_bAllowSection = (o.a & 32) != 0;
      r->m_iResultKind = (o.a >> 6) % 3;
      info = r;
      break;
    }
    case MqPropInfo::kVoid:
      info = new MqPropInfoVoid;
      break;
    case MqPropInfo::kHtml:
      info = new MqPropInfoHtml;
      break;
    default:
      break;
  }
  if (info) info->m_iID = 100 + kind;
  return KxRefPtr<MqPropInfo>(info);
}

// A value of the description as an object holds it: dynamic enums with their items,
// result values on the fuzz database.
std::unique_ptr<MqPropVal> PvValue(MqPropInfo* info, const PvOptions& o, bool forCommand)
{
  std::unique_ptr<MqPropVal> value(info->CreateValue(forCommand));
  if (!value || forCommand) return value;
  if (value->GetKind() == MqPropInfo::kDynamicEnum && (o.b & 8)) {
    KxStringArray names, labels;
    for (const char16_t* n : {u"Top", u"Topology", u"a:b \"q\""}) names.Add(KxString(n));
    for (const char16_t* n : {u"Upper", u"Shape", u"Lower"}) labels.Add(KxString(n));
    static_cast<MqPropValDynamicEnum*>(value.get())
        ->SetItems(KxIntArray(1, 2, 3), names, (o.b & 16) ? &labels : nullptr);
  } else if (value->GetKind() == MqPropInfo::kResultID) {
    value->SetResultID(KxIntCoord2D(-1, -1), kPvDatabaseID);
  }
  return value;
}

// Kinds whose command text, once parsed, prints a text that parses to the same.
bool PvCommandTextStable(int kind)
{
  return kind != MqPropInfo::kDynamicEnum && kind != MqPropInfo::kItemSpec &&
         kind != MqPropInfo::kResultID && kind != MqPropInfo::kVoid;
}

void PvRunKind(int kind, const PvOptions& o, const KxString& text)
{
  KxRefPtr<MqPropInfo> info = PvInfo(kind, o);
  if (!info) return;

  // Command value assigned to an object's value.
  auto object = PvValue(info.get(), o, false);
  auto command = PvValue(info.get(), o, true);
  int flags = 0;
  if (command->FromText(text, &flags)) {
    const KxString before = object->ToSaveText();
    int assignFlags = 0;
    if (!object->Assign(*command, &assignFlags))
      fuzz::Check(object->ToSaveText() == before, "a refused assignment changed the value");
    KxString message;
    MqPropVal::GetErrorText(assignFlags, message);
    object->ToText();
    if (PvCommandTextStable(kind)) {
      const KxString printed = command->ToText();
      auto again = PvValue(info.get(), o, true);
      fuzz::Check(again->FromText(printed, nullptr), "printed command text does not parse");
      fuzz::Check(again->ToText() == printed, "printed command text changes when read");
    }
  }

  // The object's own value given the text directly.
  auto direct = PvValue(info.get(), o, false);
  const KxString directBefore = direct->ToSaveText();
  if (!direct->FromText(text, &flags))
    fuzz::Check(direct->ToSaveText() == directBefore, "a refused parse changed the value");

  // Workspace text.
  auto stored = PvValue(info.get(), o, false);
  stored->FromSaveText(text);
  const KxString saved = stored->ToSaveText();
  auto reread = PvValue(info.get(), o, false);
  reread->FromSaveText(saved);
  fuzz::Check(reread->ToSaveText() == saved, "workspace text changes when read back");

  // The short item text of each item type.
  if (kind == MqPropInfo::kItemSpec) {
    for (int type : {1, 4, 5, 11}) {
      auto item = PvValue(info.get(), o, false);
      auto* spec = static_cast<MqPropValItemSpec*>(item.get());
      spec->SetItemType(type);
      if (!spec->SetDisplayText(text)) continue;
      const KxString shown = spec->GetDisplayText();
      fuzz::Check(spec->SetDisplayText(shown), "shown item text does not read");
      fuzz::Check(spec->GetDisplayText() == shown, "shown item text changes when read");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size > 4096 || !fuzz::Application()) return 0;
  PvEnsureDatabase();
  fuzz::Input in(data, size);
  const std::string options = in.Line();
  PvOptions o;
  o.a = options.size() > 0 ? static_cast<uint8_t>(options[0]) : 0;
  o.b = options.size() > 1 ? static_cast<uint8_t>(options[1]) : 0;
  const KxString text = fuzz::Text(in.Rest());
  for (int kind = MqPropInfo::kInt; kind <= MqPropInfo::kHtml; kind++) PvRunKind(kind, o, text);
  return 0;
}
