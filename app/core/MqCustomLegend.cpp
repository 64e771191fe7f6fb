/*
 * Edits legends as ordered lists in which each inner bound is stored twice, as the top of one
 * level and the bottom of the next, so both must move together. Copying a legend and reading one
 * from the file both go through AddLevel, and so get the same ordering and closing of gaps. A list
 * takes over a pointer only when adding succeeds; on failure the code that allocated the object
 * deletes it. The manager clears its list before reading, and builds the complete document before
 * saving.
 */
#include "MqCustomLegend.h"

#include <cmath>
#include <new>

#include "KxFile.h"
#include "KxMath.h"
#include "KxXmlDocument.h"
#include "KxXmlElement.h"
#include "MqApplicationCore.h"
#include "MqGlobals.h"
#include "MqOptions.h"

namespace {

const char* const kLegendsNamespace = "http://www.tarvolk.com/PyxantQuarn/CustomLegends";

// The tolerant order of level bounds: equal within the float tolerance, else by value.
bool LegendEqual(float a, float b)
{
  return KxFloatEqual(a, b);
}
bool LegendLessOrEqual(float a, float b)
{
  return LegendEqual(a, b) || a < b;
}
bool LegendGreaterOrEqual(float a, float b)
{
  return LegendEqual(a, b) || a > b;
}
bool LegendGreater(float a, float b)
{
  // Strict: bounds that count as equal are not greater, so an interval that merely touches a
  // level's start does not overlap it.
  return !LegendEqual(a, b) && a > b;
}

}  // namespace

MqCustomLegend::~MqCustomLegend() = default;

void MqCustomLegend::Clear()
{
  m_levels.RemoveAll();
  m_range.Reset();
  m_sName = KxString(u"");
}

bool MqCustomLegend::InsertLevel(int index, MqCustomLegendLevel* level)
{
  return m_levels.InsertAt(index, level);
}

