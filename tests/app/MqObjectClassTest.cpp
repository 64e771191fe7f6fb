// Object classes: the objects following the library, names, selection across the classes
// of a manager, the commands a class contributes and the way a value reaches the objects,
// with the lines the user sees and the log keeps; the workspace entry of an object.
#include <gtest/gtest.h>

#include <QFile>
#include <QTextCodec>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <tinyxml.h>
#include <vector>

#include "AppTestSupport.h"
#include "KxArray.h"
#include "KxCommandItem.h"
#include "KxCutPlaneManager.h"
#include "KxFrameSetPartAttributes.h"
#include "KxIsoSurfaceManager.h"
#include "KxSelection.h"
#include "KxTrace.h"
#include "MqCommandItem.h"
#include "MqCommandTable.h"
#include "MqGlobalOCManager.h"
#include "MqGlobals.h"
#include "MqObjectClass.h"
#include "MqPropVal.h"
#include "MqPropertiesObject.h"
#include "MqUILink.h"
#include "MqViewCase.h"
#include "MqViewCaseOCManager.h"

using apptest::Kx;
using apptest::Utf8;

namespace {

// Plain substring search, case-sensitive. An empty part is found in every text, so an expected
// message must not be left empty or its check says nothing.
bool ObjHas(const std::string& text, const std::string& part)
{
  return text.find(part) != std::string::npos;
}

// Property IDs and selection command IDs of the probe class.
enum : int {
  // These IDs are not positions. GetValue() and the tests' m_library go by index, where the
  // separator takes 0, so visible is 1, style 2, scale 3, info 4, reset 5 and point 6;
  // GetPropVal(), SetValueEnabled() and the commands go by ID.
  kVisible = 9001,
  kStyle = 9002,
  kScale = 9003,
  kInfo = 9004,
  kReset = 9005,
  kPoint = 9006,
  kSelectCmd = 990101,
  kAddSelectCmd = 990102,
  kUnselectCmd = 990103,
  kRenameCmd = 990104,
};

// An object whose "library" is a record of what was applied. Applying fails for an object
// named "Broken"; every apply asks for the workspace to be refreshed (0x20).
class ProbeObject : public MqPropertiesObject {
 public:
  explicit ProbeObject(int type) : MqPropertiesObject(type) {}
  // The index is the position among the class's values, while m_applied records property IDs, so
  // tests can compare against the enum. A failure returns before anything is recorded: the library
  // keeps its old text and the object asks for 0x40 instead of 0x20.
  bool ApplyValue(int index, int* errorFlags, int* updateFlags) override
  {
    if (GetName() == Kx("Broken")) {
      *errorFlags |= MqPropVal::kOutOfRange;
      *updateFlags |= 0x40;
      return false;
    }
    m_applied.push_back(GetValue(index)->GetID());
    m_library[index] = GetValue(index)->ToText();
    *updateFlags |= 0x20;
    return true;
  }
  // Returns false when the library holds nothing at this index, and the value then stays as it is.
  // Tests fill m_library by hand to make the library and the value differ before a read.
  bool ReadValue(int index, int* flags) override
  {
    MqPropVal* value = GetValue(index);
    if (!value || m_library.count(index) == 0) return false;
    const KxString before = value->ToText();
    value->FromText(m_library[index], nullptr);
    // Compares the texts before and after the read, so a library text written differently but
    // giving the same value still counts as unchanged. The flags pointer may be null.
    if (value->ToText() == before && flags) *flags |= MqPropVal::kUnchanged;
    return true;
  }
  // A rename asks for the same refresh as an apply, which is why 0x20 shows up in m_displayed
  // after a rename that changed a name.
  void OnRename(int* updateFlags) override { *updateFlags |= 0x20; }

  std::vector<int> m_applied;
  std::map<int, KxString> m_library;
};

// A class of its own over type 8 (it stands in the place of the parts of a case): a
// separator, a switch, a choice, a limited number, a read-only text, an action and a
// picked item.
class ProbeClass : public MqObjectClass {
 public:
  // Only the names and command IDs are set here; the property infos come from CreatePropInfos(),
  // so tests that use values call Init() before adding objects.
  ProbeClass() : MqObjectClass(8)
  {
    SetClassName("ProbeClass");
    m_sTrContext = u"ProbeClass";
    m_sObjectName = u"probe";
    m_iSelectCmdID = kSelectCmd;
    m_iAddSelectCmdID = kAddSelectCmd;
    m_iUnselectCmdID = kUnselectCmd;
    m_iRenameCmdID = kRenameCmd;
    // Subtypes are bits. Bits 1 and 2 get names and 4 is left without one, which the subtype test
    // uses to show that a nameless bit is still reported.
    m_aSubTypes.Add(1, Kx("Round"));
    m_aSubTypes.Add(2, Kx("Square"));
  }
  bool CreatePropInfos() override
  {
    AddPropGroup(0, Tr(u"Settings"));
    m_sCommandPrefix = u"probe";
    // The separator takes index 0 and has no value, so GetValue(0) is null for the objects of this
    // class and the first real property sits at index 1.
    m_apPropInfos.AddSeparator(0, -1);
    auto* visible = new MqPropInfoBool;
    visible->m_iID = kVisible;
    visible->m_sKeyword = u"visible";
    auto* style = new MqPropInfoEnum;
    style->m_iID = kStyle;
    style->m_sKeyword = u"style";
    // Each item has a label, a keyword and a number. The keyword is what is typed, logged and
    // saved; a typed beginning that fits one keyword is enough, so "sh" gives "shaded".
    style->AddItem(Kx("Lines"), Kx("lines"), 0);
    style->AddItem(Kx("Shaded"), Kx("shaded"), 1);
    style->AddItem(Kx("Hidden"), Kx("hidden"), 2);
    auto* scale = new MqPropInfoFloat;
    scale->m_iID = kScale;
    scale->m_sKeyword = u"scale";
    // The limits decide which numbers are refused: 11 lies outside 0 to 10 and never reaches an
    // object.
    scale->m_fMin = 0.0f;
    scale->m_fMax = 10.0f;
    auto* info = new MqPropInfoHtml;
    info->m_iID = kInfo;
    info->m_sKeyword = u"info";
    // A read-only property contributes no command, is left out of the saved entry and is passed
    // over when all values are applied.
    info->m_bReadOnly = true;
    auto* reset = new MqPropInfoVoid;
    reset->m_iID = kReset;
    reset->m_sKeyword = u"reset";
    auto* point = new MqPropInfoItemSpec;
    point->m_iID = kPoint;
    point->m_sKeyword = u"point";
    // The order of this list fixes the indices 1 to 6 and the order of the property commands.
    // Moving an entry breaks the tests that use literal indices such as GetValue(3) for scale.
    for (MqPropInfo* p :
         std::initializer_list<MqPropInfo*>{visible, style, scale, info, reset, point})
      AddPropInfo(p);
    return true;
  }
  // Records the flags of each call, then passes them to the base class so that the user-interface
  // link is still notified and its trace can be checked.
  bool UpdateDisplay(int updateFlags) override
  {
    m_displayed.push_back(updateFlags);
    return MqObjectClass::UpdateDisplay(updateFlags);
  }
  // Objects of the probe kind, named, with values made.
  ProbeObject* Add(int id, const char* name)
  {
    // The name and ID are set directly, with no check for duplicates, so several objects may share
    // a name. CreateValues() comes after the object has joined the class, because the values are
    // made from the class's property infos.
    auto* object = new ProbeObject(8);
    object->SetID(id);
    object->SetName(Kx(name));
    AddPropertiesObject(object);
    object->CreateValues();
    return object;
  }
  // The cast is unchecked. It holds for objects made by Add(), not for those the class makes
  // itself in SyncWithObjectIDArray() or AddCreatePropertiesObject(), which are no ProbeObject.
  ProbeObject* At(int index) { return static_cast<ProbeObject*>(GetPropertiesObject(index)); }
  std::vector<int> m_displayed;
};

// The command log: UTF-16LE text with a byte-order mark.
std::string ReadObjectLog(const std::string& path)
{
  QFile file(QString::fromStdString(path));
  // The marker keeps a log that could not be opened apart from an empty one. The file is read
  // without text mode, so line ends are compared as they were written; the decoder uses the
  // byte-order mark and drops it.
  if (!file.open(QIODevice::ReadOnly)) return "<missing>";
  return QTextCodec::codecForName("UTF-16")->toUnicode(file.readAll()).toStdString();
}

// The names come in the order of the objects in the class, not in the order they were selected,
// and expected lists must be written that way.
std::vector<std::string> Names(const MqObjectClass& c, bool selectedOnly)
{
  std::vector<std::string> names;
  for (int i = 0; i < c.GetNumPropertiesObjects(); i++)
    if (!selectedOnly || c.IsObjectSelected(i))
      names.push_back(Utf8(c.GetPropertiesObject(i)->GetName()));
  return names;
}

// A class made by the factory and held for the test.
struct HeldClass {
  // Takes one reference and gives it back at the end of the scope, also when an ASSERT leaves the
  // test early. A raw pointer kept beside it, such as probe, is good as long as the holder lives.
  explicit HeldClass(MqObjectClass* objectClass) : c(objectClass) { KxRefCountClass::AddRef(c); }
  ~HeldClass() { KxRefCountClass::Release(c); }
  MqObjectClass* operator->() const { return c; }
  MqObjectClass* c;
};

// Keeps order and duplicates, since the sync test depends on both.
KxIntArray Ids(std::initializer_list<int> values)
{
  KxIntArray ids;
  for (int v : values) ids.Add(v);
  return ids;
}

}  // namespace

