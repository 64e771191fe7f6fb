#pragma once
// The free texts of a view: each placed in 2D relative to a corner, an edge centre or
// the centre of the view, with an optional background and border, drawn over the scene.
#include "KxError.h"
#include "KxOTemplateArray.h"
#include "KxObject.h"
#include "KxString.h"

class KxDrawContext;
class KxIntArray;
class KxPropertyGroupAPI;

class KxViewTextItem {
 public:
  KxViewTextItem();

  const KxString& GetText() const { return m_text; }
  int GetID() const { return m_id; }
  bool HasID(int id) const { return m_id == id; }
  bool GetVisible() const { return m_visible; }
  const unsigned char* GetTextColor() const { return m_textColor; }
  // 0 top left, 1 top centre, 2 top right, 3 middle left, 4 centre, 5 middle right,
  // 6 bottom left, 7 bottom centre, 8 bottom right.
  int GetPositionBase() const { return m_positionBase; }
  void GetOffset(int* offset) const;
  bool GetDrawBackground() const { return m_drawBackground; }
  const float* GetBackgroundColor() const { return m_backgroundColor; }
  bool GetDrawBorder() const { return m_drawBorder; }
  const unsigned char* GetBorderColor() const { return m_borderColor; }
  int GetTextMargin() const { return m_textMargin; }
  int GetLineSpacing() const { return m_lineSpacing; }
  int GetFontType() const { return m_fontType; }

  // Each setter is true when the value changed, false when it was already held.
  bool SetText(const KxString& text);
  bool SetVisible(bool visible);
  bool SetTextColor(const unsigned char* rgb);
  bool SetPositionBase(int base);
  bool SetOffset(const int* offset);
  bool SetDrawBackground(bool draw);
  bool SetBackgroundColor(const float* rgba);
  bool SetDrawBorder(bool draw);
  bool SetBorderColor(const unsigned char* rgb);
  bool SetFontType(int font);
  bool SetTextMargin(int margin);
  bool SetLineSpacing(int spacing);
  void SetID(int id) { m_id = id; }

  // The item's group (class 122, path view ID and item ID).
  bool GetPropertyGroup(KxPropertyGroupAPI* group, int viewID) const;
  // Takes every known value of the group in its order; unknown IDs are ignored.
  bool ApplyPropertyGroup(const KxPropertyGroupAPI* group);

 private:
  KxString m_text;
  int m_id = -1;
  bool m_visible = true;
  unsigned char m_textColor[3] = {0, 0, 0};
  int m_positionBase = 2;
  int m_offsetX = 0, m_offsetY = 0;
  bool m_drawBackground = true;
  float m_backgroundColor[4] = {1.0f, 1.0f, 0.0f, 1.0f};
  bool m_drawBorder = true;
  unsigned char m_borderColor[3] = {255, 255, 255};
  int m_textMargin = 3;
  int m_lineSpacing = 2;
  int m_fontType = 2;
};

// Owns its items: removing, replacing or destroying deletes them.
class KxViewTextItemIDArray : public KxTemplateIPArray_NRP<KxViewTextItem*> {};

class KxViewTextManager : public KxObject, public KxErrorBase {
 public:
  KxViewTextManager();
  ~KxViewTextManager() override;

  // An item without an ID (negative) first gets the next free one; the manager owns the
  // item from then on. The index, or -1 (the caller keeps the item) when the list
  // cannot grow.
  int AddItem(KxViewTextItem* item);
  // The smallest ID >= 0 that no item uses.
  int GetNextFreeID() const;
  int GetNumItems() const { return m_items.GetSize(); }
  // Null for an index outside the list.
  KxViewTextItem* GetItem(int index) const;
  int GetItemIndex(int id) const { return m_items.FindIndexByID(id); }
  KxViewTextItem* GetItemByID(int id) const { return m_items.GetByID(id); }
  // Replaces an entry, deleting the old item unless it is the new one; an index outside
  // the list changes nothing (false).
  bool SetItem(int index, KxViewTextItem* item);
  bool RemoveItemByID(int id) { return m_items.RemoveByID(id); }
  // Deletes the items from `from` to the end.
  void RemoveItems(int from);
  void RemoveAllItems() { m_items.RemoveAll(); }

  // Draws every visible item in list order over the scene, in window pixels; true.
  bool Draw(KxDrawContext* dc);
  // Draws one item whatever its visible flag; false when the draw context has no font
  // of the item's type. A box reaching past the left or bottom window edge is not drawn.
  bool DrawItem(KxDrawContext* dc, const KxViewTextItem* item);
  // Left, bottom, right, top of the item's box in window pixels (origin bottom left);
  // all zero for an index outside the list or a missing font.
  void GetItemRect(KxDrawContext* dc, int index, int* rect) const;
  // The indices of every item whose box holds the pixel, edges included; whether any.
  bool FindItemsAt(KxDrawContext* dc, const int* pixel, KxIntArray* indices) const;

 private:
  KxViewTextItemIDArray m_items;
};
