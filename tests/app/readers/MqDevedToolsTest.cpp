// The Deved reader's tools that need no application, through a recording host: the
// marking-grid list and its geometries, the sub-command words, the menu and its states
// per file kind, the display properties of slot 15 (mirror planes from ".SYMETRIES"
// blocks, fold and marking grids, DEVED2 outline meshes), the fold files and the part
// plot files.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "DevedFixtureWriter.h"
#include "FileBytes.h"
#include "KxAPIPropertyIDs.h"
#include "KxArray.h"
#include "KxColor.h"
#include "KxIntPairArray.h"
#include "KxPropertyGroupAPI.h"
#include "KxObject.h"
#include "KxVector.h"
#include "MqDevedReader.h"
#include "MqDevedReaderHost.h"
#include "../AppTestSupport.h"

namespace {

using apptest::Kx;
using apptest::ScratchFolder;
using apptest::Utf8;
using devedfixture::Writer;

// Records what the reader asks of the application; preferences come from a table.
class DevedRecordingHost : public MqDevedReaderHost {
 public:
  DevedRecordingHost() : m_pPrevious(MqDevedReader::GetHost()) { MqDevedReader::SetHost(this); }
  ~DevedRecordingHost() override { MqDevedReader::SetHost(m_pPrevious); }

  void GetMenuItemState(MqDevedReader&, int, unsigned char*, MqReaderCallContext*) override {}
  bool MenuItemActivated(MqDevedReader&, int itemID, MqReaderCallContext*,
                         MqReaderCommandResult*) override
  {
    activated.push_back(itemID);
    return true;
  }
  void LogTransvalorCommand(const KxString& text) override { log.push_back(Utf8(text)); }
  void CloseDialogs(MqDevedReader&) override { closed++; }
  bool ReadPreferenceInt(const KxString& key, int* value) override
  {
    auto it = ints.find(Utf8(key));
    if (it == ints.end()) return false;
    *value = it->second;
    return true;
  }
  bool ReadPreferenceBool(const KxString&, bool*) override { return false; }
  bool ReadPreferenceColor(const KxString& key, unsigned char rgb[3]) override
  {
    auto it = colors.find(Utf8(key));
    if (it == colors.end()) return false;
    for (int i = 0; i < 3; i++) rgb[i] = it->second[size_t(i)];
    return true;
  }

  std::vector<std::string> log;
  std::vector<int> activated;
  int closed = 0;
  std::map<std::string, int> ints;
  std::map<std::string, std::vector<unsigned char>> colors;

