#pragma once
// What the "cutplane", "isosurface" and "isovolume" command modules share: a new scene
// item of the active case (its object named, its library item made from the case's fringe
// result, selected alone) and the deletion of one found by name.
#include "MqCommandModule.h"  // base class

class MqObjectClass;
class MqViewCase;

class MqCMSceneItemModule : public MqCommandModule {
 public:
  // The texts of one kind of item.
  struct Texts {
    const char* defaultName;  // translated by the item's class
    const char16_t* outOfMemory;
    const char16_t* added;
    const char16_t* notFound;
    const char16_t* several;
    const char16_t* deleted;
    // Settings keys read when present: parts drawn as outline, clipping of a new item
    // (null: none).
    const char16_t* outlineKey;
    const char16_t* clipKey;
  };

  MqCMSceneItemModule(int objectType, const Texts& texts);
  ~MqCMSceneItemModule() override;

  // A new item with the name (blank: the default name), made unique in its class.
  int New(const KxString& name, int commandID);
  // The first item whose name matches (best match: partially) is deleted with its library
  // item.
  int Delete(const KxString& name, bool bestMatch, int commandID);

 private:
  // The active case's class of this module's items; null (17) without project, case or
  // class.
  MqObjectClass* GetItemClass(MqViewCase** viewCase);

  const Texts& m_texts;
};