TEST(MqObjectClassBase, TypeTableAndFactory)
{
  // Types are single bits, so 3, which is 1 | 2, names no class although 1 and 2 each do. Unknown
  // types give empty texts and no object rather than an error.
  for (int type : {0, 3, 16384, -1}) {
    EXPECT_EQ("", Utf8(MqGetObjectClassTypeName(type))) << type;
    EXPECT_EQ("", Utf8(MqGetObjectClassTypePrefix(type))) << type;
    EXPECT_EQ(nullptr, MqCreateObjectClass(type, nullptr, nullptr)) << type;
  }
  EXPECT_EQ("Iso-Volumes", Utf8(MqGetObjectClassTypeName(8192)));
  EXPECT_EQ("IsoVol:", Utf8(MqGetObjectClassTypePrefix(8192)));
  const struct {
    int type;
    const char* prefix;
    const char* object;
    int select, addSelect, unselect, rename;
    bool single;
  } rows[] = {
      {1, "scalar", "scalar", 100100, 100101, 100102, -1, false},
      {64, "isosurface", "iso", 100124, 100125, 100126, 100127, false},
      {256, "view", "view", 100028, -1, 100029, -1, true},
      {2048, "curve", "curve", 100024, -1, 100025, -1, false},
      {8192, "isovolume", "isovol", 100130, 100131, 100132, 100133, false},
  };
  for (const auto& r : rows) {
    HeldClass c(MqCreateObjectClass(r.type, nullptr, nullptr));
    ASSERT_TRUE(c.c) << r.type;
    EXPECT_EQ(r.prefix, Utf8(c->GetCommandPrefix()));
    EXPECT_EQ(r.object, Utf8(c->GetObjectName()));
    EXPECT_EQ(r.single, c->IsSingleSelection());
    bool select = false, add = false;
    EXPECT_TRUE(c->IsSelectionCommand(r.select, &select, &add));
    EXPECT_TRUE(select && !add);
    // In the table -1 says that the class has no such command. Asking for -1 must then be answered
    // with false, even though the class may hold the same -1 for its missing command.
    EXPECT_EQ(r.addSelect >= 0, c->IsSelectionCommand(r.addSelect, &select, &add));
    EXPECT_TRUE(c->IsSelectionCommand(r.unselect, &select, &add));
    // select may still be true from the calls before, so this also shows that the unselect call
    // writes its output.
    EXPECT_FALSE(select);
    EXPECT_EQ(r.rename >= 0, c->HasRenameCommand());
    EXPECT_EQ(r.rename >= 0, c->IsRenameCommand(r.rename));
    // The class is still empty here: index 0 and ID 0 are as much outside as -1, and the count of
    // property infos is one past the last. Each lookup answers null.
    EXPECT_EQ(nullptr, c->GetPropertiesObject(-1));
    EXPECT_EQ(nullptr, c->GetPropertiesObject(0));
    EXPECT_EQ(nullptr, c->GetPropertiesObjectByID(0));
    EXPECT_EQ(nullptr, c->GetPropInfo(c->GetNumPropInfos()));
  }
}

// The probe needs no Init() here, as translating uses none of the properties.
TEST(MqObjectClassBase, TranslationKeepsEveryCharacter)
{
  ProbeClass* probe = new ProbeClass;
  HeldClass held(probe);
  // No translator holds these: the text comes back unit for unit, beyond Latin-1 too.
  const KxString text = Kx("Gr\u00f6\u00dfe \u00a8 \u20ac \u6e29\u5ea6");
  EXPECT_EQ(Utf8(text), Utf8(probe->Tr(text)));
  EXPECT_EQ(Utf8(text), Utf8(probe->Tr(text, Kx("a comment \u20ac"))));
}

