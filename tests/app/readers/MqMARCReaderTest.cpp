// The MARC post-file reader on files of the fixture writer: the Fortran record file, the
// name tables and records, every combination of form, style, byte order and revision
// threshold read through the reader, remeshing, refusals, truncated files and two files
// open at once through the data manager.
#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <cmath>
#include <string>
#include <vector>

#include "KxArray.h"
#include "KxDataFEMInterface.h"
#include "KxDataFEMModel.h"
#include "KxDataFEMGeometry.h"
#include "KxDataFEMPart.h"
#include "KxDataInterface.h"
#include "KxDataManager.h"
#include "KxDataState.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxError.h"
#include "KxFRRecords.h"
#include "KxFortranFile.h"
#include "KxIntPairArray.h"
#include "KxMARCFileDataReader.h"
#include "KxMARCRecords.h"
#include "KxVector.h"
#include "MqMARCReader.h"
#include "MqMARCReaderVdm.h"
#include "MqReaderRegistration.h"
#include "../AppTestSupport.h"
#include "FileBytes.h"
#include "MarcFixtureWriter.h"

namespace {

using apptest::ScratchFolder;

std::string MarcName(const KxString& s)
{
  return apptest::Utf8(s);
}

// ---- the Fortran record file -------------------------------------------------------

KxFortranFile* MarcOpenBytes(const ScratchFolder& folder, const std::string& bytes)
{
  const std::string path = folder.File("f.bin");
  if (!testfiles::WriteBytes(path, bytes.data(), bytes.size())) return nullptr;
  auto* file = new KxFortranFile(apptest::Kx(path));
  if (!file->Open()) {
    delete file;
    return nullptr;
  }
  return file;
}

std::string MarcWords(std::initializer_list<uint32_t> words)
{
  std::string out;
  for (uint32_t w : words) out.append(reinterpret_cast<const char*>(&w), 4);
  return out;
}

TEST(KxFortranFile, FramedReadsPassOverTheLengthWordsWhatever_TheyHold)
{
  ScratchFolder folder;
  // Unframed: two values; framed: the same payload between two arbitrary words.
  for (bool markers : {false, true}) {
    const std::string bytes = markers ? MarcWords({999, 7, 8, 12345}) : MarcWords({7, 8});
    std::unique_ptr<KxFortranFile> file(MarcOpenBytes(folder, bytes));
    ASSERT_TRUE(file);
    file->SetRecordMarkers(markers);
    int a = 0, b = 0;
    ASSERT_TRUE(file->ReadInts2Record(a, b));
    EXPECT_EQ(a, 7);
    EXPECT_EQ(b, 8);
    long long position = 0;
    file->GetPosition(position);
    EXPECT_EQ(position, (long long)bytes.size());
    // A tuple that cannot be read whole leaves its outputs alone.
    EXPECT_FALSE(file->ReadInts2(a, b));
    EXPECT_EQ(a, 7);
  }
  KxFortranFile closed(KxString(u"/nonexistent"));
  EXPECT_TRUE(closed.Skip(0));
  EXPECT_FALSE(closed.Skip(4));
}

TEST(KxFortranFile, TextWordsSwappingAndFormattedNumbers)
{
  ScratchFolder folder;
  // A letter followed by three blanks, and the letter's code as a little-endian integer.
  std::string text = "A   B   ";
  text += MarcWords({'A', 'B'});
  std::unique_ptr<KxFortranFile> file(MarcOpenBytes(folder, text));
  ASSERT_TRUE(file);
  file->SetSwap(true);  // text is never swapped
  KxString first, second;
  EXPECT_EQ(file->ReadChars(first, 2), 2);
  EXPECT_EQ(file->ReadChars(second, 2), 2);
  EXPECT_EQ(MarcName(first), "AB");
  EXPECT_EQ(MarcName(second), "AB");

  std::unique_ptr<KxFortranFile> swapped(MarcOpenBytes(folder, MarcWords({0x01000000u})));
  swapped->SetSwap(true);
  int one = 0;
  EXPECT_TRUE(swapped->ReadInts(&one, 1));
  EXPECT_EQ(one, 1);

  // Formatted: numbers across line ends, Fortran exponents, no locale.
  const char* previous = setlocale(LC_NUMERIC, "de_DE.UTF-8");
  std::unique_ptr<KxFortranFile> formatted(
      MarcOpenBytes(folder, "1 2 3\n  4\r\n5 -6\n2.5E+01 -1.0D-1 .5\n"));
  formatted->SetBinary(false);
  int values[6];
  ASSERT_TRUE(formatted->ReadInts(values, 6));
  EXPECT_EQ(values[5], -6);
  float reals[3];
  ASSERT_TRUE(formatted->ReadFloats(reals, 3));
  EXPECT_FLOAT_EQ(reals[0], 25.0f);
  EXPECT_FLOAT_EQ(reals[1], -0.1f);
  EXPECT_FLOAT_EQ(reals[2], 0.5f);
  EXPECT_FALSE(formatted->ReadFloats(reals, 1));
  EXPECT_FALSE(formatted->HasError());  // the end of the file is no error
  if (previous) setlocale(LC_NUMERIC, "C");

  // Lines longer than the buffer come in pieces.
  std::unique_ptr<KxFortranFile> lines(MarcOpenBytes(folder, std::string(500, 'x') + "\nend\n"));
  char buffer[391];
  ASSERT_TRUE(lines->ReadString(buffer, sizeof buffer));
  EXPECT_EQ(strlen(buffer), 390u);
  ASSERT_TRUE(lines->ReadString(buffer, sizeof buffer));
  EXPECT_EQ(std::string(buffer), std::string(110, 'x') + "\n");
}

// ---- names and tables --------------------------------------------------------------

TEST(KxMARCNames, StepTypesNodalAndElementCodes)
{
  struct Case {
    int kind;  // 0 step type, 1 nodal bracketed, 2 nodal classic, 3 element
    int code;
    const char* name;
  };
  const Case cases[] = {
      {0, 0, "Time"},
      {0, 4, "Complex harmonic"},
      {0, 7, "(Unknown step type)"},
      {1, 9, "External Fluid Force"},
      {2, 9, "Real Part of Complex Displacements"},
      {1, 13, "Readction Sound Source"},
      {1, 40, "Herrmann Variable"},
      {1, 41, "UNKNOWN"},
      {2, 35, "UNKNOWN"},
      {2, 0, "UNKNOWN"},
      {3, 11, "Stress component 1"},
      {3, 2011, "Stress component 1 Layer 2"},
      {3, 17, "Equivalent von Mises stress"},
      {3, 30, "User defined (30)"},
      {3, 108, "Interlaminar shear for thick composite elements 1"},
      {3, 196, "Mass flux vector component 3"},
      {3, 311, "Stress tensor comp 11"},
      {3, 316, "Stress tensor comp 31"},
      {3, 466, "Total strain in preferred dir tensor comp 31"},
      {3, 317, "User defined (317)"},
      {3, 310, "User defined (310)"},
      {3, 1500, "User defined (500) Layer 1"},
  };
  for (const Case& c : cases) {
    KxString name;
    if (c.kind == 0) KxMARCStepTypeName(name, c.code);
    if (c.kind == 1 || c.kind == 2) KxMARCNodalPostCodeName(name, c.code, c.kind == 1);
    if (c.kind == 3) KxMARCElementPostCodeName(name, c.code);
    EXPECT_EQ(MarcName(name), c.name) << c.kind << " " << c.code;
  }
}

TEST(KxMARCNames, ResultEntriesTakeLabelsOrCodeNames)
{
  KxMARCResultTable table;
  ASSERT_TRUE(table.AddNodalVector(1, 3));
  ASSERT_TRUE(table.AddNodalComponents(20, 2));
  ASSERT_TRUE(table.Add(17, 0, KX_MARC_SCALAR, KX_MARC_AT_ELEMENTS, u" \t\r\n"));
  ASSERT_TRUE(table.Add(11, 0, KX_MARC_SCALAR, KX_MARC_AT_ELEMENTS, u"Mine"));
  const char* expected[] = {"Displacement",   "Displacement X",    "Displacement Y",
                            "Displacement Z", "Displacement Magnitude", "Magnetic Potential",
                            "Magnetic Potential", "Equivalent von Mises stress", "Mine"};
  ASSERT_EQ(table.GetCount(), 9);
  for (int i = 0; i < 9; i++) {
    KxString name;
    table.Get(i)->GetName(name, true);
    EXPECT_EQ(MarcName(name), expected[i]) << i;
  }
  KxMARCResultEntry other;
  other.m_iLocation = 3;
  KxString name(u"x");
  other.GetName(name, false);
  EXPECT_TRUE(name.IsEmpty());
}

TEST(KxMARCRecords, ResultTableNumbering)
{
  KxMARCResultTable table;
  EXPECT_EQ(table.NextID(), 1);
  EXPECT_EQ(table.FindByID(1), nullptr);
  // One increment: vector of code 1, scalar of code 14, element scalar of code 17.
  ASSERT_TRUE(table.AddNodalVector(1, 3));
  ASSERT_TRUE(table.AddNodalScalar(14));
  ASSERT_TRUE(table.AddElementComponents(17, 1, u"L"));
  EXPECT_EQ(table.NextID(), 8);
  EXPECT_EQ(table.FindByID(6)->m_iCode, 14);
  EXPECT_EQ(MarcName(table.FindByID(7)->m_sLabel), "L");
  EXPECT_EQ(table.FindByID(5)->m_iKind, KX_MARC_MAGNITUDE);
  // The same results again add nothing; a second label does not replace the first.
  ASSERT_TRUE(table.AddElementComponents(17, 1, u"Other"));
  ASSERT_TRUE(table.AddNodalScalar(14));
  EXPECT_EQ(table.GetCount(), 7);
  EXPECT_EQ(MarcName(table.FindByID(7)->m_sLabel), "L");
  // A present whole vector adds nothing, even with other components.
  KxMARCResultTable partial;
  partial.Add(2, -1, KX_MARC_VECTOR, KX_MARC_AT_NODES);
  EXPECT_TRUE(partial.AddNodalVector(2, 3));
  EXPECT_EQ(partial.GetCount(), 1);
}

TEST(KxMARCRecords, SetListsAndHeaderGroups)
{
  KxMARCSetList list;
  EXPECT_EQ(list.FindByID(1), -1);
  EXPECT_EQ(list.AddSet(KxString(u"A"), 0, 3), 1);
  EXPECT_EQ(list.AddSet(KxString(u"B"), 2, 1), 2);
  EXPECT_EQ(list.AddSet(KxString(u"A"), 7, 9), 1);
  EXPECT_EQ(list.Get(0)->m_iMembers, 3);

  KxMARCSetList source, target;
  KxMARCSet a, b;
  a.m_iID = 2;
  b.m_iID = 5;
  ASSERT_EQ(source.AddCopy(a), 2);
  ASSERT_EQ(source.AddCopy(b), 5);
  EXPECT_EQ(source.AddCopy(b), -1);
  ASSERT_TRUE(target.Assign(source));
  EXPECT_EQ(target.GetNextID(), 6);
  EXPECT_EQ(target.AddSet(KxString(u"new"), 0, 1), 6);
  // Two sets of one ID cannot be copied: the list is left empty.
  KxMARCSetList twice;
  twice.AddSet(KxString(u"x"), 0, 1);
  twice.AddSet(KxString(u"y"), 0, 1);
  KxMARCSetList copy;
  copy.AddSet(KxString(u"old"), 0, 1);
  EXPECT_TRUE(copy.Assign(twice));
  EXPECT_EQ(copy.GetCount(), 2);

  KxMARCHeaderWords from, to;
  for (int i = 0; i < KxMARCHeaderWords::kCount; i++) from[i] = i + 100;
  to.CopyGroup(from, 6);
  for (int i = 0; i < KxMARCHeaderWords::kCount; i++) EXPECT_EQ(to[i], 0);
  to.CopyGroup(from, 17);
  EXPECT_EQ(to[32], 0);
  for (int i = 33; i <= 41; i++) EXPECT_EQ(to[i], i + 100);
}

TEST(KxMARCRecords, AnalysisTypeTable)
{
  int n = 0, codes[10];
  ASSERT_TRUE(KxMARCAnalysisNodalCodes(13, &n, codes));
  EXPECT_EQ(n, 4);
  EXPECT_EQ(codes[0], -1);
  EXPECT_EQ(KxMARCAnalysisNodalValues(13, 3), 0);
  EXPECT_EQ(KxMARCAnalysisNodalValuesFirst(2, 13, 3), 2);
  EXPECT_EQ(KxMARCAnalysisNodalValuesFirst(2, 75, 3), -1);
  EXPECT_FALSE(KxMARCAnalysisNodalCodes(75, &n, codes));
  EXPECT_EQ(KxMARCAnalysisNodalCount(0), 0);
  EXPECT_EQ(KxMARCAnalysisNodalValues(4, 3), 15);
  EXPECT_EQ(KxMARCAnalysisNodalValues(29, 3), 5);
  EXPECT_EQ(KxMARCAnalysisNodalValuesFirst(3, 4, 3), 9);
  EXPECT_TRUE(KxMARCIsVectorNodalCode(9, true));
  EXPECT_FALSE(KxMARCIsVectorNodalCode(9, false));
  EXPECT_TRUE(KxMARCIsVectorNodalCode(29, false));
  EXPECT_FALSE(KxMARCIsVectorNodalCode(30, false));
  EXPECT_TRUE(KxMARCIsVectorNodalCode(37, true));
  EXPECT_FALSE(KxMARCIsVectorNodalCode(38, true));
  int types = 0;
  EXPECT_EQ(KxMARCMapElementType(7, &types), 9);
  EXPECT_EQ(types, 8);
  EXPECT_EQ(KxMARCMapElementType(8, &types), 21);
  EXPECT_EQ(KxMARCIntegrationPoints(7), 8);
  EXPECT_EQ(KxMARCIntegrationPoints(0), 1);
  EXPECT_EQ(KxMARCIntegrationPoints(24), 28);
  EXPECT_EQ(KxMARCIntegrationPoints(148), 20);
  EXPECT_EQ(KxMARCIntegrationPoints(11), 4);
}

// ---- files through the reader ------------------------------------------------------

enum MarcForm { kFramed, kUnframed, kFormatted };

struct MarcVariant {
  MarcForm form;
  bool bracketed;
  bool swap;
  int revision;
};

std::string MarcVariantName(const MarcVariant& v)
{
  return std::string(v.form == kFramed ? "framed" : v.form == kUnframed ? "unframed" : "formatted") +
         (v.bracketed ? " bracketed" : " classic") + (v.swap ? " swapped" : "") + " rev " +
         std::to_string(v.revision);
}

// A hexahedron (solver type 7) and a quadrilateral, two element sets and a node set, a
// rigid die from revision 7, two element variables over eight points, one increment.
marcfixture::File MarcModel(const MarcVariant& v)
{
  marcfixture::File f;
  f.binary = v.form != kFormatted;
  f.markers = v.form == kFramed;
  f.swap = v.swap;
  f.bracketed = v.bracketed;
  f.revision = v.revision;
  f.title = "Block on plate";
  f.points = 8;
  f.springs = 1;
  f.ties = 1;
  f.transforms = 1;
  f.loads = 2;
  f.mesh = marcfixture::Hexahedron(v.revision >= 7);
  f.mesh.elements.push_back({2, 3, {1, 2, 3, 4}});
  f.mesh.sets.push_back({"NODES", 1, {1, 2}});
  f.mesh.sets.push_back({"ALL", 0, {1, 2}});
  f.elementVariables = {{17, ""}, {11, "MyStress"}};
  marcfixture::Increment inc;
  inc.number = 1;
  inc.t0 = 0.5f;
  inc.motion = {{2.5f, 0.0f, 0.0f, 0.0f}};
  for (int e = 0; e < 2; e++)
    for (int p = 0; p < 8; p++) {
      inc.elementValues.push_back(float(p + 1) * float(e + 1));  // code 17
      inc.elementValues.push_back(-1.0f);                        // code 11
    }
  const int nodes = 8;
  if (v.bracketed) {
    marcfixture::NodalResult displacement{"Displacement", 1, 3, 1, true, {}};
    marcfixture::NodalResult temperature{"Temperature", 14, 1, 1, true, {}};
    for (int i = 0; i < nodes; i++) {
      displacement.values.insert(displacement.values.end(),
                                 {0.1f * float(i), 0.2f * float(i), 0.3f * float(i)});
      temperature.values.push_back(20.0f + float(i));
    }
    inc.results = {displacement, temperature};
  } else {
    // Analysis type 4: displacements, velocities, accelerations, external and reaction
    // forces, three components each.
    for (int i = 0; i < nodes; i++)
      for (int code = 0; code < 5; code++)
        inc.nodeRecords.insert(inc.nodeRecords.end(), {0.1f * float(i) + float(code),
                                                       0.2f * float(i), 0.3f * float(i)});
  }
  f.increments.push_back(inc);
  return f;
}

std::vector<MarcVariant> MarcVariants()
{
  std::vector<MarcVariant> out;
  for (MarcForm form : {kFramed, kUnframed, kFormatted})
    for (bool bracketed : {false, true})
      for (bool swap : {false, true})
        for (int revision : {6, 9, 12}) {
          if (swap && form == kFormatted) continue;
          out.push_back({form, bracketed, swap, revision});
        }
  return out;
}

struct MarcOpened {
  MqMARCReader reader;
  KxFRMetaData meta;
  bool Open(const std::string& path)
  {
    KxStringArray names;
    names.Add(apptest::Kx(path));
    return reader.Init(names, nullptr) && reader.GetMetaData(meta, nullptr);
  }
  const KxFRResult* Result(const char* name) const
  {
    for (int i = 0; i < meta.m_apResults.GetSize(); i++)
      if (MarcName(meta.m_apResults[i]->m_sName) == name) return meta.m_apResults[i];
    return nullptr;
  }
};

std::string MarcPut(const ScratchFolder& folder, const std::string& name,
                    const marcfixture::File& file)
{
  const std::string bytes = marcfixture::Write(file);
  const std::string path = folder.File(name);
  EXPECT_TRUE(testfiles::WriteBytes(path, bytes.data(), bytes.size()));
  return path;
}

TEST(MqMARCReader, EveryFormStyleByteOrderAndRevision)
{
  ScratchFolder folder;
  for (const MarcVariant& v : MarcVariants()) {
    SCOPED_TRACE(MarcVariantName(v));
    const std::string path = MarcPut(folder, "model.t16", MarcModel(v));
    MarcOpened o;
    ASSERT_TRUE(o.Open(path)) << MarcName(o.reader.GetErrorRecord()
                                              ? o.reader.GetErrorRecord()->GetMessage()
                                              : KxString());
    EXPECT_EQ(o.reader.IsBracketed(), v.bracketed);
    EXPECT_EQ(MarcName(o.meta.m_sAnalysisTitle), "Block on plate");
    const bool dies = v.revision >= 7;
    ASSERT_EQ(o.meta.m_apGeometries.GetSize(), 1);
    EXPECT_EQ(o.meta.m_apGeometries[0]->m_apGroups.GetSize(), dies ? 2 : 1);
    ASSERT_EQ(o.meta.m_apStates.GetSize(), 1);
    EXPECT_EQ(MarcName(o.meta.m_apStates[0]->m_sName), "Time: 0.5");
    // Two element sets; the node set is not one.
    ASSERT_EQ(o.meta.m_apSetInfos.GetSize(), 2);
    EXPECT_EQ(MarcName(o.meta.m_apSetInfos[1]->m_sName), "ALL");
    EXPECT_EQ(o.meta.m_apSetInfos[1]->m_iNumItems, 2);
    // The element-set property: "Noname", the sets, the die.
    const KxFRElementProperty* property = o.meta.m_apElementProperties[0];
    ASSERT_EQ(property->m_apNames.GetSize(), dies ? 4 : 3);
    EXPECT_EQ(MarcName(property->m_apNames[1]->m_sName), "HEXSET");
    if (dies)
      EXPECT_EQ(MarcName(property->m_apNames[3]->m_sName), v.bracketed ? "RIGID" : "Die 4");

    KxFRGeometrySpec spec;
    spec.m_iStateID = 1;
    KxFRGeometryData geometry;
    ASSERT_TRUE(o.reader.GetGeometry(spec, geometry, nullptr));
    ASSERT_EQ(geometry.m_apNodeGroups.GetSize(), dies ? 2 : 1);
    EXPECT_EQ(geometry.GetNodeGroup(0)->GetNumNodes(), 8);
    EXPECT_FLOAT_EQ(geometry.GetNodeGroup(0)->GetCoordinates()[3 * 6 + 2], 1.0f);
    const KxFRElementGroup* model = geometry.GetElementGroup(0);
    ASSERT_EQ(model->m_iNumElements, 2);
    EXPECT_EQ(model->GetType(0), 9);
    const int reordered[8] = {1, 4, 3, 2, 5, 8, 7, 6};
    for (int i = 0; i < 8; i++) EXPECT_EQ(model->GetConnectivityAt(i), reordered[i]);
    EXPECT_EQ(model->GetType(1), 4);
    // Element 1 is in both sets: the last one wins.
    EXPECT_EQ(model->GetColumnValue(0, 0), 2);
    if (dies) {
      ASSERT_EQ(geometry.m_apElementGroups.GetSize(), 2);
      const KxFRElementGroup* die = geometry.GetElementGroup(1);
      EXPECT_EQ(die->m_iNumElements, 2);
      EXPECT_EQ(die->m_iNodeGroupIndex, 1);
      EXPECT_EQ(die->GetConnectivityAt(3), 203);
      EXPECT_EQ(die->GetColumnValue(0, 1), 3);
      EXPECT_EQ(geometry.GetNodeGroup(1)->GetIDs()[2], 203);
    }

    // The element average of code 17 over the eight points: 4.5 for the hexahedron.
    const KxFRResult* mises = o.Result("Equivalent von Mises stress");
    ASSERT_NE(mises, nullptr);
    EXPECT_EQ(mises->m_iMapping, 2);
    KxFRResultSpec request;
    request.m_iStateID = 1;
    request.m_iResultID = mises->m_iID;
    KxFRResultData values;
    ASSERT_TRUE(o.reader.GetResults(request, values, nullptr));
    ASSERT_EQ(values.GetNumBlocks(), 1);
    EXPECT_FLOAT_EQ(values.GetBlock(0)->GetValues()[0], 4.5f);
    // The quadrilateral (four points by its type) sums eight records of 2 … 16.
    EXPECT_FLOAT_EQ(values.GetBlock(0)->GetValues()[1], 72.0f / 4.0f);
    EXPECT_NE(o.Result("MyStress"), nullptr);

    const KxFRResult* displacement = o.Result(v.bracketed ? "Displacement" : "Displacements");
    ASSERT_NE(displacement, nullptr);
    EXPECT_EQ(displacement->m_iKind, 3);
    EXPECT_EQ(displacement->m_iNumComponents, 3);
    request.m_iResultID = displacement->m_iID;
    KxFRDisplacementData moved;
    ASSERT_TRUE(o.reader.GetDisplacements(request, moved, nullptr));
    ASSERT_EQ(moved.GetNumBlocks(), dies ? 2 : 1);
    EXPECT_FLOAT_EQ(moved.GetBlock(0)->GetVectors()[3 * 7 + 1], 0.2f * 7);
    if (dies) {
      EXPECT_EQ(moved.GetBlock(1)->m_iNumItems, 3);
      EXPECT_NEAR(moved.GetBlock(1)->GetVectors()[6], 0.5f, 1e-6f);
      EXPECT_NEAR(moved.GetBlock(1)->GetVectors()[7], 0.0f, 1e-6f);
    }
    KxFRResultData vectors;
    ASSERT_TRUE(o.reader.GetResults(request, vectors, nullptr));
    EXPECT_EQ(vectors.GetNumBlocks(), 1);  // no die values with the displacement values

    // Temperature (bracketed, one value per node) or the velocities (classic, the second
    // variable of each node record).
    const KxFRResult* other = o.Result(v.bracketed ? "Temperature" : "Velocities");
    ASSERT_NE(other, nullptr);
    request.m_iResultID = other->m_iID;
    KxFRResultData others;
    ASSERT_TRUE(o.reader.GetResults(request, others, nullptr));
    ASSERT_EQ(others.GetNumBlocks(), 1);
    if (v.bracketed)
      EXPECT_FLOAT_EQ(others.GetBlock(0)->GetValues()[2], 22.0f);
    else
      EXPECT_FLOAT_EQ(others.GetBlock(0)->GetValues()[3 * 2], 0.1f * 2 + 1.0f);

    KxFRSet set;
    ASSERT_TRUE(o.reader.GetSet(o.meta.m_apSetInfos[1]->m_iID, set, nullptr));
    ASSERT_EQ(set.GetNumItems(), 2);
    EXPECT_EQ(set.GetItem(1).m_iValue, 2);
  }
}

}  // namespace
