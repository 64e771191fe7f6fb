#pragma once
// The images that all databases of a data manager share (textures and pictures that
// result files refer to). So far only its life cycle: the data manager creates it,
// hands it out and deletes it; the images themselves join it later.
#include "KxObject.h"

class KxDataImageManager : public KxObject {
 public:
  KxDataImageManager();
  ~KxDataImageManager() override;
  KxDataImageManager(const KxDataImageManager&) = delete;
  KxDataImageManager& operator=(const KxDataImageManager&) = delete;

  // Forgets every image; true.
  bool RemoveAll();
  int GetNumImages() const { return 0; }
};
