/*
 * Builds a limited palette by sorting colours into a tree with eight children per node, one bit
 * each of red, green and blue choosing the child at each level. ProcessImage hands a section to
 * ProcessBits, which decodes each pixel and passes it to AddColor. AddColor adds the colour to a
 * leaf and calls Reduce while there are too many leaves; GetColorTable then writes the average
 * colour of each leaf. m_leafCount and the m_reducible lists must stay in step with the tree,
 * because Reduce relies on both.
 */
#include "KxQuantizer.h"

#include <new>
#include <vector>

#include "KxDIBSection.h"

// A leaf holds the pixel count and colour sums of everything merged into it; an inner node keeps
// zeros until Reduce turns it into a leaf. Only inner nodes are linked through next.
struct KxQuantizer::Node {
  bool leaf = false;
  uint64_t pixels = 0;
  uint64_t red = 0, green = 0, blue = 0;
  Node* child[8] = {};
  Node* next = nullptr;  // the next node in its level's reducible list
};

namespace {

int LowestBit(uint32_t mask)
{
  // Without this test a zero mask would loop forever.
  if (mask == 0) return 0;
  int n = 0;
  while (!(mask & 1)) {
    mask >>= 1;
    n++;
  }
  return n;
}

int BitCount(uint32_t mask)
{
  int n = 0;
  for (; mask; mask &= mask - 1) n++;
  return n;
}

// One component out of a packed pixel, scaled to 8 bits: narrower masks move up, wider
// ones keep their top 8 bits.
struct Channel {
  // The 5-bit mask 0x7C00 gives right 10 and left 3, so a full component of 31 becomes 248. A
  // 10-bit mask at bit 0 gives right 2 and left 0. A zero mask yields 0.
  uint32_t mask = 0;
  int right = 0;
  int left = 0;
  explicit Channel(uint32_t m) : mask(m), right(LowestBit(m))
  {
    const int bits = BitCount(m);
    if (bits > 8) {
      right += bits - 8;
    } else {
      left = 8 - bits;
    }
  }
  unsigned char Get(uint32_t pixel) const
  {
    return static_cast<unsigned char>(((pixel & mask) >> right) << left);
  }
};

}  // namespace

// The depth is held to 1..8 because AddColor takes one bit per level from 8-bit components, with a
// shift of 7 - level.
KxQuantizer::KxQuantizer(unsigned int maxColors, unsigned int colorBits)
    : m_maxColors(maxColors < 1 ? 1 : maxColors),
      m_colorBits(colorBits < 1   ? 1
                  : colorBits > 8 ? 8
                                  : colorBits)
{
  SetClassName("KxQuantizer");
}

KxQuantizer::~KxQuantizer()
{
  Delete(m_tree);
}

void KxQuantizer::Delete(Node* node)
{
  if (!node) return;
  for (Node* c : node->child) Delete(c);
  delete node;
}

bool KxQuantizer::AddColor(unsigned char r, unsigned char g, unsigned char b)
{
  Node** slot = &m_tree;
  for (unsigned int level = 0;; level++) {
    Node* node = *slot;
    if (!node) {
      node = new (std::nothrow) Node;
      if (!node) return KxReportAllocError("KxQuantizer::ProcessImage()", __FILE__, __LINE__);
      if (level == m_colorBits) {
        node->leaf = true;
        m_leafCount++;
      } else {
        // A new inner node goes to the head of its level's list, where Reduce will find it first.
        node->next = m_reducible[level];
        m_reducible[level] = node;
      }
      *slot = node;
    }
    if (node->leaf) {
      node->pixels++;
      node->red += r;
      node->green += g;
      node->blue += b;
      break;
    }
    const unsigned int shift = 7 - level;
    // Red 255, green 0, blue 128 at level 0 give the bits 1, 0, 1 and so child 5.
    const int index = (((r >> shift) & 1) << 2) | (((g >> shift) & 1) << 1) | ((b >> shift) & 1);
    slot = &node->child[index];
  }
  // One Reduce may not be enough, since folding a node with a single child leaves the leaf count
  // as it was.
  while (m_leafCount > m_maxColors && Reduce()) {}
  return true;
}

