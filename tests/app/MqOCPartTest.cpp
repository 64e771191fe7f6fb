// The parts and sets of a case as objects: their descriptions, the objects following the
// model, values reaching the part attributes and set display by their change rules,
// materials, texture images with a chooser that the test answers, the workspace road back
// to the library, and objects that lost their case.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <tinyxml.h>

#include "AppKxFFixture.h"
#include "AppRunSupport.h"
#include "AppTestSupport.h"
#include "KxAPIPropertyIDs.h"
#include "KxAnnotationManager.h"
#include "KxCommandItem.h"
#include "KxCutPlaneManager.h"
#include "KxDataImageManager.h"
#include "KxDataMetaDataInfo.h"
#include "KxDataSet.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxFrame.h"
#include "KxFrameGenerator.h"
#include "KxFrameSetPartAttributes.h"
#include "KxFrameSetSetAttributes.h"
#include "KxPart.h"
#include "KxParticleTraceManager.h"
#include "KxQRGBImage.h"
#include "MqDataManager.h"
#include "MqGlobals.h"
#include "MqOCPart.h"
#include "MqPOPart.h"
#include "MqPOSet.h"
#include "MqPropInfo.h"
#include "MqPropVal.h"
#include "MqViewCase.h"
#include "MqViewCaseOCManager.h"

using apptest::Kx;
using apptest::Utf8;

namespace {

// What the texture chooser answers next, and how often it was asked.
std::string g_partTestChoice;
int g_partTestAsked = 0;

KxString PartTestChooser(const KxString& filter)
{
  g_partTestAsked++;
  EXPECT_NE(std::string::npos, Utf8(filter).find("All image files (")) << Utf8(filter);
  EXPECT_NE(std::string::npos, Utf8(filter).find("*.png")) << Utf8(filter);
  return Kx(g_partTestChoice);
}

class PartSetTest : public apptest::AppTest {
 protected:
  void SetUp() override
  {
    // Showing the database makes its scratch folder current; it goes after the test.
    m_cwd = std::filesystem::current_path();
    ASSERT_TRUE(apptest::WriteText(m_folder.File("plate.kxf"), apptest::TwoPartKxF()));
    ASSERT_EQ(256, Run("project new"));
    ASSERT_EQ(256, Run("database add " + m_folder.File("plate.kxf")));
    ASSERT_EQ(256, Run("case database plate.kxf"));
    m_case = MqGetActiveViewCase();
    ASSERT_TRUE(m_case);
    m_parts = m_case->GetOCManager()->GetClass(8);
    m_sets = m_case->GetOCManager()->GetClass(16);
    ASSERT_TRUE(m_parts && m_sets);
    ASSERT_EQ(2, m_parts->GetNumPropertiesObjects());
    m_part = dynamic_cast<MqPOPart*>(m_parts->GetPropertiesObject(0));
    ASSERT_TRUE(m_part);
    m_previousChooser = MqPOPart::SetTextureFileChooser(PartTestChooser);
    g_partTestAsked = 0;
  }
  void TearDown() override
  {
    MqPOPart::SetTextureFileChooser(m_previousChooser);
    App()->CloseProject();
    std::filesystem::current_path(m_cwd);
  }
  std::filesystem::path m_cwd;
  KxFrameSetPartAttributes* Record() const { return m_part->GetPartAttributes(); }
  // The value of the property set from text and applied to the part alone.
  bool Apply(MqPropertiesObject* object, int id, const std::string& text, int* errors, int* updates)
  {
    const int index = object->GetValueIndex(id);
    int flags = 0;
    if (index < 0 || !object->GetValue(index)->FromText(Kx(text), &flags)) return false;
    return object->ApplyValue(index, errors, updates);
  }
  std::string Text(MqPropertiesObject* object, int id) const
  {
    MqPropVal* value = object->GetPropVal(id);
    return value ? Utf8(value->ToText()) : "<none>";
  }
  // A PNG of the given size and colour in the scratch folder.
  std::string WritePng(const std::string& name, QColor color)
  {
    QImage image(4, 2, QImage::Format_RGB32);
    image.fill(color);
    const std::string path = m_folder.File(name);
    EXPECT_TRUE(image.save(QString::fromStdString(path), "PNG"));
    return path;
  }
  KxDataImageManager* Images() const { return MqGetDataManager()->GetDataImageManager(); }

  apptest::ScratchFolder m_folder;
  MqViewCase* m_case = nullptr;
  MqObjectClass* m_parts = nullptr;
  MqObjectClass* m_sets = nullptr;
  MqPOPart* m_part = nullptr;
  MqPOPart::TextureFileChooser m_previousChooser = nullptr;
};

}  // namespace

