#pragma once
// Custom legends: user-made colour scales for scalar results. A legend is a named list of
// contiguous value intervals (levels), each with its own colour, and the value range it
// was made for. The manager keeps the user's stored legends for the whole run and reads
// and writes them as one XML file in the user's data folder.
#include <cstdint>

#include "KxError.h"           // the manager records its errors
#include "KxOTemplateArray.h"  // owning pointer arrays
#include "KxRange.h"           // the legend's range
#include "KxString.h"          // names

// One interval with its colour; a new level has the empty range and mid grey.
class MqCustomLegendLevel {
 public:
  MqCustomLegendLevel() = default;
  MqCustomLegendLevel(float from, float to, uint8_t r, uint8_t g, uint8_t b)
      : m_fFrom(from), m_fTo(to), m_cR(r), m_cG(g), m_cB(b)
  {}

  float GetFrom() const { return m_fFrom; }
  float GetTo() const { return m_fTo; }
  void SetFrom(float from) { m_fFrom = from; }
  void SetTo(float to) { m_fTo = to; }
  KxFloatRange GetRange() const { return KxFloatRange(m_fFrom, m_fTo); }
  void SetRange(float from, float to)
  {
    m_fFrom = from;
    m_fTo = to;
  }
  void GetColor(uint8_t& r, uint8_t& g, uint8_t& b) const
  {
    r = m_cR;
    g = m_cG;
    b = m_cB;
  }
  void SetColor(uint8_t r, uint8_t g, uint8_t b)
  {
    m_cR = r;
    m_cG = g;
    m_cB = b;
  }
  // Range and colour.
  void CopyFrom(const MqCustomLegendLevel& other) { *this = other; }

 private:
  float m_fFrom = 1e30f;
  float m_fTo = -1e30f;
  uint8_t m_cR = 128, m_cG = 128, m_cB = 128;
};

// Deleting an element deletes the level.
class MqCustomLegendLevelPtrArray : public KxAEX<MqCustomLegendLevel*, KxANRC<MqCustomLegendLevel*>,
                                                 KxADP*, KxANP<MqCustomLegendLevel*, KxADP*>> {};

// The levels stay sorted by value and contiguous: each level's upper value equals the
// next level's lower value, within the tolerant float comparison.
class MqCustomLegend {
 public:
  MqCustomLegend() = default;
  MqCustomLegend(const MqCustomLegend&) = delete;
  MqCustomLegend& operator=(const MqCustomLegend&) = delete;
  ~MqCustomLegend();

  // Deletes the levels, empties the range and the name.
  void Clear();
  const KxString& GetName() const { return m_sName; }
  void SetName(const KxString& name) { m_sName = name; }
  KxFloatRange GetRange() const { return m_range; }
  void SetRange(float min, float max) { m_range.Set(min, max); }
  int GetLevelCount() const { return m_levels.GetSize(); }
  // No range check.
  MqCustomLegendLevel* GetLevel(int index) const { return m_levels[index]; }

  // Inserts the level where its range belongs, shortening, splitting or replacing the
  // levels it meets, and takes it over. False when its range is invalid (a bound
  // undefined, or from above to) or it cannot be stored; the caller then still owns it.
  bool AddLevel(MqCustomLegendLevel* level);
  // A new level of the range and colour, inserted as above; false when it is not added.
  bool AddLevel(float from, float to, uint8_t r, uint8_t g, uint8_t b);
  // Deletes the level; its neighbours on both sides meet where the next one starts.
  bool RemoveLevel(int index);
  // Copies range and colour into the level at the index and moves the neighbours' bounds
  // onto it.
  bool SetLevel(int index, const MqCustomLegendLevel& level);
  // Rescales the levels onto the legend's range keeping their colours and relative
  // widths; false when the range is not valid.
  bool FitToRange();
  void CopyFrom(const MqCustomLegend& other);

 private:
  bool InsertLevel(int index, MqCustomLegendLevel* level);

  KxString m_sName;
  MqCustomLegendLevelPtrArray m_levels;
  KxFloatRange m_range;
};

class MqCustomLegendPtrArray : public KxAEX<MqCustomLegend*, KxANRC<MqCustomLegend*>, KxADP*,
                                            KxANP<MqCustomLegend*, KxADP*>> {};

// The user's stored legends. The first recorded error stays until it is cleared.
class MqCustomLegendsManager : public KxErrorBase {
 public:
  MqCustomLegendsManager();
  ~MqCustomLegendsManager() override;

  int GetCount() const { return m_legends.GetSize(); }
  MqCustomLegend* GetLegend(int index) const { return m_legends[index]; }
  // Appends a copy of the legend; false when it cannot be allocated.
  bool AddLegendCopy(const MqCustomLegend& legend);
  void RemoveLegend(int index);
  void Clear();

  // Replaces the legends with those of the file. A missing file gives none and true.
  // False with 1105 when the file is no XML document, 1007 for another root element,
  // 1002 when a level cannot be added (the legends read before it stay).
  bool ReadFromFile();
  // Writes every legend; the old file is replaced only by a complete new one. False with
  // 1002 when an element cannot be made, 1106 when the file cannot be written.
  bool SaveToFile();
  // "PyxantQuarnCustomLegends.xml" in the user's data folder; blank without one.
  KxString GetFileName() const;

 private:
  MqCustomLegendPtrArray m_legends;
};
