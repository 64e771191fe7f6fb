/*
 * Paints the colour gradient behind a view's scene and converts its settings to and from a
 * property group. The colours live in an array of slots, and the same slot numbers select the
 * default colours, the vertices' colours in Draw and the property ids. Setters write through
 * StoreSlot and report colour changes to the owning view settings through Touch. Draw has to run
 * before the scene, since it paints over the whole viewport without a depth test.
 */
#include "KxBackground.h"

#include <GL/gl.h>

#include <cstring>

#include "KxAPIPropertyIDs.h"
#include "KxColor.h"
#include "KxDrawContext.h"
#include "KxPropertyGroupAPI.h"
#include "KxPropertyValue.h"
#include "KxShapes.h"
#include "KxViewSettings.h"

namespace {

// Default colours of SetType(type, true) by slot centre, top-left, top-right,
// bottom-left, bottom-right; a null row keeps the slot.
struct KxBgDefaults {
  const unsigned char* slot[5];
};
const unsigned char kxbg_black[3] = {0, 0, 0};
const unsigned char kxbg_blue[3] = {50, 70, 150};
const unsigned char kxbg_brown[3] = {100, 50, 0};
const unsigned char kxbg_green[3] = {0, 100, 50};
const unsigned char kxbg_purple[3] = {100, 0, 50};
const unsigned char kxbg_grey[3] = {50, 50, 100};

// SetType indexes this table with the type itself, so the rows must stay in the order of the type
// values.
const KxBgDefaults kxbg_defaults[5] = {
    {{kxbg_black, kxbg_black, kxbg_black, kxbg_black, kxbg_black}},
    {{nullptr, kxbg_blue, kxbg_blue, kxbg_black, kxbg_black}},
    {{kxbg_blue, kxbg_black, kxbg_black, kxbg_black, kxbg_black}},
    {{nullptr, kxbg_brown, kxbg_green, kxbg_purple, kxbg_grey}},
    {{kxbg_blue, kxbg_black, kxbg_black, kxbg_black, kxbg_black}},
};

void kxbg_Vertex(const unsigned char* rgb, float x, float y)
{
  // OpenGL attaches the current colour to a vertex when the vertex is issued, so the colour has to
  // come first.
  glColor3ubv(rgb);
  glVertex2f(x, y);
}

}  // namespace

KxBackground::KxBackground()
{
  SetClassName("KxBackground");
}

// The owner is not taken over from the other object, only the type and the colours.
KxBackground::KxBackground(const KxBackground& other) : KxObject(), m_type(other.m_type)
{
  SetClassName("KxBackground");
  std::memcpy(m_colors, other.m_colors, sizeof(m_colors));
}

void KxBackground::Touch()
{
  if (m_owner) m_owner->TouchView(true);
}

// Checks neither the slot nor the pointer and does not touch the view; both are left to the
// callers.
void KxBackground::StoreSlot(int slot, const unsigned char* rgb)
{
  m_colors[slot][0] = rgb[0];
  m_colors[slot][1] = rgb[1];
  m_colors[slot][2] = rgb[2];
}

void KxBackground::SetSlots(const unsigned char* rgb, int first, int second)
{
  if (!rgb) return;
  StoreSlot(first, rgb);
  // A negative second slot means that only the first one is set. Two slots still cause a single
  // Touch.
  if (second >= 0) StoreSlot(second, rgb);
  Touch();
}

void KxBackground::SetType(int type, bool defaultColors)
{
  m_type = type;
  // A type outside the known range is stored but gets no default colours; the test also keeps the
  // table index in bounds.
  if (!defaultColors || type < kSingle || type > kRadial) return;
  const KxBgDefaults& row = kxbg_defaults[type];
  for (int i = 0; i < 5; i++) {
    // The slot is unused by this type, so a colour chosen earlier survives the switch.
    if (!row.slot[i]) continue;
    StoreSlot(kCenter + i, row.slot[i]);
    Touch();
  }
}

void KxBackground::SetColor(const unsigned char* rgb)
{
  if (!rgb) return;
  // Starts at kCenter, so a slot numbered below it keeps its colour.
  for (int slot = kCenter; slot < kNumSlots; slot++) StoreSlot(slot, rgb);
  Touch();
}

void KxBackground::SetCornerColors(const unsigned char* rgb)
{
  if (!rgb) return;
  // Relies on the corners being the last slots, numbered from kTopLeft up to kNumSlots.
  for (int slot = kTopLeft; slot < kNumSlots; slot++) StoreSlot(slot, rgb);
  Touch();
}

