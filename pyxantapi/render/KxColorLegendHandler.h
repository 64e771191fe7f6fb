// The colour legends of one frame set, in the order they were added. A legend's position
// in the handler is also the slot of its fringe texture in every draw context and the
// order in which a view draws the legends, so every legend knows its index.
#ifndef KXCOLORLEGENDHANDLER_H
#define KXCOLORLEGENDHANDLER_H

#include "KxIntPair.h"         // KxResultID
#include "KxObject.h"          // base class
#include "KxOTemplateArray.h"  // the owning legend list

class KxColorLegend;

class KxColorLegendHandler : public KxObject {
 public:
  KxColorLegendHandler();
  // Deletes every legend.
  ~KxColorLegendHandler() override;
  KxColorLegendHandler(const KxColorLegendHandler&) = delete;
  KxColorLegendHandler& operator=(const KxColorLegendHandler&) = delete;

  // Takes ownership and returns the new index; -1 when the list cannot grow, in which
  // case the caller keeps the legend (its handler index is -1).
  int Add(KxColorLegend* legend);
  int GetNumLegends() const { return m_apLegends.GetSize(); }
  // No bounds check.
  KxColorLegend* GetLegend(int index) const { return m_apLegends.GetAt(index); }
  // Deletes the legend held at the index (unless it is the same one) and takes the new.
  void SetLegend(int index, KxColorLegend* legend);
  void RemoveLegend(int index);
  // Hands the legend back to the caller with handler index -1.
  KxColorLegend* DetachLegend(int index);
  bool RemoveFrom(int first);
  bool RemoveAll();
  // The first legend of that type whose result ID equals resultID; null when none.
  KxColorLegend* Find(int legendType, const KxResultID& resultID) const;
  // Rebuilds the legends that need it and still have tables; true when any did.
  bool UpdateAll();

 private:
  typedef KxAEX<KxColorLegend*, KxANRC<KxColorLegend*>, KxADP*, KxANP<KxColorLegend*, KxADP*>>
      LegendArray;
  // Tells the legends from index first on their positions.
  void Renumber(int first);

  LegendArray m_apLegends;
};

#endif