TEST(MqObjectClassBase, SyncFollowsTheIDsKeepingWhatStays)
{
  ProbeClass* probe = new ProbeClass;
  HeldClass held(probe);
  ASSERT_TRUE(probe->Init(nullptr, nullptr));
  probe->Add(3, "three");
  ProbeObject* five = probe->Add(5, "five");
  ProbeObject* seven = probe->Add(7, "seven");
  // The selection and the scale of 4.5 mark this object, so the checks after the sync can tell a
  // moved object from a new one with the same ID.
  seven->SetSelected(true);
  int flags = 0;
  ASSERT_TRUE(seven->GetValue(3)->SetFloat(4.5f, &flags));
  (void)five;
  // From 3, 5, 7 to 7, 3, 9: the list takes the order of the array, 7 and 3 keep their objects, 5
  // leaves and 9 is made. The pointer five is not used past this point; the check goes by ID.
  ASSERT_TRUE(probe->SyncWithObjectIDArray(Ids({7, 3, 9})));
  ASSERT_EQ(3, probe->GetNumPropertiesObjects());
  EXPECT_EQ(seven, probe->GetPropertiesObject(0));
  EXPECT_TRUE(seven->IsSelected());
  EXPECT_EQ(4.5f, seven->GetValue(3)->GetFloat());
  EXPECT_EQ("three", Utf8(probe->GetPropertiesObject(1)->GetName()));
  MqPropertiesObject* fresh = probe->GetPropertiesObject(2);
  EXPECT_EQ(9, fresh->GetID());
  EXPECT_EQ(probe, fresh->GetObjectClass());
  EXPECT_EQ(probe->GetNumPropInfos(), fresh->GetNumValues());  // made and read
  EXPECT_EQ(nullptr, fresh->GetValue(0));                      // the separator has none
  EXPECT_EQ(-1, probe->FindPropertiesObjectIndex(5));
  // The same ID twice: the second gets an object of its own.
  ASSERT_TRUE(probe->SyncWithObjectIDArray(Ids({3, 3})));
  ASSERT_EQ(2, probe->GetNumPropertiesObjects());
  EXPECT_NE(probe->GetPropertiesObject(0), probe->GetPropertiesObject(1));
  // The first entry with the ID keeps the existing object and its name; the new object goes to the
  // second.
  EXPECT_EQ("three", Utf8(probe->GetPropertiesObject(0)->GetName()));
  ASSERT_TRUE(probe->SyncWithObjectIDArray(KxIntArray()));
  EXPECT_EQ(0, probe->GetNumPropertiesObjects());
}

TEST(MqObjectClassBase, NamesIDsAndTheListOfObjects)
{
  HeldClass parts(MqCreateObjectClass(8, nullptr, nullptr));
  // With no objects in the class the wanted name is free and comes back unchanged.
  EXPECT_EQ("Cut", Utf8(parts->MakeUniqueName(Kx("Cut"))));
  for (const char* name : {"Cut", "Cut (2)", "cut (3)"})
    parts->AddCreatePropertiesObject(-1, nullptr)->SetName(Kx(name));
  // "Cut" and "Cut (2)" are taken, so the count goes on to 3. The existing "cut (3)" does not
  // block it, because names are compared here with case.
  EXPECT_EQ("Cut (3)", Utf8(parts->MakeUniqueName(Kx("Cut"))));
  // Passing -1 as the ID took the free ones in turn, 0, 1 and 2, so 3 is next.
  EXPECT_EQ(3, parts->GetFreeID());
  EXPECT_EQ(1, parts->FindPropertiesObjectIndexByName(Kx("Cut (2)"), 0));
  // The second argument is the index where the search starts. "Cut" stands at 0 and is missed from
  // 1 on; "Cut (2)" at 1 is no match, as the whole name has to agree.
  EXPECT_EQ(-1, parts->FindPropertiesObjectIndexByName(Kx("Cut"), 1));
  parts->RemovePropertiesObject(1);  // IDs 0, 2 are left
  // The free ID is the lowest gap, not one above the highest: with 0 and 2 in use it is 1.
  EXPECT_EQ(1, parts->GetFreeID());
  int index = -1;
  parts->AddCreatePropertiesObject(1, &index);  // IDs 0, 2, 1
  EXPECT_EQ(2, index);
  EXPECT_EQ(3, parts->GetFreeID());
  // Removal goes by index, and an index outside the list leaves the list as it is.
  parts->RemovePropertiesObject(7);
  parts->RemovePropertiesObject(-1);
  KxStringArray names;
  parts->GetNamesOfIDs(&names, Ids({1, 0, 42}));
  // ID 42 has no object and is skipped without an empty entry. The names do not follow the order
  // asked for either: 1 was given first, yet "Cut" of ID 0 comes first.
  ASSERT_EQ(2, names.GetCount());
  EXPECT_EQ("Cut", Utf8(names[0]));
  KxIntArray order;
  parts->GetPropertiesObject(2)->SetName(Kx("Axle"));
  ASSERT_TRUE(parts->GetDisplayOrder(&order));
  EXPECT_EQ(std::vector<int>({0, 1, 2}), std::vector<int>(order.GetData(), order.GetData() + 3));
  // Sorting changes the display order and not the list. The result holds indices: "Axle" at 2,
  // "Cut" at 0, "cut (3)" at 1.
  parts->SetSortByName(true);
  ASSERT_TRUE(parts->GetDisplayOrder(&order));
  EXPECT_EQ(std::vector<int>({2, 0, 1}), std::vector<int>(order.GetData(), order.GetData() + 3));
  // Growing from three to five fills the end with placeholder objects; shrinking to one afterwards
  // drops objects from the end, so "Cut" is left.
  ASSERT_TRUE(parts->SetNumPropertiesObjects(5, true));
  EXPECT_EQ(MqPropertiesObject::kPlaceholderID, parts->GetPropertiesObject(4)->GetID());
  ASSERT_TRUE(parts->SetNumPropertiesObjects(1, false));
  EXPECT_EQ(Names(*parts.c, false), std::vector<std::string>({"Cut"}));
}

TEST(MqObjectClassBase, SelectedValueAndSubTypes)
{
  ProbeClass* probe = new ProbeClass;
  HeldClass held(probe);
  ASSERT_TRUE(probe->Init(nullptr, nullptr));
  int bits = 0;
  KxStringArray names;
  EXPECT_FALSE(probe->GetSelectedSubTypes(&bits, &names));
  // With nothing selected the call returns false but still writes 1 over the 0 set above.
  EXPECT_EQ(1, bits);
  const float scales[] = {1.0f, 1.0f, 2.0f};
  for (int i = 0; i < 3; i++) {
    ProbeObject* o = probe->Add(i, "o");
    o->GetValue(3)->SetFloat(scales[i], nullptr);
    o->SetSelected(true);
    // Gives the subtypes 1, 2 and 4, one bit for each object, so the combined result shows which
    // objects were counted.
    o->SetClassSubType(i == 2 ? 4 : 1 << i);
  }
  // Both start as the opposite of what is expected, so the checks fail if the call leaves them
  // unwritten.
  bool allEqual = true, someDisabled = true;
  MqPropVal* value = probe->GetSelectedValue(3, &allEqual, &someDisabled);
  // The value returned is that of the first selected object, not a merged copy; allEqual is what
  // says whether it speaks for the others. The scales 1, 1 and 2 differ.
  EXPECT_EQ(probe->At(0)->GetValue(3), value);
  EXPECT_FALSE(allEqual);
  EXPECT_FALSE(someDisabled);
  probe->At(2)->SetSelected(false);
  // With the third object out of the selection the scales are 1 and 1 and count as equal. One
  // disabled value among the selected objects is enough for someDisabled.
  probe->At(1)->SetValueEnabled(kScale, false, false);
  probe->At(1)->SetValueEnabled(424242, false, true);  // no such value: nothing happens
  value = probe->GetSelectedValue(3, &allEqual, &someDisabled);
  EXPECT_TRUE(allEqual);
  EXPECT_TRUE(someDisabled);
  EXPECT_EQ(nullptr, probe->GetSelectedValue(0, &allEqual, &someDisabled));   // separator
  EXPECT_EQ(nullptr, probe->GetSelectedValue(99, &allEqual, &someDisabled));  // outside
  EXPECT_FALSE(allEqual);
  probe->At(2)->SetSelected(true);
  ASSERT_TRUE(probe->GetSelectedSubTypes(&bits, &names));
  // The bits make 7, but the names list is shorter: bits and names must not be paired by position.
  EXPECT_EQ(1 | 2 | 4, bits);
  ASSERT_EQ(2, names.GetCount());  // 4 has no name
  EXPECT_EQ("Round", Utf8(names[0]));
  EXPECT_EQ("Square", Utf8(names[1]));
}

