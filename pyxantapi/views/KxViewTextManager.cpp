#include "KxViewTextManager.h"

KxViewTextItem::KxViewTextItem() : m_text("N/A") {}

void KxViewTextItem::GetOffset(int* offset) const
{
  offset[0] = m_offsetX;
  offset[1] = m_offsetY;
}

namespace {

template <class T>
bool kxvtm_Store(T& field, const T& value)
{
  if (field == value) return false;
  field = value;
  return true;
}

template <class T, int N>
bool kxvtm_StoreArray(T (&field)[N], const T* value)
{
  bool changed = false;
  for (int i = 0; i < N; i++) changed |= kxvtm_Store(field[i], value[i]);
  return changed;
}

}  // namespace

bool KxViewTextItem::SetText(const KxString& text)
{
  return kxvtm_Store(m_text, text);
}
bool KxViewTextItem::SetVisible(bool visible)
{
  return kxvtm_Store(m_visible, visible);
}
bool KxViewTextItem::SetTextColor(const unsigned char* rgb)
{
  return kxvtm_StoreArray(m_textColor, rgb);
}
bool KxViewTextItem::SetPositionBase(int base)
{
  return kxvtm_Store(m_positionBase, base);
}
bool KxViewTextItem::SetOffset(const int* offset)
{
  bool x = kxvtm_Store(m_offsetX, offset[0]);
  bool y = kxvtm_Store(m_offsetY, offset[1]);
  return x || y;
}
bool KxViewTextItem::SetDrawBackground(bool draw)
{
  return kxvtm_Store(m_drawBackground, draw);
}
bool KxViewTextItem::SetBackgroundColor(const float* rgba)
{
  return kxvtm_StoreArray(m_backgroundColor, rgba);
}
bool KxViewTextItem::SetDrawBorder(bool draw)
{
  return kxvtm_Store(m_drawBorder, draw);
}
bool KxViewTextItem::SetBorderColor(const unsigned char* rgb)
{
  return kxvtm_StoreArray(m_borderColor, rgb);
}
bool KxViewTextItem::SetFontType(int font)
{
  return kxvtm_Store(m_fontType, font);
}
bool KxViewTextItem::SetTextMargin(int margin)
{
  return kxvtm_Store(m_textMargin, margin);
}
bool KxViewTextItem::SetLineSpacing(int spacing)
{
  return kxvtm_Store(m_lineSpacing, spacing);
}

KxViewTextManager::KxViewTextManager()
{
  SetClassName("KxViewTextManager");
}

KxViewTextManager::~KxViewTextManager() = default;

int KxViewTextManager::GetNextFreeID() const
{
  return m_items.GetFreeID();
}

int KxViewTextManager::AddItem(KxViewTextItem* item)
{
  if (!item) return -1;
  if (item->GetID() < 0) item->SetID(GetNextFreeID());
  return m_items.Add(item);
}

KxViewTextItem* KxViewTextManager::GetItem(int index) const
{
  if (index < 0 || index >= m_items.GetSize()) return nullptr;
  return m_items.GetAt(index);
}

bool KxViewTextManager::SetItem(int index, KxViewTextItem* item)
{
  if (index < 0 || index >= m_items.GetSize()) return false;
  m_items.SetAt(index, item);
  return true;
}

void KxViewTextManager::RemoveItems(int from)
{
  if (from < 0) from = 0;
  if (from < m_items.GetSize()) m_items.SetSize(from);
}
