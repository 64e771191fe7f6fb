#pragma once
// The property sheet of one cut plane of a case: its library cut plane (definition and
// display attributes in the case's cut-plane manager) and the clip plane made for it when
// the model is clipped at the plane. Besides point and normal the plane can be given by
// an axis and an angle ("cylindrical"), moved along its normal by a slider that spans the
// model, and follow the camera of one view.
//
// The clip offset is kept by the object (the library has no place for it), so read-back
// and saved workspaces keep the user's offset. An object whose case, manager, plane,
// database or metadata is missing applies nothing (false, no flags) and reads nothing.
#include "KxIntPair.h"           // results are passed by value
#include "KxVector.h"            // the axis is held by value
#include "MqPropertiesObject.h"  // base class

class MqPOCutplane : public MqPropertiesObject {
 public:
  // The offset a new plane clips at: just behind the plane.
  static constexpr float kDefaultClipOffset = 0.0001f;

  MqPOCutplane();
  ~MqPOCutplane() override;

  bool ApplyValue(int index, int* errorFlags, int* updateFlags) override;
  bool ReadValue(int index, int* flags) override;
  void OnValueChanged(MqPropVal* value) override;
  void OnRename(int* updateFlags) override;

  // A library cut plane with the object's ID through the centre of the case's box, grid
  // spacing 0.025 of the model extent, fringes of the result (on when it is defined),
  // vectors off; every cut plane of the case takes the frame generator's set filter.
  // False when the case has no manager or the ID is taken.
  bool CreateLibraryCutPlane(KxIntCoord2D result, bool nodeAveraged);
  // The library cut plane and its clip plane leave the case.
  void DeleteLibraryCutPlane();
  int GetClipPlaneID() const { return m_iClipPlaneID; }
  void SetClipPlaneID(int id) { m_iClipPlaneID = id; }

  // The linked clip plane placed a fraction (the clip offset) of the model diagonal
  // behind the plane, parallel to it; nothing without one.
  void UpdateClipPlane();
  // After the plane moved: the database leaves its cache and a running animation of the
  // active view is stopped and emptied, so that the new plane is computed and shown.
  void RefreshAfterPlaneChange();

  // One value of the sheet set and applied as an edit would apply it, its display
  // updates carried out; false when the value refuses it or applying fails.
  bool ApplyVector(int propertyID, const KxVector& value);
  bool ApplyFloat(int propertyID, float value);
  bool ApplyInt(int propertyID, int value);
  bool ApplyBool(int propertyID, bool value);
  // The ID of the view whose camera the plane follows (-1: none).
  int GetFollowViewID() const { return m_iFollowViewID; }

 private:
  template <class Set>
  bool ApplyOwnValue(int propertyID, Set set);
  bool ApplyCylindricalPlane();
  void ApplySpacingMode(int mode);
  int ApplyClipping(bool on);
  void ReadSlider(MqPropVal& value, int* set);

  int m_iClipPlaneID = -1;
  bool m_bNormalType = true;
  KxVector m_vAxis{0.0f, 0.0f, 1.0f};
  float m_fAngle = 0.0f;
  int m_iFollowViewID = -1;
  float m_fClipOffset = kDefaultClipOffset;
};