TEST_F(PartSetTest, ClassesDescribeTheirPropertiesAndCommands)
{
  int separators = 0, descriptions = 0;
  KxStringArray keywords;
  for (int i = 0; i < m_parts->GetNumPropInfos(); i++) {
    const MqPropInfo* info = m_parts->GetPropInfo(i);
    if (info->GetKind() == MqPropInfo::kSeparator) {
      separators++;
      continue;
    }
    descriptions++;
    if (info->m_sKeyword.IsBlank()) continue;
    EXPECT_LT(keywords.Find(info->m_sKeyword), 0) << Utf8(info->m_sKeyword);
    keywords.Add(info->m_sKeyword);
  }
  EXPECT_EQ(46, descriptions);
  EXPECT_EQ(9, separators);
  // Every description but the information page has a keyword and a help text.
  for (int i = 0; i < m_parts->GetNumPropInfos(); i++) {
    const MqPropInfo* info = m_parts->GetPropInfo(i);
    if (info->GetKind() == MqPropInfo::kSeparator || info->GetID() == 87) continue;
    EXPECT_FALSE(info->m_sHelpText.IsBlank()) << info->GetID();
  }
  EXPECT_EQ(45, keywords.GetCount());
  // The enumerations: their item counts and the values where the order is not the values'.
  const struct {
    int id, count, index, value;
    const char* keyword;
  } enums[] = {{99, 31, 1, 99, "matcolorwhite"},
               {99, 31, 30, 29, "matyellowrubber"},
               {64, 6, 5, 6, "hiddenoutline"},
               {65, 5, 4, 5, "5"},
               {66, 7, 6, 20, "20"},
               {84, 3, 2, 33071, "clamptoedge"}};
  for (const auto& e : enums) {
    const auto* items = dynamic_cast<const MqPropInfoEnum*>(m_parts->GetPropInfoByID(e.id));
    ASSERT_TRUE(items) << e.id;
    ASSERT_EQ(e.count, items->GetNumItems()) << e.id;
    EXPECT_EQ(e.value, items->m_aiValues[e.index]) << e.id;
    EXPECT_EQ(e.keyword, Utf8(items->m_asKeywords[e.index])) << e.id;
  }
  ASSERT_EQ(4, m_parts->GetNumPropGroups());
  EXPECT_EQ(99, m_parts->GetPropGroup(3).m_iID);
  // The help text keeps its diaeresis sign.
  EXPECT_NE(std::string::npos,
            Utf8(m_parts->GetPropInfoByID(83)->m_sHelpText).find("Disabled:\xc2\xa8Mag"));
  // Every texture plane can be named, each by its own word.
  const auto* planes = dynamic_cast<const MqPropInfoEnum*>(m_parts->GetPropInfoByID(89));
  ASSERT_TRUE(planes);
  const char* words[] = {"nearest", "xy", "xz", "yz", "auto"};
  const int values[] = {4, 0, 1, 2, 3};
  for (int k = 0; k < 5; k++) {
    EXPECT_EQ(words[k], Utf8(planes->m_asKeywords[k]));
    EXPECT_EQ(values[k], planes->m_aiValues[k]);
  }
  // The set class: visible and color, then select, unselect, addselect, rename.
  KxCommandItemArray items;
  ASSERT_EQ(6, m_sets->AddCommands(items, false));
  const int ids[] = {100, 101, 100143, 100145, 100144, 100146};
  for (int i = 0; i < 6; i++) EXPECT_EQ(ids[i], items[i]->GetID()) << i;
  EXPECT_EQ(2, m_sets->GetNumPropGroups());
  EXPECT_TRUE(m_sets->GetPropInfoByID(102)->m_bReadOnly);
}

TEST_F(PartSetTest, ObjectsFollowTheModelAndKeepNamesOnceGiven)
{
  EXPECT_EQ("plate", Utf8(m_part->GetName()));
  EXPECT_EQ(1, m_part->GetID());
  EXPECT_EQ("strip", Utf8(m_parts->GetPropertiesObject(1)->GetName()));
  EXPECT_EQ(2, m_parts->GetPropertiesObject(1)->GetID());
  ASSERT_EQ(1, m_sets->GetNumPropertiesObjects());
  EXPECT_EQ("Left", Utf8(m_sets->GetPropertiesObject(0)->GetName()));
  EXPECT_EQ(7, m_sets->GetPropertiesObject(0)->GetID());
  // The values were read from the records: the default colours of part indices 0 and 1.
  EXPECT_EQ("255 0 0", Text(m_part, 68));
  EXPECT_EQ("0 255 0", Text(m_parts->GetPropertiesObject(1), 68));
  EXPECT_EQ("surface", Text(m_part, 64));
  // The information pages are the case's part and set reports.
  EXPECT_NE(std::string::npos, Text(m_part, 87).find("plate"));
  EXPECT_NE(std::string::npos, Text(m_sets->GetPropertiesObject(0), 102).find("Left"));

  // A rename reaches the part's record in the metadata.
  ASSERT_EQ(256, Run("part select plate"));
  ASSERT_EQ(256, Run("part rename Hub"));
  const KxIntQuad id = m_case->GetFrame(0)->GetPart(0)->GetPartID();
  const KxDataFEMPartInfo* info =
      m_case->GetDatabase()->GetMetaData()->FindFEMPartInfo(KxIntCoord2D(id.a, id.b));
  ASSERT_TRUE(info);
  EXPECT_EQ("Hub", Utf8(info->GetName()));
  MqViewCaseOCManager* manager = m_case->GetOCManager();
  ASSERT_TRUE(manager->SyncWithObjects(true, true, true));
  EXPECT_EQ("Hub", Utf8(m_parts->GetPropertiesObject(0)->GetName()));
  EXPECT_EQ(m_part, m_parts->GetPropertiesObject(0));
  // The result objects are named after their results every time.
  MqObjectClass* scalars = manager->GetClass(1);
  for (int i = 0; i < scalars->GetNumPropertiesObjects(); i++)
    EXPECT_FALSE(scalars->GetPropertiesObject(i)->GetName().IsBlank());

  // Back to the library: the part's values are pushed as they stand.
  m_part->GetPropVal(64)->FromText(Kx("lines"), nullptr);
  ASSERT_TRUE(manager->SyncWithObjects(false, false, true));
  EXPECT_EQ(1, Record()->GetDrawStyle());
  // A part object more than the case has parts: nothing is pushed.
  int at = -1;
  ASSERT_TRUE(m_parts->AddCreatePropertiesObject(-1, &at));
  m_part->GetPropVal(64)->FromText(Kx("points"), nullptr);
  EXPECT_FALSE(manager->SyncWithObjects(false, false, true));
  EXPECT_EQ(1, Record()->GetDrawStyle());
}

