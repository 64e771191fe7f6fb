// The metadata the generic kit reader gives of exchange files that the tests write, as
// text against checked-in dumps (tests/data/kit/*.meta; with PX_WRITE_FIXTURES set the
// test writes them instead): states from one id and from two, sections and phases in one
// group, real and imaginary parts as two groups, names made unique by their mapping or
// "*", states named by time, frequency, load factor and none, sets with and without a
// name, titles from the last titled dataset, model datasets that carry a "Contents" and a
// file without results.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "FileBytes.h"
#include "KitExchangeReader.h"
#include "KitRoadFixture.h"
#include "KxFRRecords.h"
#include "VdmBlockModel.h"
#include "../AppTestSupport.h"
#include "fekit/KitExchangeLibrary.h"
#include "fekit/TempDir.h"
#include "vdm/vdm_DataFun.h"

namespace {

std::string GoldenIds(const KxIntArray* ids)
{
  std::string text = "[";
  for (int i = 0; ids && i < ids->GetCount(); i++)
    text += (i ? " " : "") + std::to_string((*ids)[i]);
  return text + "]";
}

// The reader's metadata of the file, one line per entry.
std::string GoldenDump(const std::string& path)
{
  KitExchangeReader reader;
  KxStringArray files;
  files.Add(KxString(path.c_str()));
  if (!reader.Init(files, nullptr)) return "refused\n";
  KxFRMetaData meta;
  if (!reader.GetMetaData(meta, nullptr)) return "no metadata\n";
  std::string out;
  char line[512];
  std::snprintf(line, sizeof line, "title \"%s\" subtitle \"%s\" analysis %d\n",
                apptest::Utf8(meta.m_sAnalysisTitle).c_str(),
                apptest::Utf8(meta.m_sAnalysisDescription).c_str(), meta.m_iAnalysisType);
  out += line;
  out += "units";
  for (int u = 0; u < reader.GetUnitNames().GetCount(); u++)
    out += " \"" + apptest::Utf8(reader.GetUnitNames()[u]) + "\"";
  out += "\n";
  for (int i = 0; i < meta.m_apResults.GetSize(); i++) {
    const KxFRResult& r = *meta.m_apResults[i];
    std::snprintf(line, sizeof line,
                  "result %d \"%s\" kind %d sub %d mapping %d components %d unit \"%s\" "
                  "quantity \"%s\" load %d sections %s\n",
                  r.m_iID, apptest::Utf8(r.m_sName).c_str(), r.m_iKind, r.m_iSubKind, r.m_iMapping,
                  r.m_iNumComponents, apptest::Utf8(r.m_sUnit).c_str(),
                  apptest::Utf8(r.m_sText).c_str(), r.m_ucLoadDefault,
                  GoldenIds(r.GetSectionIDs()).c_str());
    out += line;
  }
  for (int i = 0; i < meta.m_apResultSections.GetSize(); i++) {
    std::snprintf(line, sizeof line, "section %d \"%s\"\n", meta.m_apResultSections[i]->m_iID,
                  apptest::Utf8(meta.m_apResultSections[i]->m_sName).c_str());
    out += line;
  }
  for (int i = 0; i < meta.m_apStates.GetSize(); i++) {
    const KxFRState& s = *meta.m_apStates[i];
    std::snprintf(line, sizeof line, "state %d parent %d%s \"%s\" reference %d %g results %s\n",
                  s.m_iID, s.m_iParentID, s.m_bGroup ? " group" : "",
                  apptest::Utf8(s.m_sName).c_str(), s.m_iReferenceKind, double(s.m_fReferenceValue),
                  GoldenIds(s.GetResultIDs()).c_str());
    out += line;
  }
  for (int i = 0; i < meta.m_apSetInfos.GetSize(); i++) {
    const KxFRSetInfo& s = *meta.m_apSetInfos[i];
    std::snprintf(line, sizeof line, "set %d \"%s\" type %d items %d\n", s.m_iID,
                  apptest::Utf8(s.m_sName).c_str(), s.m_iItemType, s.m_iNumItems);
    out += line;
  }
  for (int i = 0; i < meta.m_apElementProperties.GetSize(); i++)
    for (int k = 0; k < meta.m_apElementProperties[i]->m_apNames.GetSize(); k++) {
      const KxFRElementPropertyName& n = *meta.m_apElementProperties[i]->m_apNames[k];
      std::snprintf(line, sizeof line, "part %d \"%s\"\n", n.m_iID,
                    apptest::Utf8(n.m_sName).c_str());
      out += line;
    }
  return out;
}

void GoldenPut(vdm_DataFun* df, const char* name,
               const std::vector<std::pair<const char*, const char*>>& texts,
               const std::vector<std::pair<const char*, float>>& floats = {})
{
  const int idst = kittest::KitLibPut(df, name, 1, 1, 2, std::vector<float>{1.0f});
  for (const auto& t : texts) vdm_DataFunSetAttribute(df, idst, t.first, 0, 3, t.second);
  for (const auto& f : floats) vdm_DataFunSetAttribute(df, idst, f.first, 1, 2, &f.second);
}

// Results of one id each, over the block model: groups, names and state references.
void GoldenNames(vdm_DataFun* df)
{
  // Two sections and a phase of one stress: one group.
  for (const char* name : {"S.SEC.TOP.E:1", "S.SEC.BOT.E:1", "S.SEC.TOP.PHA.90.E:1"})
    GoldenPut(df, name, {{"Contents", "Stress"}, {"DataType", "Tensor"}}, {{"Time", 0.25f}});
  // Real and imaginary parts: two groups.
  GoldenPut(df, "V.N:2", {{"Contents", "Velocity"}, {"DataType", "Vector"}, {"Complex", "Real"}},
            {{"Frequency", 12.5f}});
  GoldenPut(df, "V.PHA.90.N:2",
            {{"Contents", "Velocity"}, {"DataType", "Vector"}, {"Complex", "Imaginary"}},
            {{"Frequency", 12.5f}});
  // One name per node and per element, then twice the same mapping.
  GoldenPut(df, "TEMP.N:3", {{"Contents", "Temperature"}, {"DataType", "Scalar"}},
            {{"LoadFactor", 0.75f}});
  GoldenPut(df, "TEMP.E:3", {{"Contents", "Temperature"}, {"DataType", "Scalar"}},
            {{"LoadFactor", 0.75f}});
  GoldenPut(df, "D.N:4", {{"Contents", "Eigenvector - vibration mode"}, {"DataType", "Vector"}});
  GoldenPut(df, "A.N:4", {{"Contents", "Eigenvector"}, {"DataType", "Vector"}});
  GoldenPut(df, "KE.N:4",
            {{"Contents", "Eigenvector"}, {"DataType", "Scalar"}, {"Title", "First"}});
  GoldenPut(df, "HEAT.N:4", {{"Contents", "Heat"}, {"Title", "Last"}, {"Subtitle", "of two"}});
  // Model data that carries a "Contents": never a result.
  GoldenPut(df, "OFFSET.VEC.EL:1", {{"Contents", "Offsets"}, {"DataType", "Vector"}});
  GoldenPut(df, "EMT.VEC.E:1", {{"Contents", "Material axes"}, {"DataType", "Vector"}});
  // A set without a name beside the model's named one.
  kittest::KitLibPut(df, "SET.ELEM.T:9", 1, 1, 1, std::vector<int>{2});
}

struct GoldenCase {
  const char* name;
  void (*write)(const std::string& path);
};

void WriteRoad(const std::string& path)
{
  kitroad::Write(path);
}

void WriteWithModel(const std::string& path, void (*more)(vdm_DataFun*))
{
  vis_IdTran *nodeSystems = nullptr, *elemSystems = nullptr;
  const int parts[4] = {1, 1, 2, 2};
  vis_Model* model = vdmtest::BuildBlockModel(parts, {}, 1, &nodeSystems, &elemSystems);
  kittest::KitExchangeWrite(
      path, model, {}, more ? more : [](vdm_DataFun*) {});
  vis_IdTranEnd(nodeSystems);
  vis_IdTranEnd(elemSystems);
  vis_ModelDelete(model);
  vis_ModelEnd(model);
}

void WriteNames(const std::string& path)
{
  WriteWithModel(path, GoldenNames);
}

void WriteModelOnly(const std::string& path)
{
  WriteWithModel(path, nullptr);
}

TEST(VdmReaderGolden, MetadataOfExchangeFilesAsText)
{
  const GoldenCase cases[] = {
      {"road", WriteRoad}, {"names", WriteNames}, {"model", WriteModelOnly}};
  kittest::TempDir dir;
  const std::string data = std::string(PX_SOURCE_DIR) + "/tests/data/kit/";
  for (const GoldenCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File(std::string(c.name) + ".exf");
    c.write(path);
    const std::string dump = GoldenDump(path);
    const std::string golden = data + c.name + ".meta";
    if (std::getenv("PX_WRITE_FIXTURES"))
      ASSERT_TRUE(testfiles::WriteBytes(golden, dump.data(), dump.size()));
    else
      EXPECT_EQ(dump, testfiles::ReadBytes(golden));
  }
}

}  // namespace