TEST(MqObjectClassBase, SaveAndLoadTheWorkspaceEntry)
{
  ProbeClass* probe = new ProbeClass;
  HeldClass held(probe);
  ASSERT_TRUE(probe->Init(nullptr, nullptr));
  // Quotes, ampersand and angle brackets have to be escaped in an XML attribute; the name is
  // compared again after loading.
  ProbeObject* saved = probe->Add(12, "Wheel \"left\" & <rim>");
  saved->SetClassSubType(2);
  saved->GetValue(1)->SetBool(true, nullptr);
  saved->GetValue(2)->FromText(Kx("hidden"), nullptr);
  saved->GetValue(3)->SetFloat(2.5f, nullptr);
  // The value is set on purpose, so its absence from the entry comes from being read-only and not
  // from being empty.
  saved->GetValue(4)->SetString(Kx("<b>read only</b>"), nullptr);
  TiXmlElement element("part");
  ASSERT_TRUE(saved->Save(&element));
  TiXmlPrinter printer;
  element.Accept(&printer);
  const std::string xml = printer.CStr();
  EXPECT_TRUE(ObjHas(xml, "ClassType=\"8\" ClassSubType=\"2\"")) << xml;
  EXPECT_TRUE(ObjHas(xml, "<Property ID=\"9002\" Value=\"hidden\" />")) << xml;
  EXPECT_FALSE(ObjHas(xml, "9004")) << xml;  // read-only
  EXPECT_FALSE(ObjHas(xml, "9005")) << xml;  // action

  TiXmlDocument document;
  document.Parse(xml.c_str());
  ASSERT_TRUE(document.RootElement());
  ProbeObject* loaded = probe->Add(0, "fresh");
  // Load() takes over the ID without looking for one already in use: afterwards saved and loaded,
  // both in this class, have ID 12.
  ASSERT_TRUE(loaded->Load(document.RootElement()));
  EXPECT_EQ(12, loaded->GetID());
  EXPECT_EQ("Wheel \"left\" & <rim>", Utf8(loaded->GetName()));
  EXPECT_EQ(2, loaded->GetClassSubType());
  for (int i = 1; i <= 3; i++) EXPECT_TRUE(loaded->GetValue(i)->IsEqual(*saved->GetValue(i))) << i;
  EXPECT_TRUE(loaded->m_applied.empty());  // loading applies nothing

  // Another class type, a missing or blank name: refused, nothing changed.
  ProbeObject* other = probe->Add(1, "other");
  // The last two entries lack the ID and the subtype. ID, name, class type and subtype are all
  // checked before the first is taken over, so a refused entry leaves the object whole.
  for (const char* text : {"<part ID=\"4\" Name=\"x\" ClassType=\"16\" ClassSubType=\"1\" />",
                           "<part ID=\"4\" Name=\" \" ClassType=\"8\" ClassSubType=\"1\" />",
                           "<part Name=\"x\" ClassType=\"8\" ClassSubType=\"1\" />",
                           "<part ID=\"4\" Name=\"x\" ClassType=\"8\" />"}) {
    TiXmlDocument d;
    d.Parse(text);
    EXPECT_FALSE(other->Load(d.RootElement())) << text;
    EXPECT_EQ(1, other->GetID());
    EXPECT_EQ("other", Utf8(other->GetName()));
  }
  // A property of no value is skipped; one without ID ends the load.
  TiXmlDocument partial;
  // Properties are read in order and nothing is rolled back. 777 is skipped, 9003 sets the scale
  // to 7, the entry without ID stops the load, and 9001 after it is never reached. The result is
  // false although ID, name and scale have changed.
  partial.Parse(
      "<part ID=\"4\" Name=\"x\" ClassType=\"8\" ClassSubType=\"1\">"
      "<Property ID=\"777\" Value=\"1\"/><Property ID=\"9003\" Value=\"7 0 0 0\"/>"
      "<Property Value=\"on\"/><Property ID=\"9001\" Value=\"on\"/></part>");
  EXPECT_FALSE(other->Load(partial.RootElement()));
  EXPECT_EQ(4, other->GetID());
  EXPECT_EQ(7.0f, other->GetValue(3)->GetFloat());
  EXPECT_FALSE(other->GetValue(1)->GetBool());
}

TEST(MqObjectClassBase, ApplyAllAndRefreshWhileApplying)
{
  ProbeClass* probe = new ProbeClass;
  HeldClass held(probe);
  ASSERT_TRUE(probe->Init(nullptr, nullptr));
  ProbeObject* o = probe->Add(1, "o");
  o->ApplyAllValues();
  // Every value but the read-only one and the action, changed or not.
  EXPECT_EQ(std::vector<int>({kVisible, kStyle, kScale, kPoint}), o->m_applied);
  // The mark for applying everything must be gone afterwards, otherwise the object would go on
  // reporting that it is still at it.
  EXPECT_FALSE(o->IsApplyingAll());
  // SetSelected() returns whether the state changed, not the state itself.
  EXPECT_TRUE(o->SetSelected(true));
  EXPECT_FALSE(o->SetSelected(true));
}

