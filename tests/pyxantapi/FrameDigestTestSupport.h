// Everything the frame generation decides for a frame set, as text: part keys, owners,
// surfaces, flags, normals, colour codes, result holders. Two generations agree when their
// digests do.
#ifndef FRAMEDIGESTTESTSUPPORT_H
#define FRAMEDIGESTTESTSUPPORT_H

#include <sstream>
#include <string>

#include "KxDisplayNodes.h"
#include "KxFrame.h"
#include "KxFrameSet.h"
#include "KxNodes.h"
#include "KxPart.h"
#include "KxPartIFS.h"
#include "KxPartScalarResult.h"

namespace pxtest {

// Writes each byte as a decimal number with a comma, and a semicolon at the end. The separators
// keep runs distinct: bytes 1 and 23 give "1,23;", while 12 and 3 give "12,3;". No bytes at all
// give ";".
inline void FrameDigestBytes(std::ostringstream& out, const void* data, size_t n)
{
  const unsigned char* b = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < n; i++) out << int(b[i]) << ',';
  out << ';';
}

// Walks frames and parts in index order, so a changed order changes the digest too. Pointers are
// followed or tested for null but not printed, which lets two separate generations compare equal.
inline std::string FrameSetDigest(const KxFrameSet& frameSet)
{
  std::ostringstream out;
  out << "frames " << frameSet.GetNumFrames() << '\n';
  for (int f = 0; f < frameSet.GetNumFrames(); f++) {
    const KxFrame* frame = frameSet.GetFrame(f);
    // A missing frame or part still leaves a line, so a gap cannot pass for a shorter set.
    if (!frame) {
      out << "empty frame\n";
      continue;
    }
    out << "frame " << frame->GetStateID() << " parts " << frame->GetNumParts() << '\n';
    for (int p = 0; p < frame->GetNumParts(); p++) {
      const KxPart* part = frame->GetPart(p);
      if (!part) {
        out << "empty\n";
        continue;
      }
      const KxIntQuad k = part->GetPartID();
      out << k.a << ' ' << k.b << ' ' << k.c << ' ' << k.d << " owner "
          << int(part->GetOwnerType());
      const KxPartIFS* ifs = part->GetPartIFS();
      // The label is written even without a connects array, so a missing array differs from an
      // empty one, which adds ";". The ints go out in the machine's own byte order.
      if (ifs) {
        out << " polygons " << ifs->GetNumPolygons() << " connects ";
        if (ifs->GetConnects())
          FrameDigestBytes(out, ifs->GetConnects()->GetData(),
                           sizeof(int) * size_t(ifs->GetConnects()->GetCount()));
      }
      out << " flags ";
      // The element count serves as the byte count here, one byte per flag.
      FrameDigestBytes(out, part->GetPolygonFlags().GetData(),
                       size_t(part->GetPolygonFlags().GetCount()));
      out << " union " << int(part->GetPolygonFlagsUnion());
      const KxDisplayNodes* nodes = part->GetDisplayNodes();
      // Both kinds of normals are optional and take three bytes each; the label appears only when
      // they exist.
      if (nodes && nodes->GetNodeNormals()) {
        out << " normals ";
        FrameDigestBytes(out, nodes->GetNodeNormals()->GetData(),
                         3 * size_t(nodes->GetNodeNormals()->GetNumNormals()));
      }
      if (nodes && nodes->GetPolygonNormals()) {
        out << " polygon normals ";
        FrameDigestBytes(out, nodes->GetPolygonNormals()->GetData(),
                         3 * size_t(nodes->GetPolygonNormals()->GetNumNormals()));
      }
      const KxPartScalarResult* scalars = part->GetScalarResult();
      if (scalars) {
        out << " scalar " << scalars->GetResultID().first << " codes ";
        // Colour codes are 16-bit, hence two bytes per index.
        const unsigned short* codes = KxPartScalarResult::GetResultColorIndices(scalars);
        if (codes) FrameDigestBytes(out, codes, 2 * size_t(scalars->GetNumResultColorIndices()));
      }
      // Vector results enter only by their number and displacements only by their presence; a
      // change in their values does not show in the digest.
      out << " vectors " << part->GetNumVectorResults() << " displaced "
          << (part->GetDisplacements() != nullptr) << '\n';
    }
  }
  return out.str();
}

}  // namespace pxtest

#endif
