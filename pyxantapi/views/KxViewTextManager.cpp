/*
 * Stores a view's text items, lays them out, draws them, finds them under a pixel and converts
 * them to and from property groups. All layout comes from kxvtm_Box, which DrawItem uses directly
 * and the rectangle and hit queries use through kxvtm_Rect, so a change there moves both the drawn
 * and the found box. Coordinates are window pixels with the origin at the bottom left. DrawItem
 * relies on the pixel projection and GL state that Draw sets up around its loop.
 */
#include "KxViewTextManager.h"

#include <GL/gl.h>

#include "KxAPIPropertyIDs.h"
#include "KxBitmapFont.h"
#include "KxColor.h"
#include "KxDrawContext.h"
#include "KxMath.h"
#include "KxOverlayText.h"
#include "KxPropertyGroupAPI.h"
#include "KxPropertyValue.h"
#include "KxShapes.h"

KxViewTextItem::KxViewTextItem() : m_text("N/A") {}

// Writes two ints, x then y. Positive values move the box right and up, whichever position base is
// used.
void KxViewTextItem::GetOffset(int* offset) const
{
  offset[0] = m_offsetX;
  offset[1] = m_offsetY;
}

namespace {

// The comparison is exact, so a float differing in its last bit counts as a change, and a NaN
// counts as one each time.
template <class T>
bool kxvtm_Store(T& field, const T& value)
{
  if (field == value) return false;
  field = value;
  return true;
}

// The caller's array must hold N values: 3 for the text and border colours, 4 for the background.
template <class T, int N>
bool kxvtm_StoreArray(T (&field)[N], const T* value)
{
  bool changed = false;
  // The |= evaluates its right side each time, so elements after the first changed one are stored
  // too.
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
// Stored without a range check; kxvtm_Box decides what a base outside 0 to 8 means.
bool KxViewTextItem::SetPositionBase(int base)
{
  return kxvtm_Store(m_positionBase, base);
}
bool KxViewTextItem::SetOffset(const int* offset)
{
  // Both are stored before the results are combined. With the calls inside the ||, going from (0,
  // 0) to (5, 7) would store x and skip y.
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
  // A negative start empties the list. The size test lets SetSize only shrink it: with 5 items, 3
  // keeps the first three and 8 changes nothing.
  if (from < 0) from = 0;
  if (from < m_items.GetSize()) m_items.SetSize(from);
}

// ---------------------------------------------------------------------------------------
// Layout and drawing

namespace {

// The box of an item: its font, size, lower-left corner and the extent of one line.
struct KxViewTextBox {
  KxBitmapFont* font = nullptr;
  KxStringArray lines;
  float width = 0.0f, height = 0.0f;
  float left = 0.0f, bottom = 0.0f;
  // The widest and the tallest extent over all lines, so lines of different size still advance by
  // equal steps.
  int lineWidth = 0, lineHeight = 0;
};

// Fails only without a draw context or font. The box must be freshly constructed, because lines
// are appended and the line extents only grow.
bool kxvtm_Box(KxDrawContext* dc, const KxViewTextItem& item, KxViewTextBox* box)
{
  box->font = dc ? dc->GetBitmapFont(item.GetFontType()) : nullptr;
  if (!box->font) return false;
  const KxString& text = item.GetText();
  const int n = text.GetLength();
  // Splits at line feeds and keeps empty lines in between: "A\n\nB" gives "A", "" and "B".
  int start = 0;
  for (int i = 0; i < n; i++)
    if (text[i] == u'\n') {
      box->lines.Add(text.Mid(start, i - start));
      start = i + 1;
    }
  // A trailing line feed adds no empty line: "A\n" ends with start equal to n and one line held.
  // Empty text still gets one empty line, so the line count below is at least 1.
  if (start < n || box->lines.GetCount() == 0) box->lines.Add(text.Mid(start, n - start));
  const int lines = box->lines.GetCount();
  for (int i = 0; i < lines; i++) {
    const KxIntSize2D size = box->font->GetTextSize(box->lines[i]);
    if (size.width > box->lineWidth) box->lineWidth = size.width;
    if (size.height > box->lineHeight) box->lineHeight = size.height;
  }
  const int margin = item.GetTextMargin(), spacing = item.GetLineSpacing();
  // A vertical font sets its lines side by side as columns, so the line count and spacing go into
  // the width instead of the height. For a horizontal font, 2 lines of height 12 with spacing 2
  // and margin 3 give a height of 24 + 2 + 6 = 32.
  if (box->font->IsVertical()) {
    box->width = float(lines * box->lineWidth + (lines - 1) * spacing + 2 * margin);
    box->height = float(box->lineHeight + 2 * margin);
  } else {
    box->width = float(box->lineWidth + 2 * margin);
    box->height = float(lines * box->lineHeight + (lines - 1) * spacing + 2 * margin);
  }
  const KxIntCoord2D window = dc->GetWindowSize();
  const int W = window.first, H = window.second;
  float x = 0.0f, y = 0.0f;
  const int base = item.GetPositionBase();
  // Any other base leaves x and y at 0, so the offset then counts from the window's bottom left
  // corner.
  if (base >= 0 && base <= 8) {
    // Bases run row by row from the top. Base 5 gives column 2 and row 1: in an 800 x 600 window,
    // a 100 x 32 box gets x = 700 and y = 300 - 16 = 284.
    const int column = base % 3, row = base / 3;
    x = column == 0 ? 0.0f : column == 1 ? float(W / 2) - box->width * 0.5f : float(W) - box->width;
    y = row == 0 ? float(H) - box->height : row == 1 ? float(H / 2) - box->height * 0.5f : 0.0f;
  }
  int offset[2];
  item.GetOffset(offset);
  box->left = x + float(offset[0]);
  box->bottom = y + float(offset[1]);
  return true;
}

}  // namespace

bool KxViewTextManager::DrawItem(KxDrawContext* dc, const KxViewTextItem* item)
{
  if (!item) return false;
  KxViewTextBox box;
  if (!kxvtm_Box(dc, *item, &box)) return false;
  // Counts as success, as the font was found. Only these two edges are tested; a box reaching past
  // the right or top edge is still drawn.
  if (box.left < 0.0f || box.bottom < 0.0f) return true;
  const float right = box.left + box.width, top = box.bottom + box.height;
  if (item->GetDrawBackground()) {
    const float* rgba = item->GetBackgroundColor();
    // Blending is needed only for an alpha other than 1. It is not reset here; Draw turns it off
    // after its loop.
    dc->SetTransparency(!KxFloatEqual(rgba[3], 1.0f));
    dc->SetColor4f(rgba);
    glRectf(box.left, box.bottom, right, top);
  }
  if (item->GetDrawBorder()) {
    dc->SetColor(item->GetBorderColor());
    KxDrawRectOutline(box.left, box.bottom, right, top);
  }
  dc->SetColor(item->GetTextColor());
  const int margin = item->GetTextMargin(), spacing = item->GetLineSpacing();
  float x = box.left + float(margin);
  // The text is aligned by its bottom, so the first line starts one line height and the margin
  // below the top. For a box from 284 to 316 with line height 12 and margin 3 that is 301; with
  // spacing 2 the second line lands at 287, just the margin above the bottom.
  float y = top - float(box.lineHeight) - float(margin);
  const bool vertical = box.font->IsVertical();
  // Steps to the next column on the right for a vertical font, or to the next line down, by the
  // same extents that kxvtm_Box used for the size.
  for (int i = 0; i < box.lines.GetCount(); i++) {
    KxDrawOverlayTextAligned(box.font, x, y, box.lines[i], KX_ALIGN_LEFT, KX_ALIGN_BOTTOM);
    if (vertical)
      x += float(box.lineWidth + spacing);
    else
      y -= float(box.lineHeight + spacing);
  }
  return true;
}

bool KxViewTextManager::Draw(KxDrawContext* dc)
{
  if (!dc || m_items.GetSize() == 0) return true;
  dc->SetLighting(false);
  dc->SetLineWidth(1);
  dc->PushPixelProjection();
  // Without the depth test the texts cover the scene whatever its depth, and later items cover
  // earlier ones.
  dc->SetDepthTest(false);
  for (int i = 0; i < m_items.GetSize(); i++) {
    const KxViewTextItem* item = m_items.GetAt(i);
    // A hidden item keeps its settings but is not shown.
    if (item && item->GetVisible()) DrawItem(dc, item);
  }
  dc->PopProjection();
  // These are fixed values, not the ones found on entry: the caller gets depth test and lighting
  // on and transparency off.
  dc->SetDepthTest(true);
  dc->SetLighting(true);
  dc->SetTransparency(false);
  return true;
}

namespace {

// The box as whole pixels: the lower-left corner truncated, the size added to it.
bool kxvtm_Rect(KxDrawContext* dc, const KxViewTextItem* item, int* rect)
{
  // Zeroed first, so a missing item or font leaves a defined, empty rectangle.
  rect[0] = rect[1] = rect[2] = rect[3] = 0;
  KxViewTextBox box;
  if (!item || !kxvtm_Box(dc, *item, &box)) return false;
  // Centring can give half pixels: a box 41 wide in a window 800 wide has its left edge at 379.5,
  // which becomes 379, and its right edge at 420. Adding the size to the truncated corner keeps
  // the width at 41.
  rect[0] = int(box.left);
  rect[1] = int(box.bottom);
  rect[2] = rect[0] + int(box.width);
  rect[3] = rect[1] + int(box.height);
  return true;
}

}  // namespace

void KxViewTextManager::GetItemRect(KxDrawContext* dc, int index, int* rect) const
{
  // GetItem returns null for an index outside the list, which kxvtm_Rect turns into zeros.
  kxvtm_Rect(dc, GetItem(index), rect);
}

bool KxViewTextManager::FindItemsAt(KxDrawContext* dc, const int* pixel, KxIntArray* indices) const
{
  if (!indices || !pixel) return false;
  // Emptied before the search, so no indices of an earlier call remain. Indices are added in list
  // order, which puts the item drawn last at the end.
  indices->Free();
  for (int i = 0; i < m_items.GetSize(); i++) {
    int r[4];
    // The visible flag is not looked at, so hidden items are found too; items without a font are
    // passed over.
    if (!kxvtm_Rect(dc, m_items.GetAt(i), r)) continue;
    if (pixel[0] >= r[0] && pixel[0] <= r[2] && pixel[1] >= r[1] && pixel[1] <= r[3])
      indices->Add(i);
  }
  return indices->GetCount() > 0;
}

// ---------------------------------------------------------------------------------------
// Property group

bool KxViewTextItem::GetPropertyGroup(KxPropertyGroupAPI* group, int viewID) const
{
  if (!group) return false;
  group->SetClass(KX_CT_VIEW_TEXT);
  group->SetObjectID(0, viewID);
  // The second part of the path is the item's ID, which is -1 until SetID or AddItem gives it one.
  group->SetObjectID(1, m_id);
  const KxColor3ub text(m_textColor[0], m_textColor[1], m_textColor[2]);
  const KxColor3ub border(m_borderColor[0], m_borderColor[1], m_borderColor[2]);
  const KxColorA background(m_backgroundColor[0], m_backgroundColor[1], m_backgroundColor[2],
                            m_backgroundColor[3]);
  bool ok = group->SetString(KX_PS_KX_TEXT, m_text, true);
  // The call stands before "&& ok", so each later property is still written after one has failed,
  // while the result stays false.
  ok = group->SetBool(KX_PB_KX_VISIBLE, m_visible, true) && ok;
  ok = group->SetColor3ub(KX_PC_KX_TEXT_COLOR, text, true) && ok;
  ok = group->SetInt(KX_PI_KX_POSITION_BASE, m_positionBase, true) && ok;
  ok = group->SetInt(KX_PI_KX_POSITION_OFFSET_X, m_offsetX, true) && ok;
  ok = group->SetInt(KX_PI_KX_POSITION_OFFSET_Y, m_offsetY, true) && ok;
  ok = group->SetBool(KX_PB_KX_DRAW_BACKGROUND, m_drawBackground, true) && ok;
  ok = group->SetColorA(KX_PT_KX_BACKGROUND_COLOR, background, true) && ok;
  ok = group->SetBool(KX_PB_KX_DRAW_BORDER, m_drawBorder, true) && ok;
  ok = group->SetColor3ub(KX_PC_KX_BORDER_COLOR, border, true) && ok;
  ok = group->SetInt(KX_PI_KX_FONT_TYPE, m_fontType, true) && ok;
  ok = group->SetInt(KX_PI_KX_TEXT_MARGIN, m_textMargin, true) && ok;
  ok = group->SetInt(KX_PI_KX_LINE_SPACING, m_lineSpacing, true) && ok;
  return ok;
}

// Writes the fields directly and not through the setters, so the caller does not learn whether
// anything changed. Properties missing from the group keep their values, and if an ID occurs twice
// the later value wins.
bool KxViewTextItem::ApplyPropertyGroup(const KxPropertyGroupAPI* group)
{
  if (!group) return false;
  for (int i = 0; i < group->GetNumProperties(); i++) {
    const KxPropertyValue* v = group->GetPropertyByIndex(i);
    if (!v) continue;
    switch (v->GetID()) {
      case KX_PS_KX_TEXT:
        m_text = v->GetString();
        break;
      case KX_PB_KX_VISIBLE:
        m_visible = v->GetBool() != 0;
        break;
      case KX_PC_KX_TEXT_COLOR: {
        const KxColor3ub c = v->GetColor3ub();
        m_textColor[0] = c.r, m_textColor[1] = c.g, m_textColor[2] = c.b;
        break;
      }
      case KX_PI_KX_POSITION_BASE:
        // Integers are taken as they come, with no range check.
        m_positionBase = v->GetInt();
        break;
      case KX_PI_KX_POSITION_OFFSET_X:
        m_offsetX = v->GetInt();
        break;
      case KX_PI_KX_POSITION_OFFSET_Y:
        m_offsetY = v->GetInt();
        break;
      case KX_PB_KX_DRAW_BACKGROUND:
        m_drawBackground = v->GetBool() != 0;
        break;
      case KX_PT_KX_BACKGROUND_COLOR: {
        const KxColorA c = v->GetColorA();
        m_backgroundColor[0] = c.r, m_backgroundColor[1] = c.g;
        m_backgroundColor[2] = c.b, m_backgroundColor[3] = c.a;
        break;
      }
      case KX_PB_KX_DRAW_BORDER:
        m_drawBorder = v->GetBool() != 0;
        break;
      case KX_PC_KX_BORDER_COLOR: {
        const KxColor3ub c = v->GetColor3ub();
        m_borderColor[0] = c.r, m_borderColor[1] = c.g, m_borderColor[2] = c.b;
        break;
      }
      case KX_PI_KX_FONT_TYPE:
        m_fontType = v->GetInt();
        break;
      case KX_PI_KX_TEXT_MARGIN:
        m_textMargin = v->GetInt();
        break;
      case KX_PI_KX_LINE_SPACING:
        m_lineSpacing = v->GetInt();
        break;
      default:
        break;
    }
  }
  // True says only that there was a group, even if none of its properties was known.
  return true;
}