bool MqCustomLegend::AddLevel(MqCustomLegendLevel* level)
{
  // Refused before the list is touched; an interval from 5 to 2 ends here.
  if (!level || level->GetRange().IsInvalid()) return false;
  const float from = level->GetFrom();
  const float to = level->GetTo();
  int count = m_levels.GetSize();
  if (count == 0) return m_levels.Add(level) >= 0;

  MqCustomLegendLevel* last = m_levels[count - 1];
  if (LegendGreaterOrEqual(from, last->GetTo())) {
    // A gap above the legend is closed by stretching its last level.
    const float oldTo = last->GetTo();
    // With 0..10 and 10..20, adding 25..30 gives 0..10, 10..25 and 25..30. The old bound is put
    // back if the level cannot be stored.
    last->SetTo(from);
    if (m_levels.Add(level) >= 0) return true;
    last->SetTo(oldTo);
    return false;
  }
  MqCustomLegendLevel* first = m_levels[0];
  if (LegendLessOrEqual(to, first->GetFrom())) {
    const float oldFrom = first->GetFrom();
    // The same at the lower end: adding -10..-5 below 0..10 stretches that level down to -5..10.
    first->SetFrom(to);
    if (InsertLevel(0, level)) return true;
    first->SetFrom(oldFrom);
    return false;
  }

  // Levels the new interval covers go first.
  for (int i = count - 1; i >= 0; i--) {
    const MqCustomLegendLevel* l = m_levels[i];
    // Running from the top keeps the lower indices right after a removal. Removing an inner level
    // stretches the one below it, which is tested next with its new bound; the steps after this
    // loop rely on no covered level being left.
    if (LegendLessOrEqual(from, l->GetFrom()) && LegendLessOrEqual(l->GetTo(), to)) RemoveLevel(i);
  }
  count = m_levels.GetSize();
  // The new interval covered every level: it is the legend now.
  if (count == 0) return m_levels.Add(level) >= 0;

  for (int j = 0; j < count; j++) {
    MqCustomLegendLevel* l = m_levels[j];
    const bool isLast = j == count - 1;
    // The last level is not skipped even when the interval starts at its top. That happens when
    // the loop above removed the old last one: adding 10..25 to 0..10 and 10..20 leaves 0..10, and
    // the new level goes behind it.
    if (!isLast && LegendGreaterOrEqual(from, l->GetTo())) continue;
    if (LegendEqual(from, l->GetFrom()) && LegendEqual(to, l->GetTo())) {
      SetLevel(j, *level);
      delete level;
      return true;
    }
    // Same start, and since covered levels are gone the interval ends below this level's top: the
    // level keeps its upper part. Adding 0..4 to 0..10 gives 0..4 and 4..10.
    if (LegendEqual(from, l->GetFrom())) {
      if (!InsertLevel(j, level)) return false;
      l->SetFrom(to);
      return true;
    }
    // Same end, so the level keeps its lower part: adding 6..10 to 0..10 gives 0..6 and 6..10.
    if (LegendEqual(to, l->GetTo())) {
      if (!InsertLevel(j + 1, level)) return false;
      l->SetTo(from);
      return true;
    }
    if (LegendGreaterOrEqual(from, l->GetFrom()) && LegendLessOrEqual(to, l->GetTo())) {
      // Inside the level: split it around the new one.
      uint8_t r, g, b;
      l->GetColor(r, g, b);
      // The upper part keeps the old colour: adding 4..6 to 0..10 gives 0..4, 4..6 and 6..10. It
      // is made before the list is touched, so a failed allocation leaves nothing to undo here.
      auto* upper = new (std::nothrow) MqCustomLegendLevel(to, l->GetTo(), r, g, b);
      if (!upper) return false;
      if (!InsertLevel(j + 1, level)) {
        delete upper;
        return false;
      }
      if (!InsertLevel(j + 2, upper)) {
        // The new level has to come out undeleted, because the caller still owns it after false.
        m_levels.RemoveAt(j + 1, 1, false);
        delete upper;
        return false;
      }
      l->SetTo(from);
      return true;
    }
    // Overlapping the upper part of the level. The new interval must start inside it:
    // one that starts below and ends inside it overlaps its lower part, and shortening
    // its top would turn the level upside down.
    if (LegendLessOrEqual(from, l->GetTo()) && LegendGreater(to, l->GetFrom()) &&
        LegendGreaterOrEqual(from, l->GetFrom())) {
      if (!InsertLevel(j + 1, level)) return false;
      l->SetTo(from);
      // The former next level now sits at j + 2 and gives up its lower part: 5..15 added to 0..10
      // and 10..20 gives 0..5, 5..15 and 15..20.
      if (!isLast) m_levels[j + 2]->SetFrom(to);
      return true;
    }
    // What remains starts below this level and ends inside it. Adding -5..15 to 0..10 and 10..20
    // has removed the first by now, and the second becomes 15..20.
    if (LegendLessOrEqual(from, l->GetTo()) || LegendGreaterOrEqual(to, l->GetFrom())) {
      if (!InsertLevel(j, level)) return false;
      l->SetFrom(to);
      if (j > 0) m_levels[j - 1]->SetTo(from);
      return true;
    }
  }
  return false;
}

bool MqCustomLegend::AddLevel(float from, float to, uint8_t r, uint8_t g, uint8_t b)
{
  auto* level = new (std::nothrow) MqCustomLegendLevel(from, to, r, g, b);
  if (!level) return false;
  if (AddLevel(level)) return true;
  delete level;
  return false;
}

bool MqCustomLegend::RemoveLevel(int index)
{
  const int count = m_levels.GetSize();
  // Only an inner level leaves a gap to close: without the middle one, 0..10, 10..20, 20..30
  // become 0..20 and 20..30. Removing the first or last just shortens the legend. This must run
  // before the removal shifts the indices.
  if (index > 0 && index < count - 1) m_levels[index - 1]->SetTo(m_levels[index + 1]->GetFrom());
  m_levels.RemoveAt(index);
  return true;
}

bool MqCustomLegend::SetLevel(int index, const MqCustomLegendLevel& level)
{
  m_levels[index]->CopyFrom(level);
  // Only the facing bounds of the neighbours move: setting the middle of 0..10, 10..20, 20..30 to
  // 12..18 gives 0..12, 12..18, 18..30. The caller must keep the interval between the neighbours'
  // far ends.
  if (index > 0) m_levels[index - 1]->SetTo(level.GetFrom());
  if (index < m_levels.GetSize() - 1) m_levels[index + 1]->SetFrom(level.GetTo());
  return true;
}

