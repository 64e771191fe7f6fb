#pragma once
// Octree colour quantisation: a palette of at most N colours standing for every pixel of
// one or more bitmaps. The tree is reduced after each pixel, so it never holds more than
// N leaves and the palette needs no second pass. Colour sums are 64-bit, so any number of
// frames can be added to one palette.
#include <cstdint>

#include "KxObject.h"

class KxDIBSection;
struct KxBitmapInfoHeader;

class KxQuantizer : public KxObject {
 public:
  // At most `maxColors` palette entries (at least 1); a tree `colorBits` levels deep
  // (1..8).
  KxQuantizer(unsigned int maxColors, unsigned int colorBits);
  ~KxQuantizer() override;
  KxQuantizer(const KxQuantizer&) = delete;
  KxQuantizer& operator=(const KxQuantizer&) = delete;

  // Adds every pixel of the section, rows in memory order, row padding skipped. 1-, 4-
  // and 8-bit pixels take their colour from the section's colour table; 16- and 32-bit
  // ones from the bit-field masks when the section has them. False for an empty section
  // or another bit count.
  bool ProcessImage(const KxDIBSection& section);
  // The same over a header, its colour table (2^bits entries B, G, R, 0; for bit fields
  // the three masks) and the bits.
  bool ProcessBits(const KxBitmapInfoHeader& header, const unsigned char* colorTable,
                   const unsigned char* bits);
  // False when memory runs out (the colour is then not counted).
  bool AddColor(unsigned char r, unsigned char g, unsigned char b);

  // One entry per leaf, blue, green, red, 0; `table` has room for GetColorCount entries.
  void GetColorTable(unsigned char* table) const;
  unsigned int GetColorCount() const { return m_leafCount; }

 private:
  struct Node;
  bool Reduce();
  static void Delete(Node* node);
  static void Collect(const Node* node, unsigned char*& table);

  Node* m_tree = nullptr;
  Node* m_reducible[9] = {};
  unsigned int m_leafCount = 0;
  unsigned int m_maxColors;
  unsigned int m_colorBits;
};
