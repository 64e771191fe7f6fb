#include "MqReaderRegistration.h"

#include <new>

#include "KxDataFEMInterface.h"
#include "KxDataIFSInterface.h"
#include "KxDataInterface.h"
#include "MqABAFILReader.h"
#include "MqABAInputFileReader.h"
#include "MqABAODBReader.h"
#include "MqANSInputFileReader.h"
#include "MqANSYSReader.h"
#include "MqCGNSReader.h"
#include "MqDevedReader.h"
#include "MqEuroplexusReader.h"
#include "MqFLUMeshFileReader.h"
#include "MqFemapReader.h"
#include "MqIDEASUNVReader.h"
#include "MqLSDYNAReader.h"
#include "MqMARCReader.h"
#include "MqNASFilReader.h"
#include "MqNastranReader.h"
#include "MqNastranXdbReader.h"
#include "MqRadiossReader.h"
#include "MqUnshownFormats.h"
#include "KxDataManager.h"
#include "MqVdmLibraryBindings.h"

namespace {

bool AddReader(KxDataInterfaceDirectory* directory, KxFEMReader* reader, int type,
               KxPyxantAPIInstance* instance)
{
  if (!reader) return false;
  KxDataFEMInterface* prototype = new (std::nothrow) KxDataFEMInterface(reader, type, instance);
  if (!prototype) {
    delete reader;
    return false;
  }
  if (directory->AddInterface(prototype)) return true;
  delete prototype;
  return false;
}

template <class Reader>
KxFEMReader* MakeReader()
{
  return new (std::nothrow) Reader;
}

struct ReaderRow {
  int type;
  KxFEMReader* (*make)();
};

// The registration order: a file that several readers accept goes to the first (a ".dat"
// file to the NASTRAN bulk reader before the FLUENT one).
const ReaderRow kReaderRows[] = {
    {1001, MakeReader<MqNastranReader>},
    {1002, MakeReader<MqABAFILReader>},
    {1012, MakeReader<MqABAODBReader>},
    {1013, MakeReader<MqCGNSReader>},
    {1003, MakeReader<MqANSYSReader>},
    {1019, MakeReader<MqFemapReader>},
    {1004, MakeReader<MqIDEASUNVReader>},
    {1006, MakeReader<MqNASFilReader>},
    {1011, MakeReader<MqFLUMeshFileReader>},
    {1014, MakeReader<MqABAInputFileReader>},
    {1015, MakeReader<MqANSInputFileReader>},
    {1007, MakeReader<MqLSDYNAReader>},
    {1016, MakeReader<MqMARCReader>},
    {1008, MakeReader<MqRadiossReader>},
    {1020, MakeReader<MqEuroplexusReader>},
    {1009, MakeReader<MqDevedReader>},
    // Recognised by its page header alone: asked after every other reader.
    {1021, MakeReader<MqNastranXdbReader>},
};

}  // namespace

int MqGetNumDirectReaderRows()
{
  return int(sizeof(kReaderRows) / sizeof(kReaderRows[0]));
}

int MqGetDirectReaderType(int row)
{
  return row >= 0 && row < MqGetNumDirectReaderRows() ? kReaderRows[row].type : 0;
}

bool MqRegisterDirectReaders(KxDataInterfaceDirectory* directory, KxPyxantAPIInstance* instance)
{
  if (!directory) return false;
  // The thin readers open their files with the kit libraries of their rows.
  MqVdmLibraryBindings::RegisterKitLibraries();
  for (const ReaderRow& row : kReaderRows)
    if (!AddReader(directory, row.make(), row.type, instance)) return false;
  // A file none of them takes is named when it is of a format the program knows of.
  KxDataManager::SetUnknownFileDescriber(MqDescribeUnshownFiles);
  return true;
}

void MqRegisterSurfaceReaders(KxDataInterfaceDirectory* directory, KxPyxantAPIInstance* instance)
{
  for (int surfaceType : {101, 102, 104, 103, 107})
    KxRegisterSurfaceInterface(surfaceType, directory, instance);
}
