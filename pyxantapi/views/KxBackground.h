#pragma once
// How a view's window is cleared and what is drawn behind the scene: one colour, or a
// gradient of two to five colours over the whole window. A member of the view
// settings; every setter renews the view's stamp unless marked otherwise.
#include "KxObject.h"

class KxDrawContext;
class KxPropertyGroupAPI;
class KxViewSettings;

class KxBackground : public KxObject {
 public:
  enum Type : int {
    kSingle = 0,
    kTopBottom = 1,
    kTopMiddleBottom = 2,
    kCorners = 3,
    kRadial = 4,
    kImage = 5,  // nothing is drawn behind the scene
  };
  // The colour slots, in property order (slot k is property 2002 + k).
  enum Slot : int {
    kEmptyView = 0,
    kCenter = 1,
    kTopLeft = 2,
    kTopRight = 3,
    kBottomLeft = 4,
    kBottomRight = 5,
    kNumSlots = 6
  };

  KxBackground();
  // Copies the type and the colours; the copy has no owner.
  KxBackground(const KxBackground& other);
  KxBackground& operator=(const KxBackground&) = delete;

  void SetOwner(KxViewSettings* owner) { m_owner = owner; }

  int GetType() const { return m_type; }
  // With defaultColors, the type's default colours are set too (the view touched after
  // each); without, only the type is stored and the view is not touched.
  void SetType(int type, bool defaultColors);

  const unsigned char* GetColor(int slot) const { return m_colors[slot]; }
  // The colour of a view that shows nothing.
  const unsigned char* GetEmptyViewColor() const { return m_colors[kEmptyView]; }
  // The single colour, the middle band, the radial centre and the fog's background.
  const unsigned char* GetCenterColor() const { return m_colors[kCenter]; }
  // Also the top colour of the top-bottom and top-middle-bottom types.
  const unsigned char* GetTopLeftColor() const { return m_colors[kTopLeft]; }
  const unsigned char* GetTopRightColor() const { return m_colors[kTopRight]; }
  // Also their bottom colour.
  const unsigned char* GetBottomLeftColor() const { return m_colors[kBottomLeft]; }
  const unsigned char* GetBottomRightColor() const { return m_colors[kBottomRight]; }

  // One colour for the whole background: the centre and the four corners.
  void SetColor(const unsigned char* rgb);
  void SetEmptyViewColor(const unsigned char* rgb) { SetSlots(rgb, kEmptyView); }
  void SetCenterColor(const unsigned char* rgb) { SetSlots(rgb, kCenter); }
  void SetTopLeftColor(const unsigned char* rgb) { SetSlots(rgb, kTopLeft); }
  void SetTopRightColor(const unsigned char* rgb) { SetSlots(rgb, kTopRight); }
  void SetBottomLeftColor(const unsigned char* rgb) { SetSlots(rgb, kBottomLeft); }
  void SetBottomRightColor(const unsigned char* rgb) { SetSlots(rgb, kBottomRight); }
  void SetTopColor(const unsigned char* rgb) { SetSlots(rgb, kTopLeft, kTopRight); }
  void SetBottomColor(const unsigned char* rgb) { SetSlots(rgb, kBottomLeft, kBottomRight); }
  void SetLeftColor(const unsigned char* rgb) { SetSlots(rgb, kTopLeft, kBottomLeft); }
  void SetRightColor(const unsigned char* rgb) { SetSlots(rgb, kTopRight, kBottomRight); }
  void SetCornerColors(const unsigned char* rgb);

  // Paints the gradient over the window with the depth test and depth writes off, and
  // leaves both on. The single colour type makes no GL call (the view clears to it).
  void Draw(KxDrawContext* dc) const;

  // Class 102 for the view `viewID`: the type and the six colours. False only when the
  // group is null or a value cannot be stored.
  bool GetPropertyGroup(KxPropertyGroupAPI* group, int viewID) const;
  // Takes 2001 as the type (no default colours, no touch) and 2002-2007 as colours;
  // other IDs are ignored.
  bool ApplyPropertyGroup(const KxPropertyGroupAPI* group);

 private:
  void SetSlots(const unsigned char* rgb, int first, int second = -1);
  void StoreSlot(int slot, const unsigned char* rgb);
  void Touch();

  int m_type = kSingle;
  unsigned char m_colors[kNumSlots][3] = {{128, 128, 128}, {0, 0, 0}, {0, 0, 0},
                                          {0, 0, 0},       {0, 0, 0}, {0, 0, 0}};
  KxViewSettings* m_owner = nullptr;
};