TEST_F(PartSetTest, EachRowFollowsItsChangeRule)
{
  struct Row {
    int id;
    const char* text;
    bool unchanged;  // the library already holds it and the row is tested
  };
  // The record starts visible, surface, no mesh, line width 1, referenced nodes only.
  const Row rows[] = {
      {50, "on", true},           {51, "off", true},
      {51, "on", false},          {65, "1", true},
      {65, "3", false},           {60, "off", true},
      {64, "surface", false},     {68, "255 0 0", false},
      {74, "10", false},          {80, "off", false},
      {85, "4", false},           {89, "xz", false},
      {84, "clamptoedge", false}, {99, "matcolor", false},
      {86, "off", true},          {60, "on", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.id) + " " + row.text);
    int errors = -1, updates = -1;
    ASSERT_TRUE(Apply(m_part, row.id, row.text, &errors, &updates));
    EXPECT_EQ(row.unchanged ? MqPropVal::kUnchanged : 0, errors);
  }
  EXPECT_TRUE(Record()->Display().mesh);
  EXPECT_EQ(3, Record()->Display().lineWidth);
  EXPECT_EQ(1, Record()->Texture().texturePlane);
  EXPECT_EQ(33071, Record()->Texture().wrapMode);
  EXPECT_FALSE(Record()->Display().referencedNodesOnly);  // "showallnodes" on clears it
  // Colours ask for the part legend; an unknown row is an internal error.
  int errors = 0, updates = 0;
  ASSERT_TRUE(Apply(m_part, 72, "10 20 30", &errors, &updates));
  EXPECT_EQ(2, updates);
  EXPECT_EQ("10 20 30", Text(m_part, 72));
  EXPECT_FALSE(m_part->ApplyValue(m_part->GetValueIndex(87), &errors, &updates));
  EXPECT_EQ(MqPropVal::kGeneralError, errors);
}

TEST_F(PartSetTest, FilledContoursTakeTheFringeTypeOfTheCase)
{
  int errors = 0, updates = 0;
  m_case->SetShowNodeAvgResults(true);
  ASSERT_TRUE(Apply(m_part, 52, "on", &errors, &updates));
  EXPECT_EQ(1, Record()->GetFringesType());
  m_case->SetShowSetColors(true);
  ASSERT_TRUE(Apply(m_part, 52, "off", &errors, &updates));
  EXPECT_EQ(2, Record()->GetFringesType());
}

TEST_F(PartSetTest, MaterialsFillEveryMaterialRowAndReadBackAsStandardColor)
{
  int errors = 0, updates = 0;
  ASSERT_TRUE(Apply(m_part, 99, "matgold", &errors, &updates));
  int flags = 0;
  ASSERT_TRUE(m_part->ReadValue(m_part->GetValueIndex(99), &flags));
  EXPECT_EQ("matcolor", Text(m_part, 99));  // the preset is not kept
  EXPECT_EQ(Text(m_part, 68), Text(m_part, 71));
  EXPECT_EQ("192 155 58", Text(m_part, 71));  // 0.75164 0.60648 0.22648
  EXPECT_EQ("63 51 19", Text(m_part, 70));
  EXPECT_EQ("160 142 93", Text(m_part, 72));
  EXPECT_EQ("0 0 0", Text(m_part, 73));
  EXPECT_EQ("51", Text(m_part, 74));
  EXPECT_EQ(255, Record()->Material().alpha[0]);
  ASSERT_TRUE(Apply(m_part, 99, "matemerald", &errors, &updates));
  EXPECT_EQ(140, Record()->Material().alpha[1]);  // 0.55 of 255, cut
  // "Standard Color" takes the colour row's colour, "Standard White" white.
  ASSERT_TRUE(Apply(m_part, 68, "0 128 255", &errors, &updates));
  ASSERT_TRUE(Apply(m_part, 99, "matcolor", &errors, &updates));
  EXPECT_EQ("0 128 255", Text(m_part, 70));
  EXPECT_EQ("102 102 102", Text(m_part, 72));
  EXPECT_EQ("10", Text(m_part, 74));
  ASSERT_TRUE(Apply(m_part, 99, "matcolorwhite", &errors, &updates));
  EXPECT_EQ("255 255 255", Text(m_part, 68));
}

