// The colour legend as face-set drawing sees it: colour codes (0 = undefined value) that
// map either to a texture coordinate of the fringe texture or to a plain colour.
#ifndef KXCOLORLEGEND_H
#define KXCOLORLEGEND_H

#include "KxObject.h"  // base class

class KxColorLegend : public KxObject {
 public:
  KxColorLegend();
  ~KxColorLegend() override;
  KxColorLegend(const KxColorLegend&) = delete;
  KxColorLegend& operator=(const KxColorLegend&) = delete;

  // Whether parts colour through the fringe texture rather than through vertex colours.
  void SetTexturedFringes(bool on) { m_bTexturedFringes = on; }
  bool GetTexturedFringes() const { return m_bTexturedFringes; }

  // n codes, all black at texture coordinate 0; false when the tables cannot be made.
  bool SetNumLevelColors(int n);
  int GetNumLevelColors() const { return m_iNumColors; }
  // The colour and the texture coordinate (along the ramp) of one code.
  void SetCodeColor(unsigned short code, const unsigned char rgb[3], float s);

  // s from the table; t = 0.0125 (the ramp row), for code 0 t = 0.9875 (the
  // undefined-value row). Codes past the table give entry 0.
  void GetCodeTexCoord(const unsigned short& code, float* s, float* t) const;
  // glColor4ub with the code's colour, whatever the fringe mode.
  void ApplyCodeColor(const unsigned short& code, const unsigned char& alpha) const;

 private:
  bool m_bTexturedFringes = true;
  int m_iNumColors = 0;
  unsigned char* m_pColors = nullptr;  // 3 bytes per code
  float* m_pTexCoords = nullptr;
};

#endif
