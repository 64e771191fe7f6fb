#pragma once
// The request with which the generator loads states: the result lists it points to live
// in the same record, so the request stays valid for as long as the record.
#include "KxArray.h"         // the ID lists are held by value
#include "KxDatabase.h"      // KxStateLoadSpec is held by value
#include "KxIntPairArray.h"  // the result key lists are held by value

struct KxFgLoadRequest {
  KxIntPairArray scalarKeys;
  KxIntPairArray vectorKeys;
  KxIntPairArray elementKeys;
  KxIntArray displacementIDs;
  KxIntArray visibilityIDs;
  KxStateLoadSpec spec;
};