TEST_F(PartSetTest, TexturingEnablesItsRows)
{
  int errors = 0, updates = 0;
  ASSERT_TRUE(Apply(m_part, 80, "on", &errors, &updates));
  for (int id : {81, 82, 83, 84, 85, 88, 89, 90, 91, 93, 96})
    EXPECT_TRUE(m_part->GetPropVal(id)->IsEnabled()) << id;
  // Automatic scales and boxes leave their own rows off.
  for (int id : {92, 94, 95, 97, 98}) EXPECT_FALSE(m_part->GetPropVal(id)->IsEnabled()) << id;
  ASSERT_TRUE(Apply(m_part, 84, "clamp", &errors, &updates));
  EXPECT_FALSE(m_part->GetPropVal(85)->IsEnabled());
  ASSERT_TRUE(Apply(m_part, 84, "repeat", &errors, &updates));
  ASSERT_TRUE(Apply(m_part, 80, "off", &errors, &updates));
  for (int id : {81, 82, 83, 84, 85, 88, 89, 90, 91, 92, 93, 94, 95, 96, 97, 98})
    EXPECT_FALSE(m_part->GetPropVal(id)->IsEnabled()) << id;
  EXPECT_TRUE(m_part->GetPropVal(80)->IsEnabled());
  // Alpha follows transparency, the back colour the separate sides.
  ASSERT_TRUE(Apply(m_part, 75, "on", &errors, &updates));
  EXPECT_TRUE(m_part->GetPropVal(76)->IsEnabled());
  ASSERT_TRUE(Apply(m_part, 61, "off", &errors, &updates));
  EXPECT_FALSE(m_part->GetPropVal(69)->IsEnabled());
}

TEST_F(PartSetTest, TextureImagesLoadOnceAndFailuresLeaveNone)
{
  auto* value = static_cast<MqPropValDynamicEnum*>(m_part->GetPropVal(88));
  const int index = m_part->GetValueIndex(88);
  int errors = 0, updates = 0;
  const auto chooseLoad = [&](const std::string& answer) {
    g_partTestChoice = answer;
    value->Select(MqPOPart::kLoadTextureImage);
    EXPECT_TRUE(m_part->ApplyValue(index, &errors, &updates));
  };
  const int before = Images()->GetNumImages();
  // An internal image of the program is never offered.
  auto* internal = new KxQRGBImage;
  internal->SetName(Kx("cube #INTERNAL_PYXQUARN# top"));
  ASSERT_GE(Images()->AddImage(internal), 0);

  chooseLoad("");  // cancelled
  EXPECT_EQ(MqPOPart::kNoTextureImage, value->GetSelectedID());
  chooseLoad(m_folder.File("missing.png"));  // not readable: nothing said
  EXPECT_EQ(MqPOPart::kNoTextureImage, value->GetSelectedID());
  EXPECT_EQ(2, g_partTestAsked);

  const std::string path = WritePng("wood.png", QColor(200, 100, 50));
  chooseLoad(path);
  const KxDataImageEntry* image = Images()->FindImage(Kx(path));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->GetID(), value->GetSelectedID());
  EXPECT_EQ(image, Record()->GetTextureImage());
  EXPECT_EQ(path, Text(m_part, 88));
  // Items: None, the loaded image, Load image...
  ASSERT_EQ(3, value->GetNumItems());
  EXPECT_EQ("None", Utf8(value->GetItemNames()[0]));
  EXPECT_EQ("Load image...", Utf8(value->GetItemNames()[2]));

  // The same file again: refused, the part loses its texture.
  std::string err;
  ::testing::internal::CaptureStderr();
  chooseLoad(path);
  err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(std::string::npos, err.find("A texture with the given filename already exists."))
      << err;
  EXPECT_EQ(MqPOPart::kNoTextureImage, value->GetSelectedID());
  EXPECT_EQ(nullptr, Record()->GetTextureImage());
  // A file that is no image.
  apptest::WriteText(m_folder.File("text.png"), "not a picture");
  ::testing::internal::CaptureStderr();
  chooseLoad(m_folder.File("text.png"));
  err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(std::string::npos, err.find("Error loading texture image.")) << err;
  // A folder chosen as the texture is said to be one.
  ::testing::internal::CaptureStderr();
  chooseLoad(m_folder.Path());
  err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(std::string::npos, err.find(m_folder.Path() + " is a folder, not a regular file"))
      << err;
  EXPECT_EQ(before + 2, Images()->GetNumImages());
}

