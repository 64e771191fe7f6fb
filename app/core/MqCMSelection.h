#pragma once
// The "selection" commands of the active case: find elements and nodes by ID or index,
// pick along a ray, the selection mode, multi-select and toggle-select, deleting items
// and clearing.
#include "MqCommandModule.h"  // base class

class KxVector;

class MqCMSelection : public MqCommandModule {
 public:
  MqCMSelection();
  ~MqCMSelection() override;

  // Indices count from 0 here; messages and the log show them from 1. Part ID -1: any.
  int SelectElementByID(int id, int partID);
  int SelectElementByIndex(int index, int partID);
  int SelectNodeByID(int id, int partID);
  int SelectNodeByIndex(int index, int partID);
  int Pick(const KxVector& point, const KxVector& direction);
  // 4 "element", 5 "elementnode", 2 "polygon", 11 "3dcoordinate" (whole word, any case),
  // else 1.
  static int ModeOf(const KxString& word);
  int SetMode(int type);
  int SetMultiSelect(unsigned char on);
  int SetToggleSelect(unsigned char on);
  // Zero-based; outside the selected items nothing is deleted and the command fails.
  int DeleteItem(int index);
  int Clear();

 private:
  int Select(int commandID, bool element, bool byID, int number, int partID);
};