void KxBackground::Draw(KxDrawContext* dc) const
{
  if (m_type == kSingle || !dc) return;
  KxPushUnitSquareProjection();
  // Smooth shading blends the vertex colours into a gradient; flat shading would give each
  // primitive one colour.
  dc->SetSmoothShading(true);
  dc->SetLighting(false);
  dc->SetDepthTest(false);
  // With depth writes off the background leaves no depth values behind that could hide the scene
  // drawn after it.
  dc->SetDepthMask(false);

  const unsigned char* centre = m_colors[kCenter];
  const unsigned char* tl = m_colors[kTopLeft];
  const unsigned char* tr = m_colors[kTopRight];
  const unsigned char* bl = m_colors[kBottomLeft];
  const unsigned char* br = m_colors[kBottomRight];
  switch (m_type) {
    case kTopBottom:
      // Only the two left corner slots count here; each colours a whole edge, so the gradient is
      // purely vertical.
      glBegin(GL_QUADS);
      kxbg_Vertex(bl, -1.0f, -1.0f);
      kxbg_Vertex(bl, 1.0f, -1.0f);
      kxbg_Vertex(tl, 1.0f, 1.0f);
      kxbg_Vertex(tl, -1.0f, 1.0f);
      glEnd();
      break;
    case kTopMiddleBottom:
      // Two quads meet at half height, where both use the centre colour, so the gradient has no
      // visible step.
      glBegin(GL_QUADS);
      kxbg_Vertex(bl, -1.0f, -1.0f);
      kxbg_Vertex(bl, 1.0f, -1.0f);
      kxbg_Vertex(centre, 1.0f, 0.0f);
      kxbg_Vertex(centre, -1.0f, 0.0f);
      kxbg_Vertex(centre, -1.0f, 0.0f);
      kxbg_Vertex(centre, 1.0f, 0.0f);
      kxbg_Vertex(tl, 1.0f, 1.0f);
      kxbg_Vertex(tl, -1.0f, 1.0f);
      glEnd();
      break;
    case kCorners:
      // The two triangles share the diagonal from bottom left to top right, so the middle of the
      // view mixes only those two corners: 100, 0, 50 and 0, 100, 50 give 50, 50, 50 there.
      glBegin(GL_TRIANGLES);
      kxbg_Vertex(bl, -1.0f, -1.0f);
      kxbg_Vertex(br, 1.0f, -1.0f);
      kxbg_Vertex(tr, 1.0f, 1.0f);
      kxbg_Vertex(bl, -1.0f, -1.0f);
      kxbg_Vertex(tr, 1.0f, 1.0f);
      kxbg_Vertex(tl, -1.0f, 1.0f);
      glEnd();
      break;
    case kRadial: {
      struct Corner {
        const unsigned char* rgb;
        float x, y;
      };
      // The first corner is repeated at the end so that the pair i, i + 1 closes the ring without
      // a wrap-around.
      const Corner ring[5] = {{bl, -1.0f, -1.0f},
                              {br, 1.0f, -1.0f},
                              {tr, 1.0f, 1.0f},
                              {tl, -1.0f, 1.0f},
                              {bl, -1.0f, -1.0f}};
      glBegin(GL_TRIANGLES);
      for (int i = 0; i < 4; i++) {
        kxbg_Vertex(ring[i].rgb, ring[i].x, ring[i].y);
        kxbg_Vertex(ring[i + 1].rgb, ring[i + 1].x, ring[i + 1].y);
        kxbg_Vertex(centre, 0.0f, 0.0f);
      }
      glEnd();
      break;
    }
    default:
      break;
  }

  KxPopUnitSquareProjection();
  // Depth test and depth writes are switched on outright, not restored to what the caller had;
  // lighting stays off.
  dc->SetDepthTest(true);
  dc->SetDepthMask(true);
}

bool KxBackground::GetPropertyGroup(KxPropertyGroupAPI* group, int viewID) const
{
  if (!group) return false;
  group->SetClass(KX_CT_BACKGROUND);
  group->SetObjectID(0, viewID);
  bool ok = group->SetInt(KX_PI_BG_TYPE, m_type, true);
  for (int slot = 0; slot < kNumSlots; slot++) {
    const unsigned char* c = m_colors[slot];
    // The call stands before && so that the remaining colours are still written after one has
    // failed, while the failure is kept in the result.
    ok = group->SetColor3ub(KX_PC_BG_EMPTY_VIEW_COLOR + slot, KxColor3ub(c[0], c[1], c[2]), true) &&
         ok;
  }
  return ok;
}

bool KxBackground::ApplyPropertyGroup(const KxPropertyGroupAPI* group)
{
  if (!group) return false;
  // Only the properties present are applied and other ids are ignored, so a partial group leaves
  // the remaining settings alone.
  for (int i = 0; i < group->GetNumProperties(); i++) {
    const KxPropertyValue* value = group->GetPropertyByIndex(i);
    if (!value) continue;
    const int id = value->GetID();
    if (id == KX_PI_BG_TYPE) {
      m_type = value->GetInt();
    } else if (id >= KX_PC_BG_EMPTY_VIEW_COLOR && id <= KX_PC_BG_BOTTOM_RIGHT_COLOR) {
      const KxColor3ub c = value->GetColor3ub();
      const unsigned char rgb[3] = {c.r, c.g, c.b};
      // The ids run in slot order, so the difference is the slot, and the range test above keeps
      // it inside the array.
      StoreSlot(id - KX_PC_BG_EMPTY_VIEW_COLOR, rgb);
      Touch();
    }
  }
  return true;
}