TEST_F(PartSetTest, ReloadedTexturesAreLoadedOnceAndSelectedByName)
{
  const std::string path = WritePng("stone.png", QColor(10, 200, 10));
  int at = -1;
  MqPropertiesObject* second = m_parts->AddCreatePropertiesObject(42, &at);
  MqPropertiesObject* third = m_parts->AddCreatePropertiesObject(43, &at);
  ASSERT_TRUE(second && third);
  second->CreateValues();
  third->CreateValues();
  // As a workspace stores them: the selected ID, the count and the items; one written
  // with '\' as another system would.
  std::string windows = path;
  for (char& c : windows)
    if (c == '/') c = '\\';
  const auto stored = [](int id, const std::string& name) {
    return Kx(std::to_string(id) + " 1 " + std::to_string(id) + ":\"" + name + "\"");
  };
  m_part->GetPropVal(88)->FromSaveText(stored(5, path));
  second->GetPropVal(88)->FromSaveText(stored(5, path));
  third->GetPropVal(88)->FromSaveText(stored(5, m_folder.File("gone.png")));
  const int before = Images()->GetNumImages();
  static_cast<MqOCPart*>(m_parts)->ReloadTextureImages();
  EXPECT_EQ(before + 1, Images()->GetNumImages());
  const KxDataImageEntry* image = Images()->FindImage(Kx(path));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->GetID(), m_part->GetPropVal(88)->GetInt());
  EXPECT_EQ(image->GetID(), second->GetPropVal(88)->GetInt());
  // The missing file: its name stays, no image is selected, nothing was said.
  EXPECT_EQ(-1, third->GetPropVal(88)->GetInt());
  EXPECT_EQ(m_folder.File("gone.png"), Text(third, 88));
  // A pipe named as the texture is never opened, where the load waited for a writer for
  // ever: the name stays, and the warning says what the file is.
  const std::string pipe = m_folder.File("pipe.png");
  ASSERT_EQ(0, mkfifo(pipe.c_str(), 0600));
  third->GetPropVal(88)->FromSaveText(stored(7, pipe));
  ::testing::internal::CaptureStderr();
  static_cast<MqOCPart*>(m_parts)->ReloadTextureImages();
  const std::string warned = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(std::string::npos, warned.find(pipe + " is a named pipe, not a regular file"))
      << warned;
  EXPECT_EQ(before + 1, Images()->GetNumImages());
  EXPECT_EQ(-1, third->GetPropVal(88)->GetInt());
  EXPECT_EQ(pipe, Text(third, 88));
  // A value that never named a file selects "None".
  MqPropertiesObject* fresh = m_parts->AddCreatePropertiesObject(44, &at);
  ASSERT_TRUE(fresh);
  fresh->CreateValues();
  static_cast<MqOCPart*>(m_parts)->ReloadTextureImages();
  EXPECT_EQ("None", Text(fresh, 88));
  m_parts->RemovePropertiesObject(4);
  // A path with '\' opens as '/' and keeps its text as the image's name.
  m_part->GetPropVal(88)->FromSaveText(stored(6, windows));
  static_cast<MqOCPart*>(m_parts)->ReloadTextureImages();
  ASSERT_TRUE(Images()->FindImage(Kx(windows)));
  EXPECT_EQ(windows, Text(m_part, 88));
  // Back to the library: the part shows the image.
  m_parts->RemovePropertiesObject(3);
  m_parts->RemovePropertiesObject(2);
  ASSERT_TRUE(m_case->GetOCManager()->SyncWithObjects(false, false, true));
  EXPECT_EQ(Images()->FindImage(Kx(windows)), Record()->GetTextureImage());
}

TEST_F(PartSetTest, SetsShowColourRenameAndCreate)
{
  auto* set = dynamic_cast<MqPOSet*>(m_sets->GetPropertiesObject(0));
  ASSERT_TRUE(set);
  KxFrameGenerator* generator = m_case->GetFrameGenerator();
  int errors = 0, updates = 0;
  ASSERT_TRUE(Apply(set, 100, "on", &errors, &updates));
  EXPECT_EQ(0, errors);
  EXPECT_EQ(9, updates);
  EXPECT_GE(generator->GetVisibleSetIDs().Find(7), 0);
  ASSERT_TRUE(Apply(set, 100, "on", &errors, &updates));
  EXPECT_EQ(MqPropVal::kUnchanged, errors);
  EXPECT_EQ(0, updates);
  ASSERT_TRUE(Apply(set, 101, "1 2 3", &errors, &updates));
  EXPECT_EQ(1, updates);
  ASSERT_TRUE(Apply(set, 101, "1 2 3", &errors, &updates));  // always a change
  EXPECT_EQ(0, errors);
  EXPECT_EQ(KxColor3ub(1, 2, 3), m_case->FindSetAttributes(7)->m_color);
  ASSERT_TRUE(set->ApplyValue(set->GetValueIndex(102), &errors, &updates));
  EXPECT_EQ(MqPropVal::kUnchanged, errors);
  ASSERT_TRUE(Apply(set, 100, "off", &errors, &updates));
  int flags = 0;
  ASSERT_TRUE(set->ReadValue(set->GetValueIndex(100), &flags));
  EXPECT_EQ("off", Text(set, 100));

  // Through the commands: the rename reaches the set's description.
  ASSERT_EQ(256, Run("set select Left"));
  ASSERT_EQ(256, Run("set rename Right"));
  KxDatabaseMetaData* meta = m_case->GetDatabase()->GetMetaData();
  EXPECT_EQ("Right", Utf8(meta->m_apSetInfo.GetByID(7)->m_sName));
  std::string out, err;
  ASSERT_EQ(256, Run("set visible on", &out, &err)) << out << err;
  EXPECT_GE(generator->GetVisibleSetIDs().Find(7), 0);

  // A new set: refused for an ID the database holds, else made, cleared and deleted.
  KxDataSetManager* manager = m_case->GetDatabase()->GetDataSetManager();
  const int sets = meta->m_apSetInfo.GetSize();
  int at = -1;
  auto* fresh = dynamic_cast<MqPOSet*>(m_sets->AddCreatePropertiesObject(-1, &at));
  ASSERT_TRUE(fresh);
  fresh->SetName(Kx("Fresh"));
  if (!manager->GetSetByID(fresh->GetID())) {
    auto* taken = new KxDataSet;
    taken->SetID(fresh->GetID());
    ASSERT_GE(manager->AddSet(taken), 0);
  }
  EXPECT_FALSE(fresh->CreateSet());
  EXPECT_EQ(sets, meta->m_apSetInfo.GetSize());
  manager->DeleteSet(fresh->GetID());
  ASSERT_TRUE(fresh->CreateSet());
  EXPECT_EQ(sets + 1, meta->m_apSetInfo.GetSize());
  EXPECT_EQ("Fresh", Utf8(fresh->GetDataSetInfo()->m_sName));
  EXPECT_EQ(4, fresh->GetDataSet()->GetItemType());
  EXPECT_GE(generator->GetVisibleSetIDs().Find(fresh->GetID()), 0);
  fresh->ClearSet();
  EXPECT_EQ(-1, fresh->GetDataSetInfo()->m_iNumItems);
  fresh->DeleteSet();
  EXPECT_EQ(nullptr, fresh->GetDataSet());
  EXPECT_EQ(nullptr, fresh->GetDataSetInfo());
  EXPECT_LT(generator->GetVisibleSetIDs().Find(fresh->GetID()), 0);
}

