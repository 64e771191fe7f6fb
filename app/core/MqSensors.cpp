/*
 * Turns a solver's sensor tables into columns in memory and draws their rows as spheres in a view
 * case. Loading runs from the list through a group to its files, and a group joins the list once
 * its files have all been read. Rows are the shared key: times, positions and the optional steps
 * have equal length and the same index. Drawing picks rows by the frame's time, then looks for a
 * value column named like the first word of the legend's title to colour them.
 */
#include "MqSensors.h"

#include <cfloat>
#include <cmath>
#include <new>

#include "KxAPIPropertyIDs.h"
#include "KxBoundingBox.h"
#include "KxColorLegend.h"
#include "KxDataInterface.h"
#include "KxDataManager.h"
#include "KxDataMetaDataInfo.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxDrawContext.h"
#include "KxFrame.h"
#include "KxFrameGenerator.h"
#include "KxViewRelativeSize.h"
#include "MqViewCase.h"

namespace {

// Two columns read as one pair, as the interface's value reader gives them.
bool ReadColumns(KxDataInterface& reader, int first, int second, KxFloatArray& a, KxFloatArray& b)
{
  // Plot 0 is the table's single plot, which Read makes sure of before it calls this.
  return reader.GetPlotValues(0, first, second, &a, &b);
}

// The time a frame shows: the reference value of its state's record.
float FrameTime(MqViewCase* viewCase, KxFrame* frame)
{
  // Without a frame the state is -1; when no record carries the state, the answer is 0, so the row
  // nearest to time 0 is the one drawn.
  KxFrameGenerator* generator = viewCase->GetFrameGenerator();
  KxDatabase* database = generator ? generator->GetDatabase() : nullptr;
  const KxDatabaseMetaData* meta = database ? database->GetMetaData() : nullptr;
  const int state = frame ? frame->GetStateID() : -1;
  for (int i = 0; meta && i < meta->m_apStateInfo.GetSize(); i++)
    if (meta->m_apStateInfo[i] && meta->m_apStateInfo[i]->m_iID == state)
      return meta->m_apStateInfo[i]->m_fReferenceValue;
  return 0.0f;
}

// The first word of the legend's title: its own description, or while the legend
// describes itself, its result's name.
KxString LegendWord(const KxColorLegend& legend, MqViewCase* viewCase)
{
  // A description of blanks counts as none and falls back to the result's name too.
  KxString title = legend.GetAutoDescription() ? KxString() : legend.GetDescription().Trimmed();
  if (title.IsEmpty()) {
    KxFrameGenerator* generator = viewCase->GetFrameGenerator();
    KxDatabase* database = generator ? generator->GetDatabase() : nullptr;
    const KxDatabaseMetaData* meta = database ? database->GetMetaData() : nullptr;
    for (int i = 0; meta && i < meta->m_apScalarInfo.GetSize(); i++)
      if (meta->m_apScalarInfo[i] && meta->m_apScalarInfo[i]->m_iID == legend.GetResultID().first)
        title = meta->m_apScalarInfo[i]->m_sName.Trimmed();
  }
  // A title "Pressure (MPa)" gives "Pressure", which is then compared with whole column headings.
  int end = 0;
  while (end < title.GetLength() && title[end] != u' ' && title[end] != u'\t' &&
         title[end] != u'\n')
    end++;
  return title.Left(end);
}

}  // namespace

// The file name stays, so a file whose reading failed can still be reloaded.
void MqSensorFile::Clear()
{
  m_apColumns.clear();
  m_aiSteps.Free();
  m_afTimes.Free();
  m_aPositions.Free();
}

