#pragma once
// The arrow texture of the cylinder impostors, one per draw context: a 64 x 64 grey
// texture of nested arrows pointing along t, repeated along the trace so that the
// stripes show the direction of flow and move with the animation.
#include "KxContextObject.h"  // base class

class KxDrawContext;

class KxParticleTraceTextureContext : public KxContextObject {
 public:
  static const int kKind = 1234;
  static const int kSize = 64;

  KxParticleTraceTextureContext();
  ~KxParticleTraceTextureContext() override;

  // The draw context's texture object, made and handed to it on first use; null when it
  // cannot be allocated.
  static KxParticleTraceTextureContext* Find(KxDrawContext* dc, bool create);
  // Creates the texture the first time, binds it on texture unit 1 and makes unit 0
  // active again. False when the context offers no multitexturing.
  bool Bind(KxDrawContext* dc);
  // Deletes the texture; the name is 0 afterwards.
  void ReleaseGL(KxRenderContext* context) override;
  unsigned int GetTextureName() const { return m_texture; }

  // The texels, row r (along t) times 64 plus column c: six nested filled triangles
  // pointing to higher rows, the outermost darkest, everything else 0.
  static void ComputeArrowTexels(unsigned char* texels);

 private:
  unsigned int m_texture = 0;
};
