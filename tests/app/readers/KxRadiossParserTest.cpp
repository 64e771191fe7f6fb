// The animation-file parser and its result table on files written by the fixture writer:
// both versions and byte orders, element types, generated IDs, part names, merged element
// results, masses, 1D tensor components, the displacement entries and the materials and
// properties that end the file.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <string>
#include <vector>

#include "KxArray.h"
#include "KxFRRecords.h"
#include "KxObject.h"
#include "KxRadiossParser.h"
#include "../AppTestSupport.h"
#include "RadiossFixtureWriter.h"
#include "FileBytes.h"

namespace {

using apptest::ScratchFolder;
using apptest::Utf8;

// Writes the file into the folder and scans it.
struct RadScanned {
  ScratchFolder folder;
  KxRadiossParser parser;
  bool scanned = false;
  explicit RadScanned(const radfixture::File& file, const std::string& name = "runA001")
  {
    const std::string bytes = radfixture::Write(file);
    testfiles::WriteBytes(folder.File(name), bytes.data(), bytes.size());
    scanned = parser.ScanFile(apptest::Kx(folder.File(name)));
  }
  struct Elements {
    std::vector<int> connectivity, ids, parts, starts, types;
  };
  bool Read(Elements& e)
  {
    e.connectivity.assign(size_t(parser.GetConnectivityLength()), -7);
    const size_t n = size_t(parser.GetNumElements());
    e.ids.assign(n, -7);
    e.parts.assign(n, -7);
    e.starts.assign(n, -7);
    e.types.assign(n, -7);
    return parser.ReadElements(e.connectivity.data(), e.ids.data(), e.parts.data(), e.starts.data(),
                               e.types.data());
  }
  std::vector<std::string> Names()
  {
    std::vector<std::string> out;
    for (int e = 0; e < parser.GetNumEntries(); e++)
      out.push_back(Utf8(parser.GetEntry(e)->m_sName));
    return out;
  }
  std::vector<int> Types()
  {
    std::vector<int> out;
    for (int e = 0; e < parser.GetNumEntries(); e++) out.push_back(parser.GetEntry(e)->m_iType);
    return out;
  }
  int Find(const char* name)
  {
    for (int e = 0; e < parser.GetNumEntries(); e++)
      if (Utf8(parser.GetEntry(e)->m_sName) == name) return e;
    return -1;
  }
  std::vector<float> Result(const char* name, int* components = nullptr)
  {
    int c = 0, count = 0;
    std::unique_ptr<float[]> values = parser.ReadResult(Find(name), &c, &count);
    if (components) *components = c;
    return values ? std::vector<float>(values.get(), values.get() + count) : std::vector<float>();
  }
};

radfixture::File RadFullFile(int magic, bool bigEndian, bool solverLayout = true)
{
  radfixture::File file = radfixture::Plate(2, 1);
  radfixture::AddBrickAndBeam(file, "Plastic Strain");
  file.magic = magic;
  file.bigEndian = bigEndian;
  file.solverLayout = solverLayout;
  file.masses = file.ids = file.partInts = true;
  file.skews = magic == 21548 ? 2 : 0;
  radfixture::Subset subset;
  subset.name = "All";
  subset.lists[1] = {0, 1};
  subset.lists[2] = {0};
  file.subsets = {subset, subset};
  return file;
}

// Both versions, both byte orders and both layouts (the solver's 8-bit texts with one
// deletion byte per element, and 16-bit texts with two) read the same mesh and values.
TEST(KxRadiossParser, BothVersionsAndByteOrdersReadTheSameMesh)
{
  for (int magic : {21547, 21548})
    for (bool big : {false, true})
      for (bool solver : {true, false}) {
        SCOPED_TRACE(std::to_string(magic) + (big ? " big-endian" : " little-endian") +
                     (solver ? " solver layout" : " 16-bit layout"));
        RadScanned s(RadFullFile(magic, big, solver));
        ASSERT_TRUE(s.scanned);
        KxRadiossParser& p = s.parser;
        EXPECT_EQ(p.GetCharBytes(), solver ? 1 : 2);
        EXPECT_EQ(p.GetFlagBytes(0), solver ? 1 : 2);
        EXPECT_EQ(p.GetFlagBytes(2), solver ? 1 : 2);
        EXPECT_EQ(p.GetMagic(), magic);
        EXPECT_EQ(p.IsByteSwapped(), big);
        EXPECT_EQ(Utf8(p.GetStateTitle()), "Crash run0.5");
        EXPECT_EQ(p.GetNumNodes(), 10);
        EXPECT_EQ(p.GetNumElements(), 2 + 1 + 1);
        EXPECT_EQ(p.GetConnectivityLength(), 8 + 8 + 2);
        EXPECT_EQ(p.GetPartCount(), 4);
        const float* xyz = p.ReadNodeCoordinates();
        ASSERT_NE(xyz, nullptr);
        EXPECT_FLOAT_EQ(xyz[3 * 4 + 0], 1.0f);  // node 4 lies at (1, 1, 0)
        EXPECT_FLOAT_EQ(xyz[3 * 4 + 1], 1.0f);
        EXPECT_FLOAT_EQ(xyz[3 * 9 + 2], 1.0f);
        const int* ids = p.ReadNodeIDs();
        ASSERT_NE(ids, nullptr);
        EXPECT_EQ(ids[9], 903);

        RadScanned::Elements e;
        ASSERT_TRUE(s.Read(e));
        EXPECT_EQ(e.connectivity, (std::vector<int>{100, 101, 104, 103, 101, 102, 105, 104, 100,
                                                    101, 104, 103, 900, 901, 903, 902, 100, 101}));
        EXPECT_EQ(e.ids, (std::vector<int>{1000, 1001, 5000, 6000}));
        EXPECT_EQ(e.parts, (std::vector<int>{0, 1, 2, 3}));
        EXPECT_EQ(e.starts, (std::vector<int>{0, 4, 8, 16}));
        EXPECT_EQ(e.types, (std::vector<int>{4, 4, 9, 0}));

        KxStringArray names;
        KxIntArray partIDs;
        ASSERT_TRUE(p.ReadPartNames(names, partIDs));
        ASSERT_EQ(names.GetCount(), 4);
        EXPECT_EQ(Utf8(names[0]), "1 Hood");
        EXPECT_EQ(Utf8(names[3]), "Bar");
        EXPECT_EQ(partIDs[3], 3);

        // The table and the values read the same in every form.
        ASSERT_TRUE(p.BuildResultTable());
        int components = 0;
        EXPECT_EQ(s.Result("Axial Force Beam Forces").back(), 1.0f);
        const std::vector<float> stress = s.Result("Stress", &components);
        EXPECT_EQ(components, 3);
        EXPECT_EQ(stress[3 * 1 + 2], 12.0f);

        // Sections without tensors, masses or IDs end the file closely: an empty array of
        // many elements takes no room.
        radfixture::File bare = RadFullFile(magic, big, solver);
        bare.bricks.tensors.clear();
        bare.beams.tensors.clear();
        bare.masses = bare.ids = bare.partInts = false;
        bare.subsets.clear();
        RadScanned b(bare);
        EXPECT_TRUE(b.scanned);
        EXPECT_EQ(b.parser.GetNumElements(), 4);
      }
}

TEST(KxRadiossParser, ElementTypesIdsAndPartsFollowTheFile)
{
  struct Case {
    int magic;
    std::vector<int> quad;
    int type;
  } cases[] = {
      {21547, {0, 1, 3, 3}, 2}, {21548, {0, 1, 3, 3}, 2}, {21547, {0, 1, 1, 0}, 0},
      {21548, {0, 1, 1, 0}, 4}, {21547, {0, 1, 3, 2}, 4},
  };
  for (const Case& c : cases) {
    radfixture::File file = radfixture::Plate(1, 1);
    file.magic = c.magic;
    file.ids = true;
    file.facets.connectivity = c.quad;
    RadScanned s(file);
    ASSERT_TRUE(s.scanned);
    RadScanned::Elements e;
    ASSERT_TRUE(s.Read(e));
    EXPECT_EQ(e.types[0], c.type) << c.magic << " " << c.quad[2] << c.quad[3];
  }

  // Equal first IDs: the section's elements are numbered after the largest ID of the other
  // sections (here the beam's 6000); sections with distinct IDs keep theirs.
  radfixture::File file = radfixture::Plate(2, 1);
  radfixture::AddBrickAndBeam(file, "X");
  file.ids = true;
  file.facets.ids = {0, 0};
  RadScanned s(file);
  RadScanned::Elements e;
  ASSERT_TRUE(s.Read(e));
  EXPECT_EQ(e.ids, (std::vector<int>{6001, 6002, 5000, 6000}));

  // The largest ID wherever it stands: the shells' first (5001) is above their last (50)
  // and the brick's 5000, so the beams of one ID twice take 5002 and 5003, none a shell's.
  radfixture::File unsorted = radfixture::Plate(2, 1);
  radfixture::AddBrickAndBeam(unsorted, "X");
  unsorted.ids = true;
  unsorted.facets.ids = {5001, 50};
  unsorted.beams.connectivity = {0, 1, 1, 2};
  unsorted.beams.ids = {0, 0};
  unsorted.beams.partEnds = {2};
  unsorted.beams.masses = {1.0f, 1.0f};
  unsorted.beams.tensors[0].values.resize(18, 1.0f);
  RadScanned u(unsorted);
  ASSERT_TRUE(u.Read(e));
  EXPECT_EQ(e.ids, (std::vector<int>{5001, 50, 5000, 5002, 5003}));

  // Without IDs the connectivity holds node indices and elements are numbered by position.
  file.ids = false;
  RadScanned plain(file);
  ASSERT_TRUE(plain.Read(e));
  EXPECT_EQ(plain.parser.ReadNodeIDs(), nullptr);
  EXPECT_EQ(e.ids, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(e.connectivity[12], 6);

  // Part definitions are exclusive ends: elements before the first belong to part 0,
  // those at or beyond the last to the last part.
  radfixture::File parts = radfixture::Plate(4, 1);
  parts.facets.partEnds = {1, 3};
  parts.facets.partNames = {"A", "B"};
  RadScanned p(parts);
  ASSERT_TRUE(p.Read(e));
  EXPECT_EQ(e.parts, (std::vector<int>{0, 1, 1, 1}));
}

TEST(KxRadiossParser, DamagedFilesFailCleanly)
{
  // Thousands of failures follow: their debug reports would only fill the log.
  KxSetDebugMode(false);
  // A node index outside the node range fails the section, with or without IDs.
  for (bool ids : {true, false}) {
    radfixture::File file = radfixture::Plate(1, 1);
    file.ids = ids;
    file.facets.connectivity[2] = 4;
    RadScanned s(file);
    ASSERT_TRUE(s.scanned);
    RadScanned::Elements e;
    EXPECT_FALSE(s.Read(e));
  }

  // Counts whose arrays would pass the end of the file fail the scan and leave no counts
  // behind to allocate for.
  std::string bytes = radfixture::Write(radfixture::Plate(1, 1));
  const size_t countsAt = 4 + 4 + 3 * 162 + 40;
  for (int field : {0, 1, 3, 5}) {
    std::string damaged = bytes;
    for (int k = 0; k < 4; k++)
      damaged[countsAt + 4 * size_t(field) + size_t(k)] = k == 3 ? '\x7f' : '\xff';
    ScratchFolder folder;
    testfiles::WriteBytes(folder.File("f001"), damaged.data(), damaged.size());
    KxRadiossParser parser;
    EXPECT_FALSE(parser.ScanFile(apptest::Kx(folder.File("f001")))) << field;
    EXPECT_EQ(parser.GetNumNodes(), 0);
    EXPECT_EQ(parser.GetNumElements(), 0);
    EXPECT_EQ(parser.ReadNodeCoordinates(), nullptr);
  }

  // A file of either layout cut at any length fails the scan with a message; what was
  // read stays usable without a crash.
  ScratchFolder folder{ScratchFolder::InMemory{}};
  const std::string path = folder.File("cut001");
  for (bool solver : {true, false}) {
    bytes = radfixture::Write(RadFullFile(21548, false, solver));
    for (size_t length = 0; length < bytes.size(); length++) {
      testfiles::WriteBytes(path, bytes.data(), length);
      KxRadiossParser parser;
      ASSERT_FALSE(parser.ScanFile(apptest::Kx(path))) << length;
      EXPECT_FALSE(KxRadiossLastMessage().empty());
      parser.BuildResultTable();
      for (int e = 0; e < parser.GetNumEntries(); e++) parser.ReadResult(e, nullptr, nullptr);
    }
  }
  KxRadiossParser missing;
  EXPECT_FALSE(missing.ScanFile(apptest::Kx(folder.File("none"))));
  KxSetDebugMode(true);
}

TEST(KxRadiossParser, PartNamesAndTextFields)
{
  struct Case {
    const char16_t* in;
    const char* out;
  } cases[] = {
      {u"12 1 0 0 0 Door inner", "12 Door inner"},
      {u"Door inner 2", "Door inner 2"},
      {u"  Door 1 2  ", "Door 1 2"},
      {u"Hood 1 2 3 4 left", "left"},
      {u"7 8 9", "7 "},
      {u"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8(KxRadiossParser::CleanPartName(c.in)), c.out) << c.out;

  // A field without a zero character ends at its last character.
  radfixture::File file = radfixture::Plate(1, 1);
  file.title = std::string(81, 'T');
  file.facets.partNames = {std::string(50, 'P'), "B"};
  RadScanned s(file);
  ASSERT_TRUE(s.scanned);
  EXPECT_EQ(Utf8(s.parser.GetStateTitle()), std::string(81, 'T') + "0.5");
  KxStringArray names;
  KxIntArray ids;
  ASSERT_TRUE(s.parser.ReadPartNames(names, ids));
  EXPECT_EQ(Utf8(names[0]), std::string(50, 'P'));
}

// The file ends with the run's materials and properties: their counts, the names of 50
// characters (zero or blank padded, or filling the field) and one int each. Every count
// of either list opens in both layouts; counts the file cannot hold, and bytes behind the
// block, are refused.
TEST(KxRadiossParser, MaterialsAndPropertiesEndTheFile)
{
  const std::vector<radfixture::Named> pool = {
      {"Dummy Material", 7},
      {"2:MAT_PIECEWISE_LINEAR_PLASTICITY:2 TITLE:", 24},
      {std::string(50, 'M'), -3},
  };
  const std::vector<radfixture::Named> properties = {
      {"1:SECTION_SHELL:1 TITLE:probe_section", 1},
      {"Beam", 3},
      {std::string(50, 'P'), 40},
  };
  for (bool solver : {true, false})
    for (bool blanks : {false, true})
      for (size_t m : {0, 1, 3})
        for (size_t p : {0, 1, 3}) {
          SCOPED_TRACE(std::string(solver ? "solver layout" : "16-bit layout") +
                       (blanks ? ", blank padded, " : ", zero padded, ") + std::to_string(m) +
                       " materials, " + std::to_string(p) + " properties");
          radfixture::File file = RadFullFile(21548, solver, solver);
          file.blankPadded = blanks;
          file.materials.assign(pool.begin(), pool.begin() + long(m));
          file.properties.assign(properties.begin(), properties.begin() + long(p));
          RadScanned s(file);
          ASSERT_TRUE(s.scanned) << KxRadiossLastMessage();
          EXPECT_EQ(s.parser.GetNumElements(), 4);
          ASSERT_EQ(s.parser.GetMaterialNames().size(), m);
          ASSERT_EQ(s.parser.GetPropertyNames().size(), p);
          for (size_t k = 0; k < m; k++) {
            EXPECT_EQ(Utf8(s.parser.GetMaterialNames()[k]), pool[k].name);
            EXPECT_EQ(s.parser.GetMaterialNumbers()[k], pool[k].number);
          }
          for (size_t k = 0; k < p; k++) {
            EXPECT_EQ(Utf8(s.parser.GetPropertyNames()[k]), properties[k].name);
            EXPECT_EQ(s.parser.GetPropertyNumbers()[k], properties[k].number);
          }
          KxStringArray names;
          KxIntArray partIDs;
          ASSERT_TRUE(s.parser.ReadPartNames(names, partIDs));
          EXPECT_EQ(Utf8(names[3]), "Bar");
        }

  // The counts are the two words behind the subsets; the 8-bit layout of a file whose
  // one material and one property take 108 bytes behind them.
  KxSetDebugMode(false);
  radfixture::File file = RadFullFile(21548, false, true);
  file.materials = {pool[0]};
  file.properties = {properties[0]};
  const std::string bytes = radfixture::Write(file);
  const size_t countsAt = bytes.size() - 2 * 54 - 8;
  struct Damage {
    const char* name;
    int materials, properties;
    const char* message;
  } damages[] = {
      {"more materials than the file holds", 2, 1, "Error reading materials and properties"},
      {"more properties than the file holds", 1, 2, "Error reading materials and properties"},
      {"a negative count", -1, 1, "Error reading materials and properties"},
      {"counts whose sum passes 32 bits", 0x7fffffff, 0x7fffffff,
       "Error reading materials and properties"},
      {"fewer than the file holds", 1, 0, "before its end"},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.name);
    std::string damaged = bytes;
    for (int k = 0; k < 4; k++) {
      damaged[countsAt + size_t(k)] = char(uint32_t(d.materials) >> (8 * k));
      damaged[countsAt + 4 + size_t(k)] = char(uint32_t(d.properties) >> (8 * k));
    }
    ScratchFolder folder;
    testfiles::WriteBytes(folder.File("m001"), damaged.data(), damaged.size());
    KxRadiossParser parser;
    EXPECT_FALSE(parser.ScanFile(apptest::Kx(folder.File("m001"))));
    EXPECT_NE(KxRadiossLastMessage().find(d.message), std::string::npos) << KxRadiossLastMessage();
  }
  // Bytes behind the block: the walk does not end at the file's end.
  ScratchFolder folder;
  const std::string longer = bytes + std::string(4, '\0');
  testfiles::WriteBytes(folder.File("m001"), longer.data(), longer.size());
  KxRadiossParser parser;
  EXPECT_FALSE(parser.ScanFile(apptest::Kx(folder.File("m001"))));
  EXPECT_NE(KxRadiossLastMessage().find("before its end"), std::string::npos)
      << KxRadiossLastMessage();
  KxSetDebugMode(true);
}

TEST(KxRadiossParser, ResultTableOrderMergesAndComponents)
{
  radfixture::File file = radfixture::Plate(2, 1);
  radfixture::AddBrickAndBeam(file, "Plastic Strain");
  file.masses = true;
  RadScanned s(file);
  ASSERT_TRUE(s.scanned);
  ASSERT_TRUE(s.parser.BuildResultTable());
  EXPECT_EQ(s.Types(), (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 110, 119, 101, 102, 103, 104, 105,
                                         106, 107, 108, 109, 1001}));
  EXPECT_EQ(s.Names()[9], "Axial Force Beam Forces");
  EXPECT_EQ(s.Names()[17], "Moment 6 Beam Forces");

  KxFRList<KxFRResult> infos;
  ASSERT_TRUE(s.parser.GetResultInfos(infos));
  std::vector<std::string> names;
  for (int i = 0; i < infos.GetSize(); i++) names.push_back(Utf8(infos[i]->m_sName));
  ASSERT_EQ(names.size(), size_t(1 + 1 + 2 + 1 + 9 + 1));
  EXPECT_EQ(names[2], "Element Mass");
  EXPECT_EQ(infos[2]->m_iID, 3);  // the first entry of the name
  EXPECT_EQ(infos[4]->m_iKind, 4);
  EXPECT_EQ(infos[4]->m_iNumComponents, 3);
  EXPECT_EQ(infos[0]->m_iMapping, 1);
  EXPECT_EQ(infos.GetSize() > 0 ? infos[infos.GetSize() - 1]->m_iKind : 0, 2);

  const float none = FLT_MAX;
  EXPECT_EQ(s.Result("Plastic Strain"), (std::vector<float>{0.0f, 0.01f, 7.5f, none}));
  EXPECT_EQ(s.Result("Element Mass"), (std::vector<float>{2, 2, 4, 1}));
  EXPECT_EQ(s.Result("Moment 6 Beam Forces"), (std::vector<float>{none, none, none, 9}));
  int components = 0;
  // The 3D tensor of the same name has six components: not merged into the 2D one.
  EXPECT_EQ(s.Result("Stress", &components),
            (std::vector<float>{0, 1, 2, 10, 11, 12, none, none, none, none, none, none}));
  EXPECT_EQ(components, 3);
  EXPECT_EQ(s.Result("Temperature").size(), size_t(10));
  EXPECT_EQ(s.parser.ReadResult(s.parser.GetNumEntries(), nullptr, nullptr), nullptr);
  EXPECT_EQ(s.parser.ReadResult(-1, nullptr, nullptr), nullptr);

  // Masses with bricks and no facets or 1D section: one node and one element mass entry.
  radfixture::File bricks = radfixture::Plate(2, 1);
  radfixture::AddBrickAndBeam(bricks, "Y");
  bricks.masses = true;
  bricks.has1D = false;
  bricks.facets = radfixture::Section();
  // A facet function over no facets merges as an empty slice.
  bricks.facets.functions = {{"Y", {}}};
  RadScanned b(bricks);
  ASSERT_TRUE(b.scanned);
  ASSERT_TRUE(b.parser.BuildResultTable());
  EXPECT_EQ(b.Types(), (std::vector<int>{2, 3, 4, 6, 8, 119, 1001}));
  EXPECT_EQ(b.Result("Element Mass"), (std::vector<float>{4}));
  EXPECT_EQ(b.Result("Y"), (std::vector<float>{7.5f}));
}

TEST(KxRadiossParser, DisplacementEntries)
{
  struct Case {
    const char* vector;
    bool equalMesh;
    bool own;
    int visibleDrop;  // entries not exposed
    bool displacementKind;
    int displacementEntry;
  } cases[] = {
      {"Displacement", true, true, 1, true, 3},
      {"Displacement", false, true, 0, true, 3},
      {"DISPLACEMENT", true, false, 0, true, 4},
      {"Velocity", true, false, 0, false, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vector + std::string(c.equalMesh ? " equal mesh" : ""));
    radfixture::File file = radfixture::Plate(1, 1);
    file.vectors[0].name = c.vector;
    RadScanned s(file);
    s.parser.m_bEqualMesh = c.equalMesh;
    ASSERT_TRUE(s.parser.BuildResultTable());
    EXPECT_EQ(s.parser.m_bOwnDisplacement, c.own);
    const int total = s.parser.GetNumEntries();
    EXPECT_EQ(s.parser.GetEntry(total - 1)->m_iType, c.equalMesh ? 10001 : 1001);
    EXPECT_EQ(s.parser.GetVisibleEntryCount(), total - c.visibleDrop);
    KxFRList<KxFRResult> infos;
    ASSERT_TRUE(s.parser.GetResultInfos(infos));
    int kind = 0;
    for (int i = 0; i < infos.GetSize(); i++)
      if (Utf8(infos[i]->m_sName) == c.vector) kind = infos[i]->m_iKind;
    EXPECT_EQ(kind, c.displacementKind ? 3 : 2);
    // A file's own vector is the exposed displacement; otherwise the computed entry.
    EXPECT_EQ(s.parser.FindDisplacementEntry(), c.displacementEntry);
    const float* xyz = s.parser.ReadNodeCoordinates();
    std::vector<float> shifted(xyz, xyz + 12);
    for (float& v : shifted) v -= 1.0f;
    std::unique_ptr<float[]> derived = s.parser.DeriveDisplacement(shifted.data(), 4);
    ASSERT_NE(derived, nullptr);
    EXPECT_EQ(derived[5], 1.0f);
    EXPECT_EQ(s.parser.DeriveDisplacement(shifted.data(), 5), nullptr);
    std::unique_ptr<float[]> own = s.parser.ReadVector(3, nullptr, 0);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own[2], 3.0f);
  }
}

}  // namespace
