#pragma once
// The "annotation" commands: new, delete, and annotations made from the items selected in
// the active case (a distance over each two, an angle over each three, a note at each).
#include "MqCommandModule.h"  // base class

class KxString;

class MqCMAnnotation : public MqCommandModule {
 public:
  MqCMAnnotation();
  ~MqCMAnnotation() override;

  // The kind code of a word ("note" 1, "distance" 2, "line" 3, "angle" 5, without case);
  // 0 for another word.
  static int KindOfWord(const KxString& word);
  // "Note", "Distance", "Line", "Angle", translated; empty for another kind.
  static KxString KindName(int kind);
  // The position property of item k of an annotation of the kind; -1 none.
  static int GetItemPropertyID(int kind, int k);
  // The number of items one annotation of the kind takes (note 1, distance 2, angle 3).
  static int GetNumItems(int kind);

  // A new annotation of the kind named by the text (blank: the kind's name), made unique
  // and selected alone; logged unless it is made for selected items.
  int New(const KxString& name, int kind);
  int Delete(const KxString& name, bool bestMatch);
  // One annotation per group of selected items; result 1 when there are too few.
  int AddSelectedItems(int kind);

 private:
  int NewObject(const KxString& name, int kind, bool log);
};
