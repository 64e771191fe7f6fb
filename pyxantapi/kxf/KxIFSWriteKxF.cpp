// A face set's export as a small KxF model. It lives with the KxF blocks it writes: the
// geometry layer knows nothing of the file format.
#include "KxIFS.h"

#include <new>

#include "KxNodes.h"
#include "KxOKxFBlocksGeometry.h"
#include "KxOKxFBlocksSteps.h"
#include "KxOKxFParser.h"
#include "KxUtf8_p.h"

bool KxIFS::WriteKxF(KxPyxantAPIInstance* instance, const KxString& fileName, const KxNodes& nodes,
                     int mode) const
{
  KxFParser parser(instance, KxString(u""));
  parser.SetOutputFileName(fileName);
  if (!parser.CreateOutputFile(mode != 0, 0)) return false;
  KxFNodeBlock nodeBlock(&parser, -1);
  nodeBlock.SetID(1);
  KxFIndexedFaceSetBlock faces(&parser, -1);
  faces.SetID(1);
  faces.SetNodeBlockID(1);
  faces.SetNodeMapping(0);
  // The starts are taken polygon by polygon: a face set of one polygon size keeps none.
  KxIntArray starts;
  bool ok = m_iNumPolygons <= 0 || starts.Alloc(m_iNumPolygons);
  for (int i = 0; ok && i < m_iNumPolygons; i++) starts.Add(GetPolygonStart(i));
  ok = ok && nodeBlock.SetNodes(nodes) && faces.SetConnectivity(m_aiConnects) &&
       faces.SetPolygonOffsets(starts);
  KxFPyxantGeometryBlock geometry(&parser, 1);
  KxFGeometryStep* step = ok ? new (std::nothrow) KxFGeometryStep : nullptr;
  if (step) {
    step->m_iStepNumber = 1;
    ok = step->m_aIFSIDs.Add(1) && geometry.AddStep(step);
    if (!ok) delete step;
  } else {
    ok = false;
  }
  ok = ok && nodeBlock.WriteBlock() && faces.WriteBlock() && geometry.WriteBlock();
  // The written file takes the place of the one at the name only when whole.
  if (!ok) {
    parser.DiscardFile();
    return false;
  }
  return parser.CloseFile();
}