TEST(MqObjectClassManagers, ClassesOrderAndLookups)
{
  MqViewCaseOCManager cases(nullptr);
  MqGlobalOCManager global;
  ASSERT_TRUE(cases.CreateClasses());
  ASSERT_TRUE(global.CreateClasses());
  std::vector<int> order;
  for (int i = 0; i < cases.GetNumClasses(); i++)
    order.push_back(cases.GetClassAt(i)->GetClassTypeID());
  // The order is fixed but not numeric: 8192 comes before 4096, and 128 is last. Code that walks
  // the classes by index gets them in this order.
  EXPECT_EQ(std::vector<int>({1, 2, 4, 8, 16, 32, 64, 8192, 4096, 128}), order);
  for (MqObjectClassManager* m : std::initializer_list<MqObjectClassManager*>{&cases, &global}) {
    // Curves have no class in either manager, because each plot brings its own.
    EXPECT_EQ(nullptr, m->GetClass(2048));
    EXPECT_EQ(nullptr, m->GetClass(3));
    EXPECT_EQ(nullptr, m->GetClassAt(-1));
    EXPECT_EQ(nullptr, m->GetClassAt(m->GetNumClasses()));
    EXPECT_EQ(nullptr, m->FindClassWithSelection());
  }
  EXPECT_EQ(3, global.GetNumClasses());
  MqObjectClass* sets = cases.GetClass(16);
  sets->AddCreatePropertiesObject(4, nullptr);
  // The result is the set of class types whose selection changed. An unknown ID gives 0 and leaves
  // the selection alone, so the class is still found below.
  EXPECT_EQ(16, sets->SelectObjectByID(4, true, false, false));
  EXPECT_EQ(0, sets->SelectObjectByID(77, true, false, false));
  EXPECT_EQ(sets, cases.FindClassWithSelection());
  // A class of one selected object takes the first of several names, and "all" is a name.
  MqObjectClass* views = global.GetClass(256);
  for (const char* name : {"View 1", "View 2", "all views"})
    views->AddCreatePropertiesObject(-1, nullptr)->SetName(Kx(name));
  KxStringArray names;
  names.Add(Kx("View 2"));
  names.Add(Kx("View 1"));
  EXPECT_EQ(256, views->SelectByNames(names, true, true));
  // Which one is first goes by the order of the objects: "View 1" wins although "View 2" leads the
  // names.
  EXPECT_EQ(std::vector<std::string>({"View 1"}), Names(*views, true));
  // "all" does not mean every object here. It is matched like any part of a name and finds "all
  // views".
  EXPECT_EQ(256, views->SelectByName(Kx("all"), false, true));
  EXPECT_EQ(std::vector<std::string>({"all views"}), Names(*views, true));
  // The same class held again replaces the one of its type.
  MqObjectClass* parts = MqCreateObjectClass(8, &cases, nullptr);
  ASSERT_TRUE(cases.ReplaceClass(parts));
  // The new class takes the place of the old one of type 8, so the count stays at ten.
  EXPECT_EQ(parts, cases.GetClass(8));
  EXPECT_EQ(10, cases.GetNumClasses());
}

namespace {
// A plot object with a curve class of its own, as each plot has.
class PlotWithCurves : public MqDummyPropertiesObject {
 public:
  PlotWithCurves() : MqDummyPropertiesObject(1024) {}
  ~PlotWithCurves() override { KxRefCountClass::Release(m_curves); }
  void MakeCurves(const char* name)
  {
    // The class gets no manager, only the plot as its owner, and finds the manager through the
    // plot's class. The plot must therefore be in a class before the manager is asked for. Call
    // this once for each plot, as it overwrites m_curves.
    m_curves = MqCreateObjectClass(2048, nullptr, this);
    KxRefCountClass::AddRef(m_curves);
    m_curves->AddCreatePropertiesObject(0, nullptr)->SetName(Kx(name));
  }
  // This is the way from a plot to its curves, which the manager needs to clear or find a
  // selection inside them.
  MqObjectClass* GetChildClass() override { return m_curves; }
  MqObjectClass* m_curves = nullptr;
};
}  // namespace

TEST(MqObjectClassManagers, SelectingACurveClearsTheOtherPlotsAndTheirCurves)
{
  MqGlobalOCManager global;
  ASSERT_TRUE(global.CreateClasses());
  MqObjectClass* plots = global.GetClass(1024);
  MqObjectClass* views = global.GetClass(256);
  views->AddCreatePropertiesObject(0, nullptr);
  PlotWithCurves* first = new PlotWithCurves;
  PlotWithCurves* second = new PlotWithCurves;
  for (PlotWithCurves* plot : {first, second}) {
    plot->SetID(plots->GetFreeID());
    plots->AddPropertiesObject(plot);
  }
  first->MakeCurves("stress");
  second->MakeCurves("strain");
  EXPECT_EQ(&global, first->m_curves->GetManager());  // through the plot's class
  EXPECT_EQ(nullptr, first->m_curves->GetViewCase());
  EXPECT_EQ(256, views->SelectObject(0, true, false, false));
  // Both bits are reported: 2048 for the curve now selected and 256 for the view that lost its
  // selection to it.
  EXPECT_EQ(2048 | 256, first->m_curves->SelectObject(0, true, false, false));
  EXPECT_EQ(first->m_curves, global.FindClassWithSelection());
  // A curve of the other plot: the first plot's curve goes, the plot class stays empty.
  EXPECT_EQ(2048, second->m_curves->SelectObject(0, true, false, false));
  EXPECT_FALSE(first->m_curves->IsObjectSelected(0));
  EXPECT_EQ(second->m_curves, global.FindClassWithSelection());
  // Selecting a plot clears every curve.
  EXPECT_EQ(2048 | 1024, plots->SelectObject(1, true, false, false));
  EXPECT_EQ(0, second->m_curves->GetNumSelected());
  EXPECT_EQ(plots, global.FindClassWithSelection());
}

// Every command the managers contribute, typed as its text, finds itself in the handler's
// table; curve commands come once although each plot has a curve class of its own.
class ObjectCommandTest : public apptest::AppTest {};

TEST_F(ObjectCommandTest, EveryContributedCommandResolvesToItself)
{
  MqGlobalOCManager global;
  MqViewCaseOCManager cases(nullptr);
  global.CreateClasses();
  cases.CreateClasses();
  KxCommandItemArray items;
  const int added = global.AddCommands(items, false) + cases.AddCommands(items, true);
  // The counts returned cover what each call added, not the length of the list, so their sum has
  // to match the size.
  ASSERT_EQ(items.GetSize(), added);
  std::vector<int> curveIDs;
  MqCommandTable* table = Handler()->GetTable();
  for (int i = 0; i < items.GetSize(); i++) {
    KxCommandItem* item = items.GetAt(i);
    auto* own = dynamic_cast<MqCommandItem*>(item);
    // The class type in the command is what leads from a typed line to the right object class, so
    // it must not be zero.
    ASSERT_TRUE(own && own->GetObjectClassType() != 0) << Utf8(item->GetToken());
    if (own->GetObjectClassType() == 2048) curveIDs.push_back(item->GetID());
    KxString parameters;
    // FindCommand() splits the typed text into command and parameters and makes the match the
    // current item, which is read before the next search. A wrong split, with a shorter or longer
    // token, shows in the parameters.
    ASSERT_GE(table->FindCommand(item->GetToken() + u" something", &parameters), 0)
        << Utf8(item->GetToken());
    EXPECT_EQ(item->GetID(), table->GetCurrentItem()->GetID()) << Utf8(item->GetToken());
    EXPECT_EQ("something", Utf8(parameters)) << Utf8(item->GetToken());
  }
  // These are in the order in which they are contributed, which is not numeric; the select and
  // unselect commands come after the properties.
  EXPECT_EQ(std::vector<int>({352, 350, 353, 355, 367, 368, 369, 366, 374, 372, 373,    358,   375,
                              376, 377, 357, 361, 362, 364, 363, 365, 370, 371, 100024, 100025}),
            curveIDs);
  // Without keep the list starts afresh.
  EXPECT_EQ(added, global.AddCommands(items, false) + cases.AddCommands(items, true));
  EXPECT_EQ(added, items.GetSize());
}

