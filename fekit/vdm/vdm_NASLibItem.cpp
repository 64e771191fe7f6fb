// The item codes of random-response and history parts: the number of a
// word of the element's stress or force entry, turned into the position
// within the element, the node and the component the datasets keep.
#include "vdm/vdm_NASLib.h"

namespace {

bool ItIsCornerShell(int type)
{
  return type == 64 || type == 70 || type == 75 || type == 82 || type == 144 || type == 237;
}

// Types 227 and 228 count as plain shells only when the flavour is 7; with another flavour they
// match no branch below, so their items keep component 0.
bool ItIsPlainShell(const vdm_NASLib* lib, int type)
{
  return type == 33 || type == 74 || (lib->flavour == 7 && (type == 227 || type == 228));
}

}  // namespace

extern "C" {

// All three results start at zero, so an early return means no component. Shell layers come out as
// negative positions, -1 and -2, while the stress points of types 2 and 34 count from 1 to 4.
void vdm_NASLibStressItem(const vdm_NASLib* lib, int type, int length, int item, int* position,
                          int* nodepos, int* component)
{
  (void)length;
  *position = *nodepos = *component = 0;
  const int c = item;
  if (ItIsCornerShell(type)) {
    if (c < 3) return;
    // A node takes 15 words from word 3 on, two layers of 7 after a leading word. Item 20 gives
    // node 1, layer 0 and a = 0, hence component 1; item 12 gives node 0, layer 1, position -2 and
    // again component 1.
    const int node = (c - 3) / 15;
    const int b = ((c - 3) % 15 - 1) / 7;
    const int a = (c - 15 * node - 7 * b - 5) / 2;
    *nodepos = node;
    *position = -1 - b;
    *component = a == 0 || a == 1 ? a + 1 : 4;
  } else if (ItIsPlainShell(lib, type)) {
    if (c < 2) return;
    const int b = (c - 2) / 7;
    if (b != 0 && b != 1) return;
    *position = -1 - b;
    // Words pair up after the first: items 3 and 10 both give a = 1 and component 1, in layers 0
    // and 1, and item 2 gives a = 0, which is no component.
    const int a = ((c - 2) % 7 + 1) / 2;
    *component = a == 1 ? 1 : a == 2 ? 2 : a == 3 ? 4 : 0;
  } else if (type == 2) {
    if (c >= 2 && c <= 11) {
      *nodepos = 1;
      *position = (c - 4) % 4 + 1;
    } else if (c >= 102 && c <= 111) {
      *nodepos = 2;
      *position = (c - 104) % 4 + 1;
    } else {
      return;
    }
    // The first words of a station name no stress point.
    if (*position < 1) {
      *position = *nodepos = 0;
      return;
    }
    *component = 1;
  } else if (type == 34) {
    if (c < 2) return;
    if ((c >= 2 && c <= 5) || (c >= 7 && c <= 10)) {
      *nodepos = 1;
      *position = (c - 2) % 5 + 1;
    } else if (c == 6 || c == 11) {
      *nodepos = 0;
      *position = 0;
    } else {
      *nodepos = 2;
      *position = (c - 12) % 4 + 1;
    }
    *component = 1;
  } else if (type == 39 || type == 67 || type == 68 || (lib->flavour == 7 && type == 255)) {
    if (c < 5) return;
    *nodepos = (c - 5) / 13;
    *component = ((c - 5) % 13 - 1) / 2;
  }
  // Truncation toward zero can leave a negative position for odd codes:
  // no component then, never an index before a map.
  if (*component < 0 || *nodepos < 0 || *position < -2 || *position > 4)
    *position = *nodepos = *component = 0;
}

void vdm_NASLibForceItem(const vdm_NASLib* lib, int type, int item, int* nodepos, int* component)
{
  *nodepos = *component = 0;
  const int c = item;
  if (type == 1 || type == 3 || type == 10) {
    *component = c == 4 ? 1 : 4;
  } else if (type == 2) {
    int r = 0;
    if (c >= 2 && c <= 17) {
      *nodepos = 1;
      // Items 2 and 3 make the remainder negative and items 10 and 17 make it 6, so the range test
      // before the table turns them into component 0. Item 5 gives r = 1 and component 2.
      r = (c - 4) % 7;
    } else if (c >= 162 && c <= 177) {
      *nodepos = 2;
      r = (c - 164) % 7;
    } else {
      return;
    }
    static const int kBeam[6] = {3, 2, 5, 6, 1, 4};
    *component = r >= 0 && r < 6 ? kBeam[r] : 0;
  } else if ((type >= 11 && type <= 14) || (type >= 20 && type <= 23)) {
    *component = 1;
  } else if (type == 34) {
    if (c < 2) return;
    // Blocks of eight items share one component. Items 18 to 25 give q = 2, so node 2 and
    // component 3; from q = 4 on, the value belongs to the whole element and the node stays 0.
    const int q = (c - 2) / 8;
    if (q <= 3) {
      *nodepos = q / 2 + 1;
      *component = q % 2 == 0 ? 3 : 2;
    } else {
      static const int kBar[4] = {5, 6, 1, 4};
      *component = q <= 7 ? kBar[q - 4] : 0;
    }
  } else if (type == 69) {
    if (c < 2) return;
    *nodepos = (c - 2) / 13;
    static const int kBend[6] = {1, 2, 5, 6, 1, 4};
    const int k = ((c - 2) % 13 - 1) % 6;
    *component = k >= 0 ? kBend[k] : 0;
  } else if (ItIsPlainShell(lib, type)) {
    if (c < 2) return;
    *component = (c - 2) % 8 + 1;
  } else if (ItIsCornerShell(type)) {
    if (c < 3) return;
    *nodepos = (c - 3) / 17;
    // The first word of each 17-word node block gives k = -1 and so no component. Items 4 and 12
    // both give component 1 at node 0, and item 21 gives component 1 at node 1.
    const int k = ((c - 3) % 17 - 1) % 8;
    *component = k >= 0 ? k + 1 : 0;
  }
  if (*component < 0 || *nodepos < 0) *nodepos = *component = 0;
  if (*component == 0) *nodepos = 0;
}

}  // extern "C"
