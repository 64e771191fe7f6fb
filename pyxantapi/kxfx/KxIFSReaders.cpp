#include "KxIFSReaders.h"

#include <new>

KxIFSReader* KxCreateSurfaceReader(int surfaceType)
{
  switch (surfaceType) {
    case 101:
      return new (std::nothrow) KxIFSReader3DSAscii;
    case 102:
      return new (std::nothrow) KxIFSReaderBYU;
    case 103:
      return new (std::nothrow) KxIFSReaderSTL;
    case 104:
      return new (std::nothrow) KxIFSReaderVRML1;
    case 107:
      return new (std::nothrow) KxIFSReaderGDF;
    default:  // 106 MultiSurf PAT, 109 SWIFT and 110 Riflex have no reader
      return nullptr;
  }
}