// The probe class stands in the place of the parts of the active case; its commands are
// added to the handler's table once.
class ProbeCommandTest : public apptest::AppTest {
 public:
  static void SetUpTestSuite()
  {
    apptest::AppTest::SetUpTestSuite();
    // This class only serves to produce the command items and goes at the end of the function. The
    // commands carry type 8, and a typed line reaches whichever class of that type the active case
    // holds, here the m_probe of each test.
    ProbeClass* commands = new ProbeClass;
    HeldClass held(commands);
    ASSERT_TRUE(commands->Init(nullptr, nullptr));
    KxCommandItemArray items;
    commands->AddCommands(items, false);
    ASSERT_TRUE(Handler()->GetTable()->AddCommandItems(items));
    // The table is initialised again after the items were added, so that the new commands can be
    // found.
    ASSERT_TRUE(Handler()->GetTable()->Init());
  }
  // The handler's table as the program builds it again, for the suites after this one.
  static void TearDownTestSuite()
  {
    apptest::AppTest::TearDownTestSuite();
    ASSERT_TRUE(Handler()->Init());
  }

 protected:
  void SetUp() override
  {
    // There must be a project with an active case before its manager can be asked for. A code of
    // 256 means the command was done.
    ASSERT_EQ(256, Run("project new"));
    m_probe = new ProbeClass;
    MqViewCaseOCManager* manager = MqGetActiveViewCase()->GetOCManager();
    // The class is initialised with the manager before it replaces the parts class, so its
    // properties exist when commands arrive.
    ASSERT_TRUE(m_probe->Init(manager, nullptr));
    ASSERT_TRUE(manager->ReplaceClass(m_probe));
    // The old name is kept for TearDown(). The trace is switched on after the new name is set, so
    // its lines go to the scratch folder.
    m_traceName = KxAPIGetTraceFileName();
    KxAPISetTraceFileName(Kx(m_folder.File("trace.txt")));
    MqGetUILink()->SetTrace(true);
  }
  void TearDown() override
  {
    // Tracing stops before the name is put back, so nothing of this test lands in the other file.
    // The log is closed here too, in case a test ended before its "nolog", as the scratch folder
    // goes away after this.
    MqGetUILink()->SetTrace(false);
    KxAPISetTraceFileName(m_traceName);
    Handler()->CloseLogFile();
    App()->CloseProject();
  }
  // What the user-interface link was asked to do.
  std::string Notifications() const
  {
    // Returns all notifications since SetUp(), not those of the last step, so a check that a line
    // is missing covers the whole test so far. Without a trace file the text is empty.
    std::ifstream in(m_folder.File("trace.txt"));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // A plain pointer without a reference of its own, to be used while the test's project is open.
  ProbeClass* m_probe = nullptr;
  apptest::ScratchFolder m_folder;
  KxString m_traceName;
};

TEST_F(ProbeCommandTest, CommandsOfTheClassInTheirOrder)
{
  KxCommandItemArray items;
  // Five property commands and four for selection and renaming. The separator and the read-only
  // text contribute none.
  EXPECT_EQ(9, m_probe->AddCommands(items, false));
  std::vector<std::string> tokens;
  for (int i = 0; i < items.GetSize(); i++) tokens.push_back(Utf8(items.GetAt(i)->GetToken()));
  EXPECT_EQ(std::vector<std::string>({"probe visible", "probe style", "probe scale", "probe reset",
                                      "probe point", "probe select", "probe unselect",
                                      "probe addselect", "probe rename"}),
            tokens);
  auto* rename = static_cast<MqCommandItem*>(items.GetAt(8));
  EXPECT_EQ("<name>", Utf8(rename->GetParameterText()));
  EXPECT_EQ("Rename object", Utf8(rename->GetDescription()));
  EXPECT_EQ(1, rename->GetMinParameters());
  EXPECT_EQ(8, rename->GetObjectClassType());
  EXPECT_EQ(9, m_probe->AddCommands(items, true));
  EXPECT_EQ(18, items.GetSize());  // kept
}

TEST_F(ProbeCommandTest, SelectionByNamesThroughTheHandler)
{
  for (const char* name : {"Wheel", "Wheel left", "Axle", "Part 1", "Part 10"})
    m_probe->Add(m_probe->GetFreeID(), name);
  // The steps build on each other: each starts from the selection the one before left. A full name
  // wins regardless of case, so "wheel" selects "Wheel" alone, while "eel" falls back to parts of
  // names and finds two. "##3" counts positions from 1. Codes 16 and 17 leave the selection as it
  // was.
  const struct {
    const char* line;
    int code;
    const char* message;
    std::vector<std::string> selected;
  } steps[] = {
      {"probe select all",
       256,
       "All probes selected",
       {"Wheel", "Wheel left", "Axle", "Part 1", "Part 10"}},
      {"probe select wheel", 256, "Selected probe \"Wheel\"", {"Wheel"}},
      {"probe select eel", 256, "\"eel\" has multiple (2) matches", {"Wheel", "Wheel left"}},
      {"probe select ##3", 256, "Selected probe \"Axle\"", {"Axle"}},
      {"probe select ##0", 17, "No match found for name \"##0\"", {"Axle"}},
      {"probe select ##6", 17, "No match found for name \"##6\"", {"Axle"}},
      {"probe select ##x", 17, "No match found for name \"##x\"", {"Axle"}},
      {"probe select Nothing", 17, "No match found for name \"Nothing\"", {"Axle"}},
      {"probe select Axle, Nothing", 257, "No match found for name(s):\n  \"Nothing\"", {"Axle"}},
      {"probe select part 1", 256, "Selected probe \"Part 1\"", {"Part 1"}},
      {"probe addselect \"Axle\", \"wheel\"",
       256,
       "Added 2 probes to selection",
       {"Wheel", "Axle", "Part 1"}},
      {"probe unselect whe", 256, "Unselected 2 probes", {"Axle", "Part 1"}},
      {"probe unselect Nothing, Other", 17, "No probes unselected", {"Axle", "Part 1"}},
      {"probe unselect all", 256, "All probes unselected", {}},
      {"probe select", 16, "probe select - Not enough parameters", {}},
      {"probe select %s%n", 17, "No match found for name \"%s%n\"", {}},
  };
  for (const auto& s : steps) {
    std::string out, err;
    EXPECT_EQ(s.code, Run(s.line, &out, &err)) << s.line << "\n" << out << err;
    // Refusals may go to the error stream and results to the normal one, so both are searched
    // together. On messages that count, "unselect whe" reports 2 because "Wheel left" matches too,
    // although it was not selected.
    EXPECT_TRUE(ObjHas(out + err, s.message)) << s.line << "\n" << out << err;
    EXPECT_EQ(s.selected, Names(*m_probe, true)) << s.line;
  }
}

TEST_F(ProbeCommandTest, SelectionIsExclusiveAcrossTheClassesOfTheCase)
{
  m_probe->Add(0, "Hub");
  MqObjectClass* planes = MqGetActiveViewCase()->GetOCManager()->GetClass(32);
  KxCutPlaneManager* library = MqGetActiveViewCase()->GetCutPlaneManager();
  for (int id : {0, 1}) {
    // The library and the class must use the same IDs, as the plane object finds its library plane
    // by ID.
    ASSERT_EQ(id, library->Add(id));
    planes->AddCreatePropertiesObject(id, nullptr)->SetName(Kx(id ? "second" : "first"));
  }
  EXPECT_EQ(32, planes->SelectObject(1, true, false, false));
  // Selecting a plane has an effect in the library: its outline mesh is switched on, and the other
  // plane stays as it was.
  EXPECT_TRUE(library->GetCutPlaneAttributes(1)->Display().outlineMesh);
  EXPECT_FALSE(library->GetCutPlaneAttributes(1)->Display().outlineMeshPartColor);
  EXPECT_FALSE(library->GetCutPlaneAttributes(0)->Display().outlineMesh);
  // Selecting in one class clears the others of the case. 8 stands for the probe gained, 32 for
  // the plane lost, whose outline mesh must go off as well.
  EXPECT_EQ(8 | 32, m_probe->SelectObject(0, true, false, false));
  EXPECT_EQ(0, planes->GetNumSelected());
  EXPECT_FALSE(library->GetCutPlaneAttributes(1)->Display().outlineMesh);
  // The object is selected already, so no class changed and the result is 0.
  EXPECT_EQ(0, m_probe->SelectObject(0, true, false, false));
  EXPECT_EQ(8, m_probe->SelectObject(0, false, false, false));
}

TEST_F(ProbeCommandTest, SelectionAndRenameAreLoggedAsTypedLines)
{
  m_probe->Add(3, "Hub");
  m_probe->Add(4, "Rim");
  m_probe->Add(5, "Spoke");
  const std::string log = m_folder.File("session.jxc");
  ASSERT_EQ(256, Run("log " + log));
  // The new selection is compared with the old one and logged as the shortest fitting line. An
  // unchanged selection gives 257 and no line, {4} to {4, 5} becomes an addselect of "Spoke", and
  // an empty list becomes "unselect all".
  EXPECT_EQ(256, m_probe->SetSelectedIDs(Ids({3, 5})));  // as a browser would
  EXPECT_EQ(257, m_probe->SetSelectedIDs(Ids({3, 5})));
  EXPECT_EQ(256, m_probe->SetSelectedIDs(Ids({4})));
  EXPECT_EQ(257, m_probe->SetSelectedIDs(Ids({4})));
  EXPECT_EQ(256, m_probe->SetSelectedIDs(Ids({4, 5})));
  EXPECT_EQ(256, m_probe->SetSelectedIDs(KxIntArray()));
  EXPECT_EQ(257, m_probe->SetSelectedIDs(KxIntArray()));
  EXPECT_EQ(257, m_probe->SelectCommand(42, false));  // no object has the ID
  // No item at all stands for every object, which is logged as "select all".
  EXPECT_EQ(256, m_probe->SelectCommand(nullptr, false));
  std::string out;
  EXPECT_EQ(256, Run("probe rename Hub", &out));
  // All three are selected. The first is called "Hub" already and keeps its name, the others get
  // numbers, so two were renamed.
  EXPECT_TRUE(ObjHas(out, "Renamed 2 probes")) << out;
  EXPECT_EQ(std::vector<std::string>({"Hub", "Hub (2)", "Hub (3)"}), Names(*m_probe, false));
  EXPECT_EQ(256, Run("probe select Hub"));
  std::string err;
  // The only selected object has the name already. Nothing is renamed, yet the command counts as
  // done and is logged.
  EXPECT_EQ(256, Run("probe rename Hub", &out, &err));
  EXPECT_TRUE(ObjHas(err, "No probes were renamed")) << err;
  EXPECT_EQ(256, Run("probe rename %s%n", &out));
  EXPECT_TRUE(ObjHas(out, "Renamed probe to \"%s%n\"")) << out;
  EXPECT_EQ("%s%n", Utf8(m_probe->GetPropertiesObject(0)->GetName()));
  // One entry for each rename: the first and third changed a name, the second did not and passes
  // 0. Selecting does not go through UpdateDisplay().
  EXPECT_EQ(std::vector<int>({0x20, 0, 0x20}), m_probe->m_displayed);
  ASSERT_EQ(256, Run("nolog"));
  // The "log" and "nolog" lines are not part of the log, nor are the calls that returned 257.
  EXPECT_EQ(
      "probe select \"Hub\", \"Spoke\"\n"
      "probe select \"Rim\"\n"
      "probe addselect \"Spoke\"\n"
      "probe unselect all\n"
      "probe select all\n"
      "probe rename Hub\n"
      "probe select \"Hub\"\n"
      "probe rename Hub\n"
      "probe rename %s%n\n",
      ReadObjectLog(log));
}

TEST_F(ProbeCommandTest, ValuesReachTheSelectedObjects)
{
  ProbeObject* a = m_probe->Add(1, "A");
  ProbeObject* b = m_probe->Add(2, "B");
  ProbeObject* c = m_probe->Add(3, "C");
  // These are indices, not IDs: A and B are selected, C is not.
  m_probe->SelectObjects({0, 1}, true, false, false);
  const std::string log = m_folder.File("values.jxc");
  ASSERT_EQ(256, Run("log " + log));
  // A value equal to the present one gives 257 and is not applied again, but the line is logged.
  // With "| all" the command goes to every object of the class, and only C still has to change.
  // Code 16 means refused: nothing applied, nothing logged.
  const struct {
    const char* line;
    int code;
    const char* message;
  } steps[] = {
      {"probe style sh", 256, "probe style - Set to shaded for the selected object(s)"},
      {"probe style shaded", 257, "probe style - Set to shaded for the selected object(s)"},
      {"probe style shaded | all", 256, "probe style - Set to shaded for the selected object(s)"},
      {"probe scale 11", 16, "probe scale - Parameter value is out of range: 11"},
      {"probe scale much", 16, "probe scale - Illegal parameter value: much"},
      {"probe visible %s%n", 16, "probe visible - Illegal parameter value: %s%n"},
      {"probe scale 2.5", 256, "probe scale - Set to 2.5 for the selected object(s)"},
      {"probe reset", 256, "probe reset - Set to"},
  };
  for (const auto& s : steps) {
    std::string out, err;
    EXPECT_EQ(s.code, Run(s.line, &out, &err)) << s.line << "\n" << out << err;
    EXPECT_TRUE(ObjHas(out + err, s.message)) << s.line << "\n" << out << err;
  }
  // Style appears once although three style commands ran, since the second and third found it set.
  // The action has no value to compare and is applied.
  EXPECT_EQ(std::vector<int>({kStyle, kScale, kReset}), a->m_applied);
  EXPECT_EQ(std::vector<int>({kStyle, kScale, kReset}), b->m_applied);
  EXPECT_EQ(std::vector<int>({kStyle}), c->m_applied);  // only through "| all"
  EXPECT_EQ(2.5f, a->GetValue(3)->GetFloat());
  EXPECT_EQ(0.0f, c->GetValue(3)->GetFloat());
  // The typed forms are the same road.
  EXPECT_EQ(256, m_probe->ApplyBoolCommand(kVisible, true, 0));
  EXPECT_EQ(257, m_probe->ApplyBoolCommand(kVisible, true, 0));
  // 7 is none of the choices 0 to 2, so the number is refused just as a wrong word would be.
  EXPECT_EQ(16, m_probe->ApplyIntCommand(kStyle, 7, 0));
  EXPECT_EQ(256, m_probe->ApplyFloatCommand(kScale, 3.0f, 0));
  EXPECT_EQ(16, m_probe->ApplyFloatCommand(424242, 3.0f, 0));
  ASSERT_EQ(256, Run("nolog"));
  // Values are logged in full, so the typed "sh" appears as "shaded". The action keeps the blank
  // after its name, with no value behind it.
  EXPECT_EQ(
      "probe style shaded\nprobe style shaded\nprobe style shaded | all\n"
      "probe scale 2.5\nprobe reset \nprobe visible on\nprobe visible on\nprobe scale 3\n",
      ReadObjectLog(log));
}

TEST_F(ProbeCommandTest, AFailingObjectStopsTheCommandAfterTheViewCaughtUp)
{
  ProbeObject* a = m_probe->Add(1, "A");
  ProbeObject* broken = m_probe->Add(2, "Broken");
  // Index 2 is the style. Without this entry ReadValue() would have nothing to return and the
  // value could not go back after the failure.
  broken->m_library[2] = Kx("lines");
  ProbeObject* c = m_probe->Add(3, "C");
  std::string out, err;
  // The objects are taken in order: A is applied, "Broken" fails and C is never reached. What A
  // received is not undone.
  EXPECT_EQ(16, Run("probe style hidden | all", &out, &err));
  EXPECT_TRUE(ObjHas(err,
                     "probe style - Error applying the command for object \"Broken\"\n"
                     "Parameter value is out of range"))
      << err;
  EXPECT_EQ(std::vector<int>({kStyle}), a->m_applied);
  EXPECT_TRUE(c->m_applied.empty());
  // The first object's change and the failing one's request both reached the display.
  ASSERT_EQ(1u, m_probe->m_displayed.size());
  // The requests are collected and passed on in one call: 0x20 from A for the workspace and 0x40
  // from the failing object for the property pane.
  EXPECT_EQ(0x20 | 0x40, m_probe->m_displayed[0]);
  EXPECT_TRUE(ObjHas(Notifications(), "MqUILink::UpdateProjectWorkspace()"));
  EXPECT_TRUE(ObjHas(Notifications(), "MqUILink::ShowUpdatePropWidgetPane()"));
  EXPECT_FALSE(ObjHas(out, "Set to")) << out;
  // The failing object's value went back to what its library holds (nothing applied).
  EXPECT_EQ("lines", Utf8(broken->GetValue(2)->ToText()));
  // Failing alone: what the failing object asked for is still shown.
  m_probe->SelectObject(1, true, false, false);
  EXPECT_EQ(16, Run("probe style shaded", &out, &err));
  EXPECT_EQ(std::vector<int>({0x60, 0x40}), m_probe->m_displayed);
}

TEST_F(ProbeCommandTest, DisplayUpdatesOutsideACaseTouchNoFrameSet)
{
  HeldClass views(MqCreateObjectClass(256, nullptr, nullptr));
  // The class has neither manager nor case. The bits 1, 2 and 8 find nothing to act on and are
  // passed over, while 0x60 still reaches the workspace and the pane.
  EXPECT_TRUE(views->UpdateDisplay(0x60 | 1 | 2 | 8));
  const std::string notes = Notifications();
  EXPECT_TRUE(ObjHas(notes, "MqUILink::UpdateProjectWorkspace()")) << notes;
  EXPECT_TRUE(ObjHas(notes, "MqUILink::ShowUpdatePropWidgetPane()")) << notes;
  EXPECT_FALSE(ObjHas(notes, "ResultVariableChanged")) << notes;
  // Narrow and wide formats alike; text goes in as an argument.
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  views->Info("%d %s", 3, u"%s%n");
  // Error() returns false, so a caller can report and fail in one statement. The "%n" handed in as
  // an argument must come out as text and not be read as a format.
  EXPECT_FALSE(views->Error(u"%s %d", u"%n", 4));
  const std::string out = ::testing::internal::GetCapturedStdout();
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(ObjHas(out, "3 %s%n")) << out;
  EXPECT_TRUE(ObjHas(err, "%n 4")) << err;
}

TEST_F(ProbeCommandTest, APickBecomesTheValueOfTheSelectedObjects)
{
  ProbeObject* a = m_probe->Add(1, "A");
  ProbeObject* b = m_probe->Add(2, "B");
  m_probe->SelectObject(0, true, false, false);
  KxPickResult pick;
  // An empty pick is refused before any value is touched, as is a pick for a property that does
  // not hold an item.
  EXPECT_FALSE(m_probe->ApplyPickToProperty(kPoint, 1, &pick, nullptr));  // nothing picked
  KxPickItem item;
  item.ubPartType = 1;  // no part geometry: the point counts
  item.intersectPoint = KxVector(1, 2, 3);
  ASSERT_TRUE(pick.Add(item));
  EXPECT_FALSE(m_probe->ApplyPickToProperty(kScale, 1, &pick, nullptr));  // no item property
  ASSERT_TRUE(m_probe->ApplyPickToProperty(kPoint, 1, &pick, nullptr));
  // The cast relies on kPoint having been made from an MqPropInfoItemSpec.
  auto* value = static_cast<MqPropValItemSpec*>(a->GetPropVal(kPoint));
  EXPECT_EQ(11, value->GetItemType());
  EXPECT_EQ(KxVector(1, 2, 3), value->GetCoordinate());
  EXPECT_EQ(std::vector<int>({kPoint}), a->m_applied);
  // B is not selected, so the pick passes it by.
  EXPECT_TRUE(b->m_applied.empty());
}

TEST_F(ProbeCommandTest, AClassPropertyIsReadBackEverywhere)
{
  ProbeObject* a = m_probe->Add(1, "A");
  ProbeObject* b = m_probe->Add(2, "B");
  // Filled directly, so the library differs from the values until something reads it. The key 3 is
  // the index of scale.
  a->m_library[3] = Kx("4");
  b->m_library[3] = Kx("5");
  // The class is found by its type in the active case. Neither object is selected, and both are
  // read again through ReadValue().
  MqGetUILink()->RefreshObjectProperty(8, kScale);
  EXPECT_EQ(4.0f, a->GetPropVal(kScale)->GetFloat());
  EXPECT_EQ(5.0f, b->GetPropVal(kScale)->GetFloat());
  EXPECT_FALSE(MqGetUILink()->IsPropertyPaneClass(m_probe));  // no property panel here
  // These two calls have nothing to refresh and must simply return; there is no result to check.
  MqGetUILink()->RefreshObjectProperty(256, kScale);          // a class without that property
  MqGetUILink()->RefreshObjectProperty(2048, kScale);         // curves: none in a manager
}