bool MqCustomLegend::FitToRange()
{
  if (m_range.IsInvalid()) return false;
  const int count = m_levels.GetSize();
  if (count == 0) return true;
  const double span = double(m_levels[count - 1]->GetTo()) - double(m_levels[0]->GetFrom());
  // For a range of 0..100, levels 0..1 and 1..4 span 4, so the factor is 25 and they become 0..25
  // and 25..100. A legend of no width would divide by zero; with factor 0 all its levels collapse
  // onto the range's minimum.
  const double factor =
      std::fabs(span) < 1e-60 ? 0.0 : (double(m_range.max) - double(m_range.min)) / span;
  double cursor = m_range.min;
  for (int i = 0; i < count; i++) {
    MqCustomLegendLevel* level = m_levels[i];
    // The width must be taken before the lower bound is overwritten. Neighbours get their common
    // bound from the same cursor value, so they meet exactly.
    const double width = double(level->GetTo()) - double(level->GetFrom());
    level->SetFrom(float(cursor));
    cursor += width * factor;
    level->SetTo(float(cursor));
  }
  return true;
}

void MqCustomLegend::CopyFrom(const MqCustomLegend& other)
{
  // Clearing comes first, so `other` must be a different legend. Its levels come in ascending
  // order, and each is appended at the top.
  Clear();
  m_sName = other.m_sName;
  m_range = other.m_range;
  for (int i = 0; i < other.GetLevelCount(); i++) {
    const MqCustomLegendLevel* level = other.GetLevel(i);
    uint8_t r, g, b;
    level->GetColor(r, g, b);
    AddLevel(level->GetFrom(), level->GetTo(), r, g, b);
  }
}

MqCustomLegendsManager::MqCustomLegendsManager() : KxErrorBase(false) {}

MqCustomLegendsManager::~MqCustomLegendsManager() = default;

bool MqCustomLegendsManager::AddLegendCopy(const MqCustomLegend& legend)
{
  auto* copy = new (std::nothrow) MqCustomLegend;
  if (!copy) return false;
  copy->CopyFrom(legend);
  if (m_legends.Add(copy) >= 0) return true;
  delete copy;
  return false;
}

void MqCustomLegendsManager::RemoveLegend(int index)
{
  m_legends.RemoveAt(index);
}

void MqCustomLegendsManager::Clear()
{
  m_legends.RemoveAll();
}

KxString MqCustomLegendsManager::GetFileName() const
{
  MqApplicationCore* application = MqGetApplicationCore();
  const KxString folder = application ? application->GetUserDataFolder(false) : KxString(u"");
  // ReadFromFile takes a blank name as nothing stored, while SaveToFile takes it as a failed
  // write.
  if (folder.IsBlank()) return KxString(u"");
  return folder + u"/" + u"PyxantQuarnCustomLegends.xml";
}

