// Integer keys: pairs, 2D coordinates and result keys, the four-part key of a display
// part and the reference to one item inside a part. -1 (any negative value) means
// "none"; equality is exact.
#ifndef KXINTPAIR_H
#define KXINTPAIR_H

class KxIntPair {
 public:
  int first, second;

  KxIntPair() : first(-1), second(-1) {}
  KxIntPair(int a, int b) : first(a), second(b) {}
  bool operator==(const KxIntPair& p) const { return first == p.first && second == p.second; }
  bool operator!=(const KxIntPair& p) const { return !(*this == p); }
  void Set(int a, int b)
  {
    first = a;
    second = b;
  }
  void SetUndefined() { first = second = -1; }
  // both: both values >= 0; otherwise either.
  bool IsDefined(bool both) const
  {
    return both ? (first >= 0 && second >= 0) : (first >= 0 || second >= 0);
  }
};

// 2D integer coordinates, and keys such as (result ID, section ID) or (type, ID).
class KxIntCoord2D {
 public:
  int first, second;

  KxIntCoord2D() : first(-1), second(-1) {}
  KxIntCoord2D(int a, int b) : first(a), second(b) {}
  bool operator==(const KxIntCoord2D& p) const { return first == p.first && second == p.second; }
  bool operator!=(const KxIntCoord2D& p) const { return !(*this == p); }
  void Set(int a, int b)
  {
    first = a;
    second = b;
  }
  void SetUndefined() { first = second = -1; }
  bool IsDefined() const { return first >= 0 && second >= 0; }
  // A component matches when equal or, with the wildcard, when either side is negative.
  bool Matches(const KxIntCoord2D& p, bool wildcard) const;
};

// The undefined pair (-1, -1).
extern const KxIntCoord2D KX_INTCOORD2D_UNDEFINED;

// The result key: (result ID, section ID).
typedef KxIntCoord2D KxResultID;

// A display part's identity: a and b always meaningful, c and d optional qualifiers.
// The four-int constructor and Set take (c, d, a, b).
class KxIntQuad {
 public:
  int a, b, c, d;

  KxIntQuad() : a(-1), b(-1), c(-1), d(-1) {}
  KxIntQuad(int ac, int ad, int aa, int ab) : a(aa), b(ab), c(ac), d(ad) {}
  KxIntQuad(const KxIntCoord2D& key, int ac, int ad) : a(key.first), b(key.second), c(ac), d(ad) {}
  void Set(int ac, int ad, int aa, int ab)
  {
    a = aa;
    b = ab;
    c = ac;
    d = ad;
  }
  void Set(const KxIntCoord2D& key, int ac, int ad)
  {
    a = key.first;
    b = key.second;
    c = ac;
    d = ad;
  }
  void SetPair(const KxIntCoord2D& key)
  {
    a = key.first;
    b = key.second;
  }
  void SetUndefined() { a = b = c = d = -1; }
  bool operator==(const KxIntQuad& q) const { return a == q.a && b == q.b && c == q.c && d == q.d; }
  bool operator!=(const KxIntQuad& q) const { return !(*this == q); }
  bool IsDefined(bool useC, bool useD) const;
  // a and b always compared, c and d only when asked for.
  bool Matches(const KxIntQuad& q, bool useC, bool useD, bool wildcard) const;
};

// One item of a display part: the part key, the item number and a sub-item byte
// (255 = none).
class KxPartItem {
 public:
  KxIntQuad key;
  int item;
  unsigned char subItem;

  KxPartItem() : item(-1), subItem(255) {}
  // (c, d, a, b, item, sub-item): the key in the order of KxIntQuad's constructor.
  KxPartItem(int ac, int ad, int aa, int ab, int aItem, unsigned char aSubItem)
      : key(ac, ad, aa, ab), item(aItem), subItem(aSubItem)
  {}
  KxPartItem(const KxIntQuad& aKey, int aItem, unsigned char aSubItem)
      : key(aKey), item(aItem), subItem(aSubItem)
  {}
  void Set(int ac, int ad, int aa, int ab, int aItem, unsigned char aSubItem)
  {
    key.Set(ac, ad, aa, ab);
    item = aItem;
    subItem = aSubItem;
  }
  void Set(const KxIntQuad& aKey, int aItem, unsigned char aSubItem)
  {
    key = aKey;
    item = aItem;
    subItem = aSubItem;
  }
  void Reset()
  {
    key.SetUndefined();
    item = -1;
    subItem = 255;
  }
  bool operator==(const KxPartItem& p) const
  {
    return key == p.key && item == p.item && subItem == p.subItem;
  }
  bool operator!=(const KxPartItem& p) const { return !(*this == p); }
  // The sub-item takes part only without the wildcard.
  bool Matches(const KxPartItem& p, bool useC, bool useD, bool wildcard) const;
  // Whether the item is complete for a pick/selection item kind: 0 never; 1-4 item
  // and key a, b; 5-8 also a sub-item; 9 key a, b only; every other kind always.
  bool IsValidFor(int kind) const;
};

typedef KxPartItem KxPartItemID;

#endif