// The scene objects of a case follow its managers by ID and take the library's names while
// theirs are blank; the way back leaves the library's objects as they are.
TEST_F(PartSetTest, SceneObjectsFollowTheirManagers)
{
  KxCutPlaneManager* cuts = m_case->GetCutPlaneManager();
  KxParticleTraceManager* traces = m_case->GetParticleTraceManager();
  ASSERT_TRUE(cuts && traces);
  ASSERT_GE(cuts->Add(4), 0);
  ASSERT_GE(cuts->Add(9), 0);
  cuts->GetDefinition(0)->SetName(Kx("Front"));
  cuts->GetDefinition(1)->SetName(Kx("Back"));
  ASSERT_GE(traces->Add(5), 0);
  ASSERT_GE(traces->Add(2), 0);
  traces->GetParticleTrace(0)->SetName(Kx("Jet"));
  traces->GetParticleTrace(1)->SetName(Kx("Wake"));
  MqViewCaseOCManager* manager = m_case->GetOCManager();
  ASSERT_TRUE(manager->SyncWithObjects(true, false, true));
  MqObjectClass* cutObjects = manager->GetClass(32);
  MqObjectClass* traceObjects = manager->GetClass(4096);
  ASSERT_EQ(2, cutObjects->GetNumPropertiesObjects());
  EXPECT_EQ("Front", Utf8(cutObjects->GetPropertiesObject(0)->GetName()));
  EXPECT_EQ(9, cutObjects->GetPropertiesObject(1)->GetID());
  EXPECT_EQ("Back", Utf8(cutObjects->GetPropertiesObject(1)->GetName()));
  ASSERT_EQ(2, traceObjects->GetNumPropertiesObjects());
  EXPECT_EQ("Wake", Utf8(traceObjects->GetPropertiesObjectByID(2)->GetName()));

  // The first trace goes: trace objects are adopted, never dropped, so both stay and
  // each keeps the name of its own trace; the rebuild makes both traces again.
  traces->Remove(0);
  cutObjects->GetPropertiesObject(1)->SetName(Kx("Rear"));
  ASSERT_TRUE(manager->SyncWithObjects(true, false, true));
  ASSERT_EQ(2, traceObjects->GetNumPropertiesObjects());
  EXPECT_EQ("Wake", Utf8(traceObjects->GetPropertiesObjectByID(2)->GetName()));
  EXPECT_EQ("Rear", Utf8(cutObjects->GetPropertiesObject(1)->GetName()));
  ASSERT_TRUE(manager->SyncWithObjects(false, false, true));
  EXPECT_EQ(2, cuts->GetNumItems());
  EXPECT_EQ(2, traces->GetNumParticleTraces());

  // Two annotations under one ID: one object stands for the first, the second is named
  // in a warning and gets none.
  KxAnnotationManager* notes = m_case->GetAnnotationManager();
  for (const char* name : {"First", "Second"}) {
    auto* note = new KxAnnotationNote;
    note->SetID(3);
    note->SetName(Kx(name));
    ASSERT_GE(notes->Add(note), 0);
  }
  std::string err;
  ::testing::internal::CaptureStderr();
  ASSERT_TRUE(manager->SyncWithObjects(true, false, true));
  err = ::testing::internal::GetCapturedStderr();
  MqObjectClass* noteObjects = manager->GetClass(128);
  ASSERT_EQ(1, noteObjects->GetNumPropertiesObjects());
  EXPECT_EQ("First", Utf8(noteObjects->GetPropertiesObject(0)->GetName()));
  EXPECT_NE(std::string::npos, err.find("library object 1 (ID 3) has no object of its own")) << err;
}

