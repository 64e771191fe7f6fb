// Planar mapping of a part's image texture: the model scale, the plane, the coordinate
// box and the image scale handed to the draw context before the part's polygons.
#include "KxDrawContext.h"
#include "KxFrameSetPartAttributes.h"
#include "KxPart.h"
#include "KxPartTextureAttribs.h"
#include "KxPartTexture_p.h"
#include "KxRGBImage.h"

// Works out the mapping without touching the draw context. On a false return nothing has been
// written to out.
bool KxPartComputeTextureMapping(const KxPart& part, int imageWidth, int imageHeight,
                                 KxPartTextureMapping* out)
{
  const KxFrameSetPartAttributes* attributes = part.GetAttributes();
  if (!attributes || !out) return false;
  const KxPartTextureSettings& t = attributes->Texture();
  KxBoundingBox shown;
  const bool hasBox = part.GetLocalBoundingBox(shown, 0, true) && shown.IsValid();
  KxVector scale = t.modelScale;
  if (t.autoModelScale) {
    // Without a valid box the size is zero, and both branches below then fall back to a scale of 1
    // instead of dividing by zero.
    const KxVector size = hasBox ? shown.GetSize() : KxVector(0, 0, 0);
    if (t.keepAspect) {
      const float diagonal = size.Length();
      // One factor for all axes keeps proportions: a 3 by 4 by 0 box has diagonal 5, so every axis
      // is scaled by 0.2.
      const float s = diagonal > 0.0f ? 1.0f / diagonal : 1.0f;
      scale = KxVector(s, s, s);
    } else {
      // Each axis is brought to unit length by itself: a 2 by 4 by 0 box gives 0.5, 0.25 and 1.
      scale = KxVector(size.x > 0.0f ? 1.0f / size.x : 1.0f, size.y > 0.0f ? 1.0f / size.y : 1.0f,
                       size.z > 0.0f ? 1.0f / size.z : 1.0f);
    }
  }
  // Tiling multiplies the automatic and the fixed scale alike, so it has to come after both.
  if (t.wrapMode == KxPartTextureAttribs::kWrapRepeat) scale = scale * t.tileFactor;
  out->modelScale = scale;
  out->plane = t.texturePlane;
  out->box = t.autoCoordBox && hasBox ? shown : t.coordBox;
  if (t.autoImageScale) {
    out->imageScale[0] = out->imageScale[1] = 1.0f;
    if (imageWidth > 0 && imageHeight > 0 && imageWidth != imageHeight) {
      // Only the longer side's scale shrinks: a 400 by 100 image gives 0.25 and 1, a 100 by 400
      // image 1 and 0.25.
      if (imageHeight < imageWidth)
        out->imageScale[0] *= float(imageHeight) / float(imageWidth);
      else
        out->imageScale[1] *= float(imageWidth) / float(imageHeight);
    }
  } else {
    out->imageScale[0] = t.imageScale[0];
    out->imageScale[1] = t.imageScale[1];
  }
  return true;
}

// Returns true once texture and mapping are both set. The polygon walks use the result to decide
// whether to send texture coordinates, and their callers switch texturing off afterwards.
bool KxPart::SetupTextureMapping(KxDrawContext& dc)
{
  const KxFrameSetPartAttributes* attributes = GetAttributes();
  if (!attributes) return false;
  const KxPartTextureSettings& t = attributes->Texture();
  KxPartTextureAttribs bind;
  bind.enabled = t.enabled;
  bind.sphereMapping = t.environmentMapping;
  bind.decal = t.decal;
  bind.nearestFilter = t.nearestFilter;
  bind.wrapMode = t.wrapMode;
  // The attributes name the image; the draw context holds its texture in the frame set's
  // image slot, and nothing is mapped when there is none.
  bind.SetImage(KxRGBImageOf(attributes->GetTextureImage()));
  // Binding comes first, so a refusal leaves the mapping settings in the draw context as they
  // were.
  if (!dc.BindPartTexture(bind)) return false;
  const KxRGBImage* image = bind.GetImage();
  KxPartTextureMapping mapping;
  if (!KxPartComputeTextureMapping(*this, image ? image->GetSize().first : 0,
                                   image ? image->GetSize().second : 0, &mapping))
    return false;
  dc.SetTextureMappingScale(mapping.modelScale);
  dc.SetTextureMappingMode(mapping.plane);
  dc.SetTextureMappingBox(mapping.box);
  dc.SetTextureScale(mapping.imageScale);
  return true;
}
