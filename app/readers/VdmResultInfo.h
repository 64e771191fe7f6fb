// The kit reader's description of one result dataset of an open kit library: which
// dataset it is, what it is called, how its values are laid out and which state and
// result of the data model it belongs to. The generic kit reader builds one per result
// dataset when it opens a file; the access layer reads the values of the dataset it names.
#ifndef VDMRESULTINFO_H
#define VDMRESULTINFO_H

#include <map>

#include "KxString.h"

class KxStringArray;

class VdmResultInfo {
 public:
  VdmResultInfo() = default;

  // Adds the pair unless an attribute of that name is present (its value stays).
  void AddAttribute(const KxString& name, const KxString& value);
  // The value, the empty text when there is no such attribute.
  KxString GetAttribute(const KxString& name) const;
  // The names of all attributes, in their order.
  void GetAttributeNames(KxStringArray& names) const;

  // The record as ten lines of text, for diagnostics.
  KxString ToText() const;

  int VdmID = -1;           // index of the dataset in the kit library
  KxString sDatasetName;    // full kit dataset name
  KxString sContent;        // display name of the result
  KxString sUnit;           // unit name of the quantity
  KxString sResultName;     // name of the dataset's root quantity
  int ieResMapping = -99;   // 1 per node, 2 per element, 3 per element node, -99 other
  int ieResType = -99;      // 1 scalar, 2 vector, 3 displacement, 4 stress, 5 strain
  int ieStrainType = -99;   // strain tensors: 2 engineering, 1 other
  int ieRefType = -99;      // 1 time, 2 frequency, 3 load factor, -99 none
  float fRefValue = -1.0f;  // the state's time, frequency or load factor
  int iBucklingMode = 0;    // the number of a buckling mode, 0 for other results
  int iResultID = -1;       // result group (the data model's result ID)
  int iStateID = -1;        // state key the dataset belongs to
  int iSectionLink = -1;    // index of the "Link.Section" dataset
  int iLayersLink = -1;     // index of the "Link.Layers" dataset

 private:
  // Ordered by name: the order in which the names are listed.
  std::map<KxString, KxString> attributes;
};

#endif