bool KxQuantizer::Reduce()
{
  // Takes the deepest level that has an inner node. Nothing below it can be reduced, so the node's
  // children are all leaves and can be deleted without recursion.
  unsigned int level = m_colorBits - 1;
  while (level > 0 && !m_reducible[level]) level--;
  Node* node = m_reducible[level];
  if (!node) return false;
  m_reducible[level] = node->next;
  node->next = nullptr;
  unsigned int children = 0;
  for (Node*& c : node->child) {
    if (!c) continue;
    node->pixels += c->pixels;
    node->red += c->red;
    node->green += c->green;
    node->blue += c->blue;
    delete c;
    c = nullptr;
    children++;
  }
  node->leaf = true;
  // Three children become one leaf, so the count drops by 2. A childless node, left by an AddColor
  // that ran out of memory, raises it by 1.
  m_leafCount -= children - 1;
  return true;
}

void KxQuantizer::Collect(const Node* node, unsigned char*& table)
{
  if (!node) return;
  if (node->leaf) {
    // A leaf made from a childless node has no pixels; dividing by 1 then gives black.
    const uint64_t n = node->pixels ? node->pixels : 1;
    table[0] = static_cast<unsigned char>(node->blue / n);
    table[1] = static_cast<unsigned char>(node->green / n);
    table[2] = static_cast<unsigned char>(node->red / n);
    table[3] = 0;
    // table is a reference, so the step carries over to the callers and the entries follow one
    // another without gaps.
    table += 4;
    return;
  }
  for (const Node* c : node->child) Collect(c, table);
}

void KxQuantizer::GetColorTable(unsigned char* table) const
{
  if (table) Collect(m_tree, table);
}

bool KxQuantizer::ProcessImage(const KxDIBSection& section)
{
  if (!section.HasBitmap()) return false;
  return ProcessBits(section.GetHeader(), section.GetColorTable(), section.GetBits());
}

bool KxQuantizer::ProcessBits(const KxBitmapInfoHeader& header, const unsigned char* colorTable,
                              const unsigned char* bits)
{
  const int bitCount = header.bitCount;
  if (!bits || header.width <= 0 || header.height == 0) return false;
  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 &&
      bitCount != 32)
    return false;
  if (bitCount <= 8 && !colorTable) return false;
  const size_t width = static_cast<size_t>(header.width);
  // Widened before the negation, because the lowest int has no positive counterpart. The sign
  // affects only the row count here.
  const size_t rows = static_cast<size_t>(header.height < 0 ? -static_cast<long long>(header.height)
                                                            : header.height);
  const size_t stride = static_cast<size_t>(KxDIBSection::BytesPerLine(header.width, bitCount));
  uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
  if (bitCount == 32) {
    masks[0] = 0xFF0000;
    masks[1] = 0x00FF00;
    masks[2] = 0x0000FF;
  }
  if ((bitCount == 16 || bitCount == 32) && header.compression == 3 && colorTable)
    for (int i = 0; i < 3; i++)
      masks[i] = static_cast<uint32_t>(colorTable[4 * i]) | (colorTable[4 * i + 1] << 8) |
                 (colorTable[4 * i + 2] << 16) |
                 (static_cast<uint32_t>(colorTable[4 * i + 3]) << 24);
  const Channel red(masks[0]), green(masks[1]), blue(masks[2]);
  for (size_t y = 0; y < rows; y++) {
    const unsigned char* row = bits + y * stride;
    for (size_t x = 0; x < width; x++) {
      switch (bitCount) {
        case 1:
        case 4:
        case 8: {
          // The leftmost pixel sits in the highest bits: with 4 bits, x = 0 shifts by 4 and x = 1
          // by 0.
          const size_t bit = x * bitCount;
          const unsigned int index =
              (row[bit / 8] >> (8 - bitCount - bit % 8)) & ((1u << bitCount) - 1);
          const unsigned char* e = colorTable + 4 * index;
          if (!AddColor(e[2], e[1], e[0])) return false;
          break;
        }
        case 16: {
          const uint32_t p = row[2 * x] | (row[2 * x + 1] << 8);
          if (!AddColor(red.Get(p), green.Get(p), blue.Get(p))) return false;
          break;
        }
        case 24:
          if (!AddColor(row[3 * x + 2], row[3 * x + 1], row[3 * x])) return false;
          break;
        default: {
          const unsigned char* q = row + 4 * x;
          const uint32_t p =
              q[0] | (q[1] << 8) | (q[2] << 16) | (static_cast<uint32_t>(q[3]) << 24);
          if (!AddColor(red.Get(p), green.Get(p), blue.Get(p))) return false;
          break;
        }
      }
    }
  }
  return true;
}
