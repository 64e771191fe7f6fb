#pragma once
// The "set" commands: which item sets of the active case are visible and how they limit
// the display, the set list, new, deleted and cleared sets, and filling the selected sets
// from the selection, whole parts, planes, the view volume or a scalar range.
#include <vector>

#include "MqCommandModule.h"     // base class
#include "MqVisibilityChange.h"  // the change is passed by value

class KxDataSet;
class KxFrame;
class KxIntCoord2D;
class KxPartItem;
class KxFrameGenerator;
class KxPartitionerPlanes;
class MqPOSet;

class MqCMSet : public MqCommandModule {
 public:
  MqCMSet();
  ~MqCMSet() override;

  int ShowSetColors(bool on);
  // The mode by a case-insensitive prefix of "visible", "complement" or "wholemodel";
  // blank keeps the current one. 257 when nothing changed.
  int SetMode(const KxString& text);
  int List();

  int ShowAll();
  int HideAll();
  int SwapVisibilityAll();
  int SwapVisibilitySelected();
  int ShowSelectedOnly();
  int ShowAllExceptSelected();

  int NewSet(const KxString& name);
  int DeleteSet(const KxString& name, bool bestMatch);
  int ClearSelectedSets();

  int AddPart(const KxString& set, const KxString& part);
  int RemovePart(const KxString& set, const KxString& part);
  int AddSelectedElements();
  int RemoveSelectedElements();
  int AddRegion(KxPartitionerPlanes& partitioner);
  int RemoveRegion(KxPartitionerPlanes& partitioner);
  int AddAllInView();
  int RemoveAllInView();
  int AddElementsInScalarRange(float from, float to);
  int RemoveElementsInScalarRange(float from, float to);

  // The elements of the frame's parts (those with a FEM part) whose value of the scalar
  // result lies in [from, to], as set items in set order.
  static void CollectElementsInScalarRange(const KxFrame& frame, const KxIntCoord2D& result,
                                           float from, float to, std::vector<KxPartItem>* items);

 private:
  int ChangeVisibility(int commandID, MqVisibilityChange change);
  int FillFromSelection(int commandID, bool add);
  int FillFromPartitioner(int commandID, KxPartitionerPlanes* partitioner, bool add);
  int FillFromScalarRange(int commandID, float from, float to, bool add);
  int FillFromPart(int commandID, const KxString& set, const KxString& part, bool add);
  // The selected set objects' data sets, each reached by its exact name: 256, or the
  // code of the first that fails (its error reported).
  int CollectTargets(std::vector<KxDataSet*>& sets, std::vector<MqPOSet*>& objects);
  // The sets limit the display, then the display model is made again and every view
  // redrawn.
  void FinishFilling(KxFrameGenerator* generator);
};
