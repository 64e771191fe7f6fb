#pragma once
// The property sheet of one part of a case: moves its values into the display attributes
// the case keeps for the part (found by part ID each time) and back, keeps the texture
// values' enabled states in step, offers the data manager's images as textures and loads
// new ones, and writes a new name into the part's metadata record.
//
// An object whose case or attribute record is missing applies nothing (false, no flags)
// and reads nothing (false).
#include "MqPropertiesObject.h"  // base class

class KxFrameSetPartAttributes;
class MqPropValDynamicEnum;

class MqPOPart : public MqPropertiesObject {
 public:
  // Item IDs of the texture-image value besides the image IDs.
  static constexpr int kNoTextureImage = 99999992;
  static constexpr int kLoadTextureImage = 99999991;
  // Names a file to read a texture from, given the open-file filter; blank for none.
  using TextureFileChooser = KxString (*)(const KxString& filter);

  MqPOPart();
  ~MqPOPart() override;

  // Replaces how "Load image..." asks for a file and returns the chooser that was set.
  // Without one (null) the user-interface link shows its open-file dialog, which it
  // refuses where no dialog can be shown.
  static TextureFileChooser SetTextureFileChooser(TextureFileChooser chooser);
  // The stored texture path as a file to open: '\' becomes '/'.
  static KxString TexturePathForOpening(const KxString& name);

  bool ApplyValue(int index, int* errorFlags, int* updateFlags) override;
  bool ReadValue(int index, int* flags) override;
  // The value at the index from the record; the unchanged bit when it stayed.
  bool ReadValueFromAttributes(int index, KxFrameSetPartAttributes* attributes, int* flags);
  void ReadAllValues() override;
  void OnValueChanged(MqPropVal* value) override;
  void OnRename(int* updateFlags) override;

  // The value's items: "None", every image of the data manager's image manager except
  // the program's internal ones, "Load image...".
  static void FillTextureImageItems(MqPropValDynamicEnum* value);
  // Asks for an image file and loads it into the image manager: its ID, or
  // kNoTextureImage when the user chose nothing, the file cannot be read ("Error loading
  // texture image.") or an image of that name is loaded already ("A texture with the given
  // filename already exists.").
  int LoadTextureImage(MqPropValDynamicEnum* value);
  // The case's record of this part; null without case or record.
  KxFrameSetPartAttributes* GetPartAttributes() const;

 private:
  // Fills the material of the preset value (0 and 99: the standard colours) into the
  // record and re-reads the material rows.
  void ApplyMaterial(int preset, KxFrameSetPartAttributes& attributes);
};
