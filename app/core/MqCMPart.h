#pragma once
// The "part" commands of the active case's part objects.
#include "MqCommandModule.h"     // base class
#include "MqVisibilityChange.h"  // the change is passed by value

class KxVector;
class MqViewCase;

class MqCMPart : public MqCommandModule {
 public:
  MqCMPart();
  ~MqCMPart() override;

  // Visibility of the case's parts. Each needs a part record (else 17 without a
  // message); a change refreshes the parts' "visible" property, the workspace and the
  // case's views.
  int ShowAll();
  int HideAll();
  int SwapVisibilityAll();
  int SwapVisibilitySelected();
  int ShowSelectedOnly();
  int ShowAllExceptSelected();
  // Every part whose name is exactly the name (double quotes removed) gets the switch.
  int SetPartVisible(const KxString& name, bool on);
  // The selected parts turn about the centre of their transformed box; the matrix
  // replaces the one they had.
  int RotateAroundCenter(const KxVector& axis, float degrees);

  // The information report of the first selected part of the active view's case, as
  // plain text in one message. Nothing is logged.
  int Info();

 private:
  int ChangeVisibility(int commandID, MqVisibilityChange change);
  // The common frame: the active case with at least one part record, or null (17).
  MqViewCase* PartCase(int commandID);
  void FinishVisibility(MqViewCase* viewCase);
};
