#pragma once
// The object class of a case's parts: the part property descriptions (display, material,
// texture and information), from which the property panel builds its rows and the
// command language its "part" commands; and the restoring of the texture images that the
// parts of an opened workspace name.
#include "MqObjectClass.h"  // base class

class MqOCPart : public MqObjectClass {
 public:
  // Keywords of the texture-plane items: commands and workspace files name them.
  static const char16_t* const kPlaneKeywords[5];

  MqOCPart();
  bool CreatePropInfos() override;
  // After the part objects of a workspace were loaded: every texture file they name that
  // the data manager's image manager does not hold yet is loaded once (a file that cannot
  // be read is skipped silently), then each object's texture value is rebuilt from the
  // images and selects the image of its stored name again. A name whose image is missing
  // stays the value's text and selects no image.
  void ReloadTextureImages();

 protected:
  ~MqOCPart() override;
};