 private:
  MqDevedReaderHost* m_pPrevious;
};

struct DevedToolRun {
  ScratchFolder folder;
  MqDevedReader reader;
  std::string Dir() const { return folder.Path() + "/"; }
  void Put(const std::string& name, const std::string& bytes)
  {
    ASSERT_TRUE(testfiles::WriteBytes(folder.File(name), bytes.data(), bytes.size()));
  }
  // An increment file with the symmetry blocks (A, B, C, E) after its mesh.
  void Increment(const std::string& name, const std::vector<std::vector<double>>& planes)
  {
    Writer w;
    for (const auto& plane : planes) w.Block(".SYMETRIES", w.Doubles(plane), "skipped");
    Put(name, devedfixture::ResultFile(false, {{3, 4}}) + w.Bytes());
  }
  bool Init(const std::string& name)
  {
    KxStringArray names;
    names.Add(Kx(folder.File(name)));
    return reader.Init(names, nullptr);
  }
};

// The groups of slot 15 by class.
std::vector<const KxPropertyGroupAPI*> DevedGroups(const KxPropertyGroupAPI& list, int classID)
{
  std::vector<const KxPropertyGroupAPI*> groups;
  for (int i = 0; i < list.GetNumSubGroups(); i++)
    if (list.GetGroup(i)->GetClass() == classID) groups.push_back(list.GetGroup(i));
  return groups;
}

TEST(MqDevedMarkingGrids, AddDeleteLabelsAndGeometries)
{
  DevedRecordingHost host;
  DevedToolRun run;
  run.Increment("pa1.fg3", {});
  ASSERT_TRUE(run.Init("pa1.fg3"));
  MqDevedReader& r = run.reader;
  MqReaderCommandResult result;
  // Blank parameters change nothing and ask for nothing.
  EXPECT_TRUE(r.ExecuteTransvalorCommand(Kx("addmarkinggrid  "), nullptr, &result));
  EXPECT_FALSE(result.m_bReloadDatabase);
  EXPECT_TRUE(host.log.empty());

  const std::string stem = run.Dir() + "billet_FOLDS_";
  ASSERT_TRUE(
      r.ExecuteTransvalorCommand(Kx("addmarkinggrid " + stem + "| |b|" + stem), nullptr, &result));
  EXPECT_TRUE(result.m_bReloadDatabase);
  ASSERT_EQ(r.GetMarkingGridFiles().GetCount(), 3);
  EXPECT_EQ(Utf8(r.GetMarkingGridFiles()[1]), "b");
  ASSERT_EQ(host.log.size(), 1u);
  EXPECT_EQ(host.log[0], "addmarkinggrid " + stem + "| |b|" + stem);

  // The grids become geometries when the set is opened again, last and in list order.
  ASSERT_TRUE(run.Init("pa1.fg3"));
  ASSERT_EQ(r.GetNumGeometries(), 4);
  const char* labels[] = {"Marking Grid (billet_FOLDS)", "Marking Grid (b)",
                          "Marking Grid (billet_FOLDS)"};
  for (int g = 1; g < 4; g++) {
    EXPECT_EQ(r.GetGeometryAt(g)->GetKind(), MRK);
    EXPECT_EQ(Utf8(r.GetGeometryAt(g)->m_apDomains[0]->m_sLabel), labels[g - 1]);
  }
  EXPECT_TRUE(r.GetGeometryAt(1)->IsFoldsGrid());
  EXPECT_FALSE(r.GetGeometryAt(2)->IsFoldsGrid());
  EXPECT_FALSE(r.GetGeometryAt(0)->IsFoldsGrid());

  // Deleting is exact and case-sensitive, and takes the first entry only.
  result = MqReaderCommandResult();
  EXPECT_FALSE(r.ExecuteTransvalorCommand(Kx("deletemarkinggrid B"), nullptr, &result));
  EXPECT_FALSE(result.m_bReloadDatabase);
  EXPECT_TRUE(r.ExecuteTransvalorCommand(Kx("deletemarkinggrid " + stem), nullptr, &result));
  EXPECT_TRUE(result.m_bReloadDatabase);
  ASSERT_EQ(r.GetMarkingGridFiles().GetCount(), 2);
  EXPECT_EQ(Utf8(r.GetMarkingGridFiles()[0]), "b");
  EXPECT_EQ(host.log.back(), "deletemarkinggrid " + stem);
  EXPECT_EQ(Utf8(MqDevedReader::GetMarkingGridLabel(Kx("/x/run_ "))), "Marking Grid (run)");
  EXPECT_EQ(Utf8(MqDevedReader::GetMarkingGridLabel(Kx("/x/run"))), "Marking Grid (run)");
}

TEST(MqDevedCommandWords, CaseSensitiveWordsAndMissingParameters)
{
  DevedRecordingHost host;
  MqDevedReader reader;
  MqReaderCommandResult result;
  // Unknown words, a word in capitals and exports without what they work on all fail.
  for (const char* text : {"ShowFolds", "", "frobnicate x", "exportisosurface", "exportisovolume ,",
                           "exportcutplaneboundaries", "exportnodelist out.txt",
                           "exportcutplaneboundaries out,1,false,true"})
    EXPECT_FALSE(reader.ExecuteTransvalorCommand(Kx(text), nullptr, &result)) << text;
  // Without fold files the fold display changes nothing and logs nothing.
  EXPECT_TRUE(reader.ExecuteTransvalorCommand(Kx("showfolds"), nullptr, &result));
  EXPECT_FALSE(reader.IsFoldsShown());
  EXPECT_TRUE(host.log.empty());
}

TEST(MqDevedMenu, ItemsAndStatesPerFileKind)
{
  DevedRecordingHost host;
  MqDevedReader reader;
  KxString title;
  KxIntStringArray items;
  ASSERT_TRUE(reader.HasMenu());
  ASSERT_TRUE(reader.GetMenu(&title, &items));
  EXPECT_EQ(Utf8(title), "TRA&NSVALOR");
  const int ids[] = {1, 5, -1, 8, -1, 2, 3, 9, 10, -1, 4, 6};
  ASSERT_EQ(items.GetCount(), 12);
  for (int i = 0; i < 12; i++) EXPECT_EQ(items.GetID(i), ids[i]) << i;
  EXPECT_EQ(Utf8(items.GetName(6)), "Export Cutplane Boundaries...");
  EXPECT_EQ(Utf8(items.GetName(2)), "Separator");

  struct Case {
    const char* file;
    bool simulation;
  } cases[] = {{"pa1.fg3", true}, {"pa1.th3", false}, {"pa1.in3", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    DevedToolRun run;
    run.Increment(c.file, {});
    ASSERT_TRUE(run.Init(c.file));
    auto state = [&](int id) {
      unsigned char flags = 0;
      EXPECT_TRUE(run.reader.GetMenuItemState(id, &flags, nullptr));
      return flags;
    };
    EXPECT_EQ(state(1), c.simulation ? 0 : MqFEMReader::kItemDisabled);
    EXPECT_EQ(state(5), MqFEMReader::kItemDisabled);  // no grids listed
    EXPECT_EQ(state(8), MqFEMReader::kItemDisabled);  // no fold files
    // What needs the active view stays disabled when the host finds nothing.
    for (int id : {2, 3, 4, 6, 7, 9, 10, 11})
      EXPECT_EQ(state(id), MqFEMReader::kItemDisabled) << id;
    run.reader.GetMarkingGridFiles().Add(Kx("g"));
    EXPECT_EQ(state(5), c.simulation ? 0 : MqFEMReader::kItemDisabled);
    if (c.simulation) {
      run.Put("billet_FOLDS_1.mrk", "1 0\n0 0 0\n");
      EXPECT_EQ(state(8), 0);
      EXPECT_TRUE(run.reader.HasFoldsFiles());
    }
  }
  MqReaderCommandResult result;
  EXPECT_TRUE(reader.MenuItemActivated(8, nullptr, &result));
  EXPECT_TRUE(reader.MenuItemActivated(42, nullptr, &result));
  EXPECT_EQ(host.activated, std::vector<int>{8});
}

TEST(MqDevedProperties, MirrorPlanesFromSymmetryBlocks)
{
  DevedRecordingHost host;
  struct Case {
    const char* file;
    std::vector<std::vector<double>> planes;
    int passes;
    float master[4];
  } cases[] = {
      // Perpendicular planes: 2 pi / (pi / 2) - 1 passes, pi / (pi / 2) - 1 in 2D.
      {"pa1.fg3", {{0, 1, 0, 0}, {1, 0, 0, 2}}, 3, {0, 0, 0, 0}},
      {"pa1.fg2", {{0, 1, 0, 0}, {1, 0, 0, 2}, {0, 0, 1, 5}}, 1, {0, 0, 0, 0}},
      // Opposite normals, exactly and up to rounding, are two passes.
      {"pa1.fg3", {{0, 1, 0, 0}, {0, -1, 0, 0}, {0, 0, 1, 5}}, 2, {0, 0, 1, -5}},
      {"pa1.fg3", {{0, 1, 0, 0}, {1e-5, -1, 0, 0}}, 2, {0, 0, 0, 0}},
      // A small sector is clamped to 360 passes.
      {"pa1.fg3", {{0, 1, 0, 0}, {std::sin(0.01), -std::cos(0.01), 0, 0}}, 360, {0, 0, 0, 0}},
      {"pa1.fg3", {{0, 0, 1, 3}}, 1, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.file << " " << c.planes.size() << " " << c.passes);
    DevedToolRun run;
    run.Increment(c.file, c.planes);
    ASSERT_TRUE(run.Init(c.file));
    KxRefPtr<KxPropertyGroupAPI> list(new KxPropertyGroupAPI);
    ASSERT_TRUE(run.reader.GetProperties(list.get()));
    EXPECT_EQ(list->GetClass(), 100);
    const auto mirrors = DevedGroups(*list, 120);
    ASSERT_EQ(mirrors.size(), 1u);
    const KxPropertyGroupAPI& m = *mirrors[0];
    EXPECT_EQ(m.GetInt(KX_PI_MI_NUM_PASSES, -1), c.passes);
    EXPECT_EQ(m.GetFloat(KX_PF_MI_PLANE_1_B, -1), float(c.planes[0][1]));
    EXPECT_EQ(m.GetFloat(KX_PF_MI_PLANE_1_D, 1), -float(c.planes[0][3]));
    const float plane2a = c.planes.size() > 1 ? float(c.planes[1][0]) : 0.0f;
    EXPECT_EQ(m.GetFloat(KX_PF_MI_PLANE_2_A, -1), plane2a);
    const int master[4] = {KX_PF_MI_MASTER_PLANE_A, KX_PF_MI_MASTER_PLANE_B,
                           KX_PF_MI_MASTER_PLANE_C, KX_PF_MI_MASTER_PLANE_D};
    for (int k = 0; k < 4; k++) EXPECT_EQ(m.GetFloat(master[k], -1), c.master[k]) << k;
    // DEVED2 runs draw the outline mesh of every part.
    const auto parts = DevedGroups(*list, 119);
    if (std::string(c.file) == "pa1.fg2") {
      ASSERT_EQ(parts.size(), 1u);
      EXPECT_TRUE(parts[0]->GetBool(KX_PB_PA_OUTLINE_MESH, false));
      EXPECT_EQ(parts[0]->GetObjectIDs(), KxIntArray(0, 0, 0, 0));
    } else {
      EXPECT_TRUE(parts.empty());
    }
  }
  // No symmetry block: no mirror group, and nothing else to say.
  DevedToolRun run;
  run.Increment("pa1.fg3", {});
  ASSERT_TRUE(run.Init("pa1.fg3"));
  KxRefPtr<KxPropertyGroupAPI> list(new KxPropertyGroupAPI);
  EXPECT_FALSE(run.reader.GetProperties(list.get()));
  EXPECT_EQ(list->GetNumSubGroups(), 0);
}

TEST(MqDevedProperties, FoldAndMarkingGridLooks)
{
  DevedRecordingHost host;
  DevedToolRun run;
  run.Increment("pa1.fg3", {});
  run.reader.GetMarkingGridFiles().Add(Kx(run.Dir() + "billet_FOLDS_"));
  run.reader.GetMarkingGridFiles().Add(Kx(run.Dir() + "grid_"));
  ASSERT_TRUE(run.Init("pa1.fg3"));
  for (bool stored : {false, true}) {
    SCOPED_TRACE(stored);
    if (stored) {
      host.ints["Preferences/Transvalor/FoldsPointSize"] = 7;
      host.colors["Preferences/Transvalor/FoldsColor"] = {10, 20, 30};
    }
    KxRefPtr<KxPropertyGroupAPI> list(new KxPropertyGroupAPI);
    ASSERT_TRUE(run.reader.GetProperties(list.get()));
    const auto parts = DevedGroups(*list, 119);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0]->GetObjectIDs(), KxIntArray(0, 0, 1, 1000000));
    EXPECT_EQ(parts[0]->GetInt(KX_PI_PA_DRAW_STYLE, -1), 2);
    EXPECT_EQ(parts[0]->GetInt(KX_PI_PA_POINT_SIZE, -1), stored ? 7 : 3);
    const KxColor3ub color = parts[0]->GetColor3ub(KX_PC_PA_DIFFUSE_FRONT, KxColor3ub());
    EXPECT_EQ(int(color.r), stored ? 10 : 255);
    EXPECT_EQ(int(color.b), stored ? 30 : 255);
    EXPECT_EQ(parts[1]->GetObjectIDs(), KxIntArray(0, 0, 2, 2000000));
    EXPECT_EQ(parts[1]->GetInt(KX_PI_PA_DRAW_STYLE, -1), 1);
  }
}

