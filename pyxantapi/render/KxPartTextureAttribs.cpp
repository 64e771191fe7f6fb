/*
 * Copies and releases texture settings that hold a counted reference to an image; copying,
 * assignment and destruction all go through SetImage.
 */
#include "KxPartTextureAttribs.h"

#include "KxRGBImage.h"

KxPartTextureAttribs::KxPartTextureAttribs(const KxPartTextureAttribs& other)
{
  *this = other;
}

KxPartTextureAttribs& KxPartTextureAttribs::operator=(const KxPartTextureAttribs& other)
{
  if (this == &other) return *this;
  enabled = other.enabled;
  sphereMapping = other.sphereMapping;
  decal = other.decal;
  nearestFilter = other.nearestFilter;
  wrapMode = other.wrapMode;
  SetImage(other.m_image);
  return *this;
}

KxPartTextureAttribs::~KxPartTextureAttribs()
{
  SetImage(nullptr);
}

void KxPartTextureAttribs::SetImage(KxRGBImage* image)
{
  if (image == m_image) return;
  // The new reference is taken first, in case releasing the old image would drop the last hold on
  // the new one.
  KxRefCountClass::AddRef(image);
  KxRefCountClass::Release(m_image);
  m_image = image;
}