bool MqSensorFile::Read(const KxString& fileName, KxDataManager* data)
{
  Clear();
  m_sFileName = fileName;
  const int type = data ? data->DetectInterfaceType(fileName) : 0;
  if (type == 0) return false;
  // The deleter closes the interface before deleting it, on each of the early returns below as
  // well.
  std::unique_ptr<KxDataInterface, void (*)(KxDataInterface*)> reader(data->CreateInterface(type),
                                                                      [](KxDataInterface* p) {
                                                                        if (!p) return;
                                                                        p->Close();
                                                                        delete p;
                                                                      });
  KxStringArray names;
  names.Add(fileName);
  if (!reader || !reader->Open(names, nullptr) || reader->GetNum2DPlots() != 1) return false;
  const KxStringArray headings = reader->Get2DPlotXVariableNames(0);
  // -1 marks a heading not found. If one of these five headings occurs twice, the later column is
  // used and the earlier is not kept as a value column either.
  int step = -1, time = -1, x = -1, y = -1, z = -1;
  for (int i = 0; i < headings.GetCount(); i++) {
    const KxString upper = headings[i].ToUpper();
    if (upper == u"STEP")
      step = i;
    else if (upper == u"TIME")
      time = i;
    else if (upper == u"X")
      x = i;
    else if (upper == u"Y")
      y = i;
    else if (upper == u"Z")
      z = i;
    else {
      auto column = std::make_unique<MqSensorValueColumn>();
      column->m_iColumnIndex = i;
      column->m_sName = headings[i];
      m_apColumns.push_back(std::move(column));
    }
  }
  // The interface hands out columns two at a time, so time goes with x and y with z. The count
  // checks let one row index serve times and positions.
  KxFloatArray xs, ys, zs;
  if (time < 0 || x < 0 || y < 0 || z < 0 || !ReadColumns(*reader, time, x, m_afTimes, xs) ||
      !ReadColumns(*reader, y, z, ys, zs) || xs.GetCount() != m_afTimes.GetCount() ||
      ys.GetCount() != xs.GetCount() || zs.GetCount() != xs.GetCount()) {
    Clear();
    return false;
  }
  for (int i = 0; i < xs.GetCount(); i++) m_aPositions.Add(KxVector(xs[i], ys[i], zs[i]));
  if (step >= 0) {
    // A pair is needed even for one column, so the step column is asked for twice and the second
    // copy dropped.
    KxFloatArray steps, same;
    if (!ReadColumns(*reader, step, step, steps, same) || steps.GetCount() != xs.GetCount()) {
      Clear();
      return false;
    }
    // Steps arrive as floats: 2.9999 rounds to 3, where a plain cast would give 2.
    for (int i = 0; i < steps.GetCount(); i++) m_aiSteps.Add(int(std::lround(steps[i])));
  }
  // With five value columns the pairs are 0 and 1, 2 and 3, then 4 with itself, whose second copy
  // goes to "other". Lengths are not compared with the row count here; Draw checks each row
  // instead.
  for (size_t i = 0; i < m_apColumns.size(); i += 2) {
    MqSensorValueColumn& a = *m_apColumns[i];
    MqSensorValueColumn& b = i + 1 < m_apColumns.size() ? *m_apColumns[i + 1] : a;
    KxFloatArray other;
    if (!ReadColumns(*reader, a.m_iColumnIndex, b.m_iColumnIndex, a.m_afValues,
                     &b == &a ? other : b.m_afValues)) {
      Clear();
      return false;
    }
  }
  return true;
}

bool MqSensorFile::Reload(KxDataManager* data)
{
  // Read assigns m_sFileName, so it gets a copy rather than a reference to the member itself.
  const KxString name = m_sFileName;
  return Read(name, data);
}

int MqSensorFile::FindNearestRow(float time) const
{
  int nearest = -1;
  float best = 0.0f;
  for (int i = 0; i < m_afTimes.GetCount(); i++) {
    const float distance = std::fabs(m_afTimes[i] - time);
    // The strict comparison keeps the earlier row on a tie: for times 0, 1, 2 and the time 1.5,
    // row 1 stays.
    if (nearest < 0 || distance < best) {
      nearest = i;
      best = distance;
    }
  }
  return nearest;
}

// The pointer belongs to this file and ends with the next Read or Reload, which frees the columns.
const MqSensorValueColumn* MqSensorFile::FindValueColumn(const KxString& name) const
{
  for (const auto& column : m_apColumns)
    if (column->m_sName.CompareNoCase(name) == 0) return column.get();
  return nullptr;
}

bool MqSensorGroup::LoadFiles(const KxStringArray& fileNames, KxDataManager* data)
{
  for (int i = 0; i < fileNames.GetCount(); i++) {
    auto file = std::unique_ptr<MqSensorFile>(new (std::nothrow) MqSensorFile);
    // Files read before a failure stay in this group; AddGroup then discards the group as a whole.
    if (!file || !file->Read(fileNames[i], data)) return false;
    m_apFiles.push_back(std::move(file));
  }
  return true;
}

bool MqSensorGroup::ReloadFiles(KxDataManager* data)
{
  // At a failure the file concerned is left empty, those before it hold new data and those after
  // it their old data.
  for (auto& file : m_apFiles)
    if (!file->Reload(data)) return false;
  return true;
}

