#pragma once
// What the data image manager needs of an image: a counted object with an ID, a name,
// its position in the manager's table and a size. The raster image of the render layer
// is one; the manager keeps the interface so that it lives below that layer.
#include "KxIntPair.h"
#include "KxObject.h"
#include "KxString.h"

class KxDataImageEntry : public KxRefCountClass {
 public:
  // Negative: not assigned.
  virtual int GetID() const = 0;
  virtual void SetID(int id) = 0;
  virtual const KxString& GetName() const = 0;
  virtual void SetName(const KxString& name) = 0;
  // The image's position in the manager's table, -1 outside it; only the manager
  // writes it.
  virtual int GetListIndex() const = 0;
  virtual void SetListIndex(int index) = 0;
  // Width and height in pixels.
  virtual const KxIntPair& GetSize() const = 0;

 protected:
  ~KxDataImageEntry() override = default;
};