// Objects whose case went, or whose library object is missing, change and read nothing.
TEST_F(PartSetTest, ObjectsWithoutTheirLibraryObjectsFailQuietly)
{
  struct Case {
    const char* what;
    MqPropertiesObject* object;
    int id;
  };
  MqPOPart orphanPart;  // no class, no case
  MqPOSet orphanSet;
  int at = -1;
  MqPropertiesObject* partWithoutRecord = m_parts->AddCreatePropertiesObject(99, &at);
  MqPropertiesObject* setWithoutAttributes = m_sets->AddCreatePropertiesObject(99, &at);
  ASSERT_TRUE(partWithoutRecord && setWithoutAttributes);
  partWithoutRecord->CreateValues();
  setWithoutAttributes->CreateValues();
  orphanPart.SetObjectClass(m_parts);
  orphanPart.CreateValues();
  orphanPart.SetObjectClass(nullptr);
  orphanSet.SetObjectClass(m_sets);
  orphanSet.CreateValues();
  orphanSet.SetObjectClass(nullptr);
  const Case cases[] = {{"part without case", &orphanPart, 64},
                        {"part without record", partWithoutRecord, 64},
                        {"set without case", &orphanSet, 100},
                        {"set without attributes", setWithoutAttributes, 101}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int index = c.object->GetValueIndex(c.id);
    ASSERT_GE(index, 0);
    int errors = -1, updates = -1;
    EXPECT_FALSE(c.object->ApplyValue(index, &errors, &updates));
    EXPECT_EQ(0, errors);
    EXPECT_EQ(0, updates);
    int flags = 0;
    EXPECT_FALSE(c.object->ReadValue(index, &flags));
  }
  int updates = 0;
  orphanPart.OnRename(&updates);
  orphanSet.OnRename(&updates);
  EXPECT_EQ(0, updates);
  EXPECT_FALSE(orphanSet.CreateSet());
}

// A part's values saved as a workspace entry come back in a fresh project and reach the
// library when the classes sync to it.
TEST_F(PartSetTest, WorkspaceEntriesReachTheLibraryAgain)
{
  int errors = 0, updates = 0;
  ASSERT_TRUE(Apply(m_part, 64, "hiddenline", &errors, &updates));
  ASSERT_TRUE(Apply(m_part, 68, "0 0 255", &errors, &updates));
  const std::string path = WritePng("sand.png", QColor(250, 240, 200));
  g_partTestChoice = path;
  static_cast<MqPropValDynamicEnum*>(m_part->GetPropVal(88))->Select(MqPOPart::kLoadTextureImage);
  ASSERT_TRUE(m_part->ApplyValue(m_part->GetValueIndex(88), &errors, &updates));
  m_part->SetName(Kx("Hub"));
  TiXmlElement saved("part");
  ASSERT_TRUE(m_part->Save(&saved));

  App()->CloseProject();
  ASSERT_EQ(256, Run("project new"));
  ASSERT_EQ(256, Run("database add " + m_folder.File("plate.kxf")));
  ASSERT_EQ(256, Run("case database plate.kxf"));
  MqViewCase* fresh = MqGetActiveViewCase();
  MqObjectClass* parts = fresh->GetOCManager()->GetClass(8);
  ASSERT_EQ(2, parts->GetNumPropertiesObjects());
  MqPropertiesObject* loaded = parts->GetPropertiesObject(0);
  ASSERT_TRUE(loaded->Load(&saved));
  static_cast<MqOCPart*>(parts)->ReloadTextureImages();
  ASSERT_TRUE(fresh->GetOCManager()->SyncWithObjects(false, false, true));
  KxFrameSetPartAttributes* record = static_cast<MqPOPart*>(loaded)->GetPartAttributes();
  ASSERT_TRUE(record);
  EXPECT_EQ(4, record->GetDrawStyle());
  EXPECT_FLOAT_EQ(1.0f, record->GetFrontDiffuse()[2]);
  ASSERT_TRUE(record->GetTextureImage());
  EXPECT_EQ(path, Utf8(record->GetTextureImage()->GetName()));
  ASSERT_TRUE(fresh->GetOCManager()->SyncWithObjects(true, true, true));
  EXPECT_EQ("Hub", Utf8(loaded->GetName()));
}

namespace {

// Pixels of a band of the picture (clear of the legend and the info box) whose colour
// leans clearly to red, green or blue.
struct PartColorCounts {
  int red = 0, green = 0, blue = 0, model = 0;
};

PartColorCounts CountPartColors(const std::string& path, QColor background, int top, int bottom)
{
  PartColorCounts counts;
  QImage picture(QString::fromStdString(path));
  for (int y = top; y < bottom && !picture.isNull(); y++)
    for (int x = 90; x < 230; x++) {
      const QColor c = picture.pixelColor(x, y);
      if (c == background) continue;
      counts.model++;
      if (c.red() > 2 * std::max(c.green(), c.blue()) + 20) counts.red++;
      if (c.green() > 2 * std::max(c.red(), c.blue()) + 20) counts.green++;
      if (c.blue() > 2 * std::max(c.red(), c.green()) + 20) counts.blue++;
    }
  return counts;
}

}  // namespace