bool MqSensorGroupList::AddGroup(KxStringArray fileNames, const KxString& name, KxDataManager* data)
{
  auto group = std::unique_ptr<MqSensorGroup>(new (std::nothrow) MqSensorGroup);
  // The group is built outside the list, so a failure leaves the list as it was.
  if (!group || !group->LoadFiles(fileNames, data)) return false;
  group->m_sName = name;
  m_apGroups.push_back(std::move(group));
  return true;
}

bool MqSensorGroupList::ReloadAll(KxDataManager* data)
{
  for (auto& group : m_apGroups)
    if (!group->ReloadFiles(data)) return false;
  return true;
}

bool MqSensorGroupList::RemoveGroup(int index)
{
  if (index < 0 || index >= GetNumGroups()) return false;
  // Erasing destroys the group, which ends pointers got from GetGroup for it, and moves later
  // groups down by one index. The group number counter is not turned back.
  m_apGroups.erase(m_apGroups.begin() + index);
  return true;
}

bool MqSensorGroupList::AnyVisible(const MqViewCase* viewCase) const
{
  if (!viewCase || !viewCase->GetShowSensors()) return false;
  for (const auto& group : m_apGroups)
    if (group->m_bVisible) return true;
  return false;
}

bool MqSensorGroupList::Draw(KxDrawContext* context, MqViewCase* viewCase, int frameIndex)
{
  if (!context || !viewCase || !viewCase->GetShowSensors()) return true;
  context->SetSmoothShading(true);
  // Under lighting OpenGL colours a surface by its material; colour material makes that follow the
  // colours set below.
  context->SetColorMaterial(true);
  context->SetLighting(true);
  KxFrame* frame = frameIndex >= 0 && frameIndex < viewCase->GetNumFrames()
                       ? viewCase->GetFrame(frameIndex)
                       : nullptr;
  // The fringe legend colours the markers when the case shows fringes.
  KxColorLegend* legend = nullptr;
  bool fringes = false;
  if (viewCase->GetPartAttributesBool(KX_PB_PA_DRAW_FRINGE_COLORS, &fringes, 0, -1) && fringes &&
      viewCase->GetFrameGenerator())
    legend = viewCase->GetColorLegend(0, viewCase->GetFrameGenerator()->GetFringeResultID());
  const KxString word = legend ? LegendWord(*legend, viewCase) : KxString();
  for (const auto& group : m_apGroups) {
    if (!group->m_bVisible) continue;
    // FLT_MAX stands for "every row" in the row choice below.
    const float time = group->m_bAllSteps ? FLT_MAX : FrameTime(viewCase, frame);
    float radius = group->m_fSize;
    // A relative size is a share of half the frame's diagonal: 0.005 with a diagonal of 200 gives
    // a radius of 0.5. Without a frame or its box the size is taken as an absolute radius.
    if (group->m_iRelativeSize != 0) {
      KxBoundingBox box;
      radius = frame && frame->GetBoundingBox(&box) ? group->m_fSize * 0.5f * box.GetDiagonal()
                                                    : group->m_fSize;
    }
    for (int f = 0; f < group->GetNumFiles(); f++) {
      const MqSensorFile& file = group->GetFile(f);
      context->SetColor(group->m_aubColor);
      const MqSensorValueColumn* column = word.IsEmpty() ? nullptr : file.FindValueColumn(word);
      const int nearest = time == FLT_MAX ? -1 : file.FindNearestRow(time);
      // All steps of 50 rows run from 0 to 49, a nearest row 7 from 7 to 7. A file without rows
      // gives -1 or an end below the start, and the loop draws nothing.
      const int first = time == FLT_MAX ? 0 : nearest;
      const int last = time == FLT_MAX ? file.GetPositions().GetCount() - 1 : nearest;
      for (int row = first; row >= 0 && row <= last; row++) {
        // A value column may be shorter than the table: such rows keep the group colour.
        if (column && row < column->m_afValues.GetCount()) {
          unsigned char rgb[3];
          legend->GetLevelColorOfValue(column->m_afValues[row], rgb);
          context->SetColor(rgb);
        } else {
          // Set again because the row before may have left a legend colour.
          context->SetColor(group->m_aubColor);
        }
        KxDrawSphere(radius, 10, 10, true, &file.GetPositions()[row]);
      }
    }
  }
  return true;
}
