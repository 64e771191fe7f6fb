#pragma once
// One image (typically a company or product logo) drawn in a corner of a view's window,
// or stretched over the whole window behind the scene. A member of the view settings;
// every setter renews the view's stamp unless marked otherwise.
#include "KxObject.h"

class KxDrawContext;
class KxRGBImage;
class KxViewSettings;

class KxViewLogo : public KxObject {
 public:
  enum Position : int {
    kTopLeft = 0,
    kBottomLeft = 1,
    kTopRight = 2,
    kBottomRight = 3,
    kFill = 4,  // the whole window, drawn before the scene
  };

  KxViewLogo();
  // Releases the image it holds.
  ~KxViewLogo() override;
  KxViewLogo(const KxViewLogo&) = delete;
  KxViewLogo& operator=(const KxViewLogo&) = delete;

  void SetOwner(KxViewSettings* owner) { m_owner = owner; }

  bool IsShown() const { return m_shown; }
  void SetShow(bool show);
  // Holds one reference to the image; the image already held changes nothing and does
  // not touch the view. Null removes the logo.
  KxRGBImage* GetImage() const { return m_image; }
  void SetImage(KxRGBImage* image);
  int GetPosition() const { return m_position; }
  void SetPosition(int position);
  float GetXScale() const { return m_xScale; }
  void SetXScale(float scale);
  float GetYScale() const { return m_yScale; }
  void SetYScale(float scale);
  int GetXOffset() const { return m_xOffset; }
  void SetXOffset(int offset);
  int GetYOffset() const { return m_yOffset; }
  void SetYOffset(int offset);
  // Stores only: the alpha is read at the next drawing without a new stamp.
  float GetAlpha() const { return m_alpha; }
  void SetAlpha(float alpha) { m_alpha = alpha; }

  // The window rectangle (x0, y0, x1, y1; pixels, origin bottom left) of the logo in a
  // window of width x height. An unknown position gives all zeros.
  void GetRectangle(int width, int height, int* rect) const;
  // Draws the image in its rectangle, blended when the alpha is below 1. Nothing unless
  // it is shown and holds an image with pixels.
  void Draw(KxDrawContext* dc) const;

 private:
  void Touch();

  bool m_shown = true;
  KxRGBImage* m_image = nullptr;
  int m_position = kTopRight;
  float m_xScale = 1.0f;
  float m_yScale = 1.0f;
  int m_xOffset = 5;
  int m_yOffset = 5;
  float m_alpha = 1.0f;
  KxViewSettings* m_owner = nullptr;
};