// The batch road: the part and set objects carry the model's names after "case database",
// and part and set commands change what the picture shows.
TEST(PartSetRun, PartAndSetCommandsFromACommandFile)
{
  apptest::ScratchFolder folder;
  ASSERT_TRUE(apptest::WriteText(folder.File("plate.kxf"), apptest::TwoPartKxF()));
  const std::string save = ", png, 320, 240, 255 255 255, 10 20 30\n";
  const apptest::Outcome run = apptest::RunCommandFile(
      folder,
      "suppresserrordialog on\ncommandfilestoponerror off\nproject new\ndatabase add "
      "plate.kxf\ncase database plate.kxf\n"
      "view perspective off\nview lookat 1 0.5 4, 1 0.5 0, 0 1 0, 1\n"
      "export image save before.png" +
          save +
          "part select plate\npart color 0 0 255\npart textureimage Load image...\n"
          "export image save blue.png" +
          save + "part drawstyle lines\nexport image save lines.png" + save +
          "part material matemerald\npart drawstyle surface\nexport image save emerald.png" + save +
          "set select Left\nset visible on\nset visible on\nset rename Right\nset color 1 2 3\n"
          "part drawstyle nosuchstyle\n");
  ASSERT_EQ(0, run.status) << run.out << run.err;
  for (const char* text : {"part color - Set to 0 0 255 for the selected object(s)",
                           "part drawstyle - Set to lines for the selected object(s)",
                           "set visible - Set to on for the selected object(s)",
                           "set color - Set to 1 2 3 for the selected object(s)"})
    EXPECT_TRUE(apptest::Has(run.out, text)) << text << "\n" << run.out;
  // No window opens on the batch road: the chooser answers nothing.
  EXPECT_TRUE(apptest::Has(run.out, "part textureimage - Set to")) << run.out;
  EXPECT_TRUE(apptest::Has(run.err, "part drawstyle - Illegal")) << run.err;

  const QColor background(10, 20, 30);
  const auto plate = [&](const char* name) {
    return CountPartColors(folder.File(name), background, 90, 150);
  };
  const auto strip = [&](const char* name) {
    return CountPartColors(folder.File(name), background, 30, 60);
  };
  const PartColorCounts before = plate("before.png");
  const PartColorCounts blue = plate("blue.png");
  const PartColorCounts lines = plate("lines.png");
  const PartColorCounts emerald = plate("emerald.png");
  // The plate fills its counted window (140 x 60 pixels) in its colour; the strip above
  // keeps its own colour throughout.
  EXPECT_EQ(8400, before.model) << run.out;
  EXPECT_EQ(8400, before.red);
  EXPECT_EQ(8400, blue.blue);
  for (const char* name : {"before.png", "blue.png", "lines.png", "emerald.png"})
    EXPECT_EQ(4200, strip(name).green) << name;
  // Lines: of the window only the edge between the two quadrilaterals is left.
  EXPECT_LT(lines.model, 400);
  EXPECT_GE(lines.blue, 60);
  EXPECT_EQ(0, lines.red);
  EXPECT_EQ(8400, emerald.green);
}

TEST_F(PartSetTest, AReopenedWorkspaceKeepsThePartSetViewAndCaseSheets)
{
  for (const char* line :
       {"part select plate", "part color 0 0 255", "part drawstyle lines", "set select Left",
        "set visible on", "view select View 1", "view color 10 20 30", "case select Case 1",
        "case shownodenumbers on"}) {
    const int code = Run(line);
    ASSERT_TRUE(code == 256 || code == 257) << line << ": " << code;
  }
  const std::string file = m_folder.File("sheets.jxp");
  std::string out, err;
  ASSERT_EQ(256, Run("project saveas " + file, &out, &err)) << out << err;
  ASSERT_EQ(256, Run("project open " + file, &out, &err)) << out << err;
  // What the reopened library holds, read back through the sheets.
  m_case = MqGetActiveViewCase();
  ASSERT_TRUE(m_case);
  MqObjectClass* parts = m_case->GetOCManager()->GetClass(8);
  MqObjectClass* sets = m_case->GetOCManager()->GetClass(16);
  MqObjectClass* views = MqGetGlobalObjectClass(256);
  MqObjectClass* cases = MqGetGlobalObjectClass(512);
  ASSERT_TRUE(parts && sets && views && cases);
  for (MqObjectClass* c : {parts, sets, views, cases}) c->ReadAllValues();
  MqPropertiesObject* plate = parts->GetPropertiesObjectByID(1);
  ASSERT_TRUE(plate);
  EXPECT_EQ("0 0 255", Text(plate, 68));
  EXPECT_EQ("lines", Text(plate, 64));
  EXPECT_EQ("0 255 0", Text(parts->GetPropertiesObjectByID(2), 68));  // not selected
  ASSERT_EQ(1, sets->GetNumPropertiesObjects());
  EXPECT_EQ("on", Text(sets->GetPropertiesObject(0), 100));
  EXPECT_EQ("10 20 30", Text(views->GetPropertiesObject(0), 601));
  EXPECT_EQ("on", Text(cases->GetPropertiesObjectByID(m_case->GetID()), 551));
}
