#pragma once
// A VRML 2.0 file of a shown frame: one shape per part with its polygons as an indexed
// face set at their displaced and placed positions, and the fringes of parts coloured per
// node: as texture coordinates into the legend's colour ramp, or as vertex colours.
class KxFrame;
class KxString;

class KxVRMLExport {
 public:
  // The texture switch starts as the "vrml usetextures" setting (KxGetVrmlUseTextures).
  KxVRMLExport();

  // Whether fringes go to the file as a texture of the legend's ramp (on) or as colours
  // per vertex (off).
  void SetUseTextures(bool on) { m_bUseTextures = on; }
  bool GetUseTextures() const { return m_bUseTextures; }

  // "#VRML V2.0 utf8" and the frame's visible parts. False without a frame, for a blank
  // name, or when the file cannot be written (no partial file is left).
  bool Export(KxFrame* frame, const KxString& fileName) const;

 private:
  bool m_bUseTextures;
};