bool MqCustomLegendsManager::ReadFromFile()
{
  const KxString loc = KX_LOC("MqCustomLegendsManager::ReadFromFile");
  // The old legends go before the file is looked at, so they are gone after a failure too.
  Clear();
  const KxString fileName = GetFileName();
  if (fileName.IsBlank() || !KxFile::Access(~fileName, 3)) return true;
  // A pipe would hold the read until a writer came.
  const KxString unreadable = KxFile::DescribeUnreadableFile(fileName);
  if (!unreadable.IsEmpty()) return SetError(loc, KX_ERR_FILE_READ, u"%s", ~unreadable);
  KxXmlDocument document(false);
  if (!document.LoadFile(fileName)) {
    // A file that does not parse names why and where (nested too deep, a bad tag).
    if (document.Error()) {
      KxString cause(document.ErrorDesc());
      if (document.ErrorOffset() >= 0)
        cause += KxString::Formatted(u" at byte %lld", document.ErrorOffset());
      return SetError(loc, KX_ERR_FILE_READ, u"Error reading file %s: %s", ~fileName, ~cause);
    }
    return SetError(loc, KX_ERR_FILE_READ, u"Error opening file %s", ~fileName);
  }
  TiXmlElement* root = document.RootElement();
  if (!root || std::string(root->Value()) != "PyxantQuarnCustomLegends")
    return SetError(loc, KX_ERR_INCONSISTENT_DATA, u"Missing root node in file %s", ~fileName);

  for (TiXmlElement* element = KxXmlElement::FirstChildElement(root, u"Legend"); element;
       element = element->NextSiblingElement("Legend")) {
    auto* legend = new (std::nothrow) MqCustomLegend;
    if (!legend) return true;
    legend->SetName(KxXmlElement::GetAttribute(element, u"Name", u""));
    // Absent bounds read as 0 and 1, for the legend as for its levels; an absent colour component
    // reads as 128.
    legend->SetRange(KxXmlElement::GetAttribute(element, u"Min", 0.0f),
                     KxXmlElement::GetAttribute(element, u"Max", 1.0f));
    for (TiXmlElement* item = KxXmlElement::FirstChildElement(element, u"Level"); item;
         item = item->NextSiblingElement("Level")) {
      const float from = KxXmlElement::GetAttribute(item, u"Min", 0.0f);
      const float to = KxXmlElement::GetAttribute(item, u"Max", 1.0f);
      // Colour components keep their low eight bits, as they are stored.
      const auto component = [item](const char16_t* name) {
        // A value of 300 becomes 44, and -1 becomes 255.
        return uint8_t(unsigned(KxXmlElement::GetAttribute(item, name, 128)) & 0xffu);
      };
      // Levels in the file need be neither sorted nor contiguous: 0..1 followed by 2..3 is read as
      // 0..2 and 2..3. A level whose Min is above its Max stops the reading.
      if (!legend->AddLevel(from, to, component(u"R"), component(u"G"), component(u"B"))) {
        // The legend is not in the list yet, so it must be deleted here, and its levels go with
        // it.
        delete legend;
        return SetAllocError(loc);
      }
    }
    if (m_legends.Add(legend) < 0) {
      delete legend;
      return true;
    }
  }
  return true;
}

bool MqCustomLegendsManager::SaveToFile()
{
  const KxString loc = KX_LOC("MqCustomLegendsManager::SaveToFile");
  KxXmlDocument document(true);
  KxXmlElement* root = KxXmlElement::AddElement(&document, u"PyxantQuarnCustomLegends", -1,
                                                KxString(kLegendsNamespace));
  if (!root) return SetAllocError(loc);
  // ReadFromFile looks only for "Legend" elements and passes over this one.
  KxXmlElement* version = KxXmlElement::AddElement(root, u"PyxantQuarn", -1, u"");
  if (!version) return SetAllocError(loc);
  KxString versionText;
  int build = 0;
  MqGetVersion(nullptr, nullptr, &versionText, &build);
  version->SetAttribute(u"Version", versionText);
  version->SetAttribute(u"Build", build);
  version->SetAttribute(u"Platform", MqGetPlatformName());
  for (int i = 0; i < m_legends.GetSize(); i++) {
    const MqCustomLegend* legend = m_legends[i];
    KxXmlElement* element = KxXmlElement::AddElement(root, u"Legend", -1, u"");
    if (!element) return SetAllocError(loc);
    // The element and attribute names here must match those in ReadFromFile, which puts defaults
    // in place of attributes it does not find.
    element->SetAttribute(u"Name", legend->GetName());
    element->SetAttribute(u"Min", legend->GetRange().min);
    element->SetAttribute(u"Max", legend->GetRange().max);
    for (int k = 0; k < legend->GetLevelCount(); k++) {
      const MqCustomLegendLevel* level = legend->GetLevel(k);
      KxXmlElement* item = KxXmlElement::AddElement(element, u"Level", -1, u"");
      if (!item) return SetAllocError(loc);
      uint8_t r, g, b;
      level->GetColor(r, g, b);
      item->SetAttribute(u"Min", level->GetFrom());
      item->SetAttribute(u"Max", level->GetTo());
      item->SetAttribute(u"R", int(r));
      item->SetAttribute(u"G", int(g));
      item->SetAttribute(u"B", int(b));
    }
  }
  const KxString fileName = GetFileName();
  // Only now is the disk touched, so a failure while building the document leaves the stored file
  // as it was.
  if (fileName.IsBlank() || !document.SaveFile(fileName))
    return SetError(loc, KX_ERR_FILE_WRITE, u"Error writing to file %s", ~fileName);
  return true;
}
