#pragma once
// The properties object of one annotation of a case: it drives the library annotation
// with its own ID in the case's annotation manager (a note, a distance, an angle, or a
// line without properties of its own), creating it, pushing each value into it, reading
// the values back and deleting it again. It keeps no pointer to the annotation.
//
// Its sub-type is the bit of the annotation's kind (1 note, 2 distance, 4 angle, 0 line);
// the kind codes the library takes are 1 note, 2 distance, 3 line and 5 angle.
#include "MqPropertiesObject.h"  // base class

class KxAnchorPoint;
class KxAnnotation;
class KxAnnotationManager;

class MqPOAnnotation : public MqPropertiesObject {
 public:
  MqPOAnnotation();
  ~MqPOAnnotation() override;

  // A library annotation of the kind code with the object's name and ID and the creation
  // defaults of its kind, added to the case's manager. False for another code or when the
  // manager refuses it; the sub-type then stays.
  bool CreateAnnotation(int kind);
  // The library annotation leaves the manager; nothing without one.
  void DeleteAnnotation();
  // The kind code of the sub-type: 1 → 1, 2 → 2, 4 → 5, and 0 (a line) → 3, so that a
  // reopened workspace builds its lines again; any other sub-type 0.
  int GetAnnotationKind() const;
  // The sub-type from the library annotation's kind; nothing without one.
  void UpdateSubTypeFromAnnotation();

  // Without a library annotation nothing changes and the apply fails (no flags). A
  // property of another kind than the annotation's succeeds and changes nothing.
  bool ApplyValue(int index, int* errorFlags, int* updateFlags) override;
  bool ReadValue(int index, int* flags) override;
  void OnValueChanged(MqPropVal* value) override;
  void OnRename(int* updateFlags) override;

  // The library annotation with the object's ID, or null.
  KxAnnotation* GetAnnotation() const;

 private:
  KxAnnotationManager* GetManager() const;
  // The position from an item-spec value, resolved in the active view's current frame;
  // false when it cannot be.
  bool PositionFromValue(MqPropVal& value, KxAnchorPoint& position) const;
  void ValueFromPosition(const KxAnchorPoint& position, MqPropVal& value) const;
};