TEST(MqDevedProperties, PartPlotFilesStayInTheRunFolder)
{
  DevedRecordingHost host;
  DevedToolRun run;
  run.Increment("pa1.fg3", {});
  run.Put("Billet.kxf", "x");
  run.Put("a_b.kxf", "x");
  EXPECT_EQ(Utf8(run.reader.GetPartPlotFileName(Kx("Billet"))), "");  // no run open
  ASSERT_TRUE(run.Init("pa1.fg3"));
  EXPECT_EQ(Utf8(run.reader.GetSimulationDirectory()), run.Dir());
  EXPECT_EQ(Utf8(run.reader.GetPartPlotFileName(Kx("Billet"))), run.Dir() + "Billet.kxf");
  EXPECT_EQ(Utf8(run.reader.GetPartPlotFileName(Kx("Die"))), "");
  // A name with separators never names a file outside the folder.
  EXPECT_EQ(Utf8(run.reader.GetPartPlotFileName(Kx("a/b"))), run.Dir() + "a_b.kxf");
  EXPECT_EQ(Utf8(run.reader.GetPartPlotFileName(Kx("../Billet"))), "");
}

TEST(MqDevedProperties, ReportDataFilesBecomeKeysInNameOrder)
{
  DevedToolRun run;
  run.Increment("pa1.fg3", {});
  // The root's children give no name of their own; their subtrees do.
  run.Put("ReportBuilder1.xml",
          "<Report><Info><Project name=\"P1\">Bridge<Load case=\"2\"/></Project>"
          "<Material>Steel</Material></Info></Report>");
  // Read after the first: a key met again takes this value; UTF-8 text stays whole.
  run.Put("ReportBuilder2.xml",
          "<Report><More><Material>Aluminium \xc3\xa9</Material></More></Report>");
  run.Put("Other.xml", "<Report><X><Y>1</Y></X></Report>");
  ASSERT_TRUE(run.Init("pa1.fg3"));
  KxStringArray keys, values;
  ASSERT_TRUE(run.reader.AddReportData(keys, values));
  std::vector<std::string> rows;
  for (int i = 0; i < keys.GetCount(); i++) rows.push_back(Utf8(keys[i]) + "=" + Utf8(values[i]));
  EXPECT_EQ((std::vector<std::string>{"Project.name=P1", "Project=Bridge", "Project.Load.case=2",
                                      "Material=Aluminium \xc3\xa9"}),
            rows);

  // A file that does not parse ends the reading with false; the files after it are not read.
  run.Put("ReportBuilder0.xml", "<Report><Info>");
  keys.Free();
  values.Free();
  EXPECT_FALSE(run.reader.AddReportData(keys, values));
  EXPECT_EQ(0, keys.GetCount());
  // A document without a root element also fails.
  run.Put("ReportBuilder0.xml", "<?xml version=\"1.0\"?>");
  EXPECT_FALSE(run.reader.AddReportData(keys, values));
}

}  // namespace
