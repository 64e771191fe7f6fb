#pragma once
// The binary header records of the KxF blocks with their defaults. Each starts with its
// own size in bytes; blocks write a record as raw bytes in the machine's byte order, so
// every record is made of 4-byte fields and 80-byte name fields only and has no padding
// (the sizes are checked below). Readers never overlay a record on file bytes: they read
// field by field through the parser, which swaps foreign byte order.
#include <cfloat>
#include <cstdint>

struct KxFPositionResultHeader {
  int32_t headerSize = 52;
  int32_t dataSize = 0;
  int32_t dimension = 1;
  int32_t mapToElements = -1;
  int32_t mapToBlockID = -1;
  int32_t mapping = 0;
  int32_t globalPositions = 1;
  int32_t globalResults = 1;
  int32_t numPoints = 0;
  int32_t red = 255;
  int32_t green = 255;
  int32_t blue = 255;
  float scalingFactor = 1.0f;
};

struct KxFPyxantStepListHeader {
  int32_t headerSize = 96;
  int32_t dataSize = 0;
  int32_t resultID = -1;
  char name[80] = {};
  int32_t numSteps = 0;
};

struct KxFStepListRecord {
  int32_t stepNumber = 0;
  char name[80] = {};
  float time = 0.0f;
  int32_t numIDs = 0;
};

struct KxFPyxantTransformationHeader {
  int32_t headerSize = 100;
  int32_t dataSize = 0;
  char name[80] = {};
  int32_t numSteps = 0;
  int32_t resultID = -1;
  int32_t withStates = 1;
};

struct KxFVisibilityHeader {
  int32_t headerSize = 96;
  int32_t dataSize = 0;
  char name[80] = {};
  int32_t defaultVisible = 0;
  int32_t numSteps = 0;
};

struct KxFStateInfoHeader {
  int32_t headerSize = 12;
  int32_t dataSize = 0;
  int32_t numStates = 0;
};

struct KxFStateInfoFileRecord {
  int32_t recordSize = 112;
  int32_t reserved = 0;
  int32_t stateID = -1;
  int32_t step = -1;
  char name[80] = {};
  float refValue = FLT_MAX;  // not given
  int32_t refKind = 0;
  int32_t group = 0;
  int32_t parentID = -1;
};

struct KxFSetHeader {
  int32_t headerSize = 112;
  int32_t dataSize = 0;
  int32_t setID = -1;
  char name[80] = {};
  int32_t itemType = 4;
  int32_t mapping = 0;
  int32_t numItemBlocks = 0;
  int32_t geometryID = -1;
  int32_t totalItems = 0;
};

struct KxFSetItemBlockHeader {
  int32_t headerSize = 12;
  int32_t blockID = -1;
  int32_t numItems = 0;
};

struct KxFCrossSectionHeader {
  int32_t headerSize = 12;
  int32_t dataSize = 0;
  int32_t count = 0;
};

struct KxFCrossSectionRecord {
  int32_t headerSize = 20;
  int32_t kind = 0;
  int32_t numValues = 0;
  int32_t numEccentricities = 0;
  int32_t hasCenter = 0;
};

struct KxFDirectionsHeader {
  int32_t headerSize = 12;
  int32_t dataSize = 0;
  int32_t count = 0;
};

struct KxFPropertiesHeader {
  int32_t headerSize = 20;
  int32_t dataSize = 0;
  int32_t propertyClass = 0;
  int32_t numValues = 0;
  int32_t contextSize = 0;
};

struct KxFPropertyValueRecord {
  int32_t headerSize = 16;
  int32_t size = 0;
  int32_t propertyID = -1;
  int32_t typeCode = 0;
};

struct KxFElementPropertiesHeader {
  int32_t headerSize = 96;
  int32_t dataSize = 0;
  int32_t numIDs = 0;
  int32_t elementBlockID = -1;
  char name[80] = {};
};

static_assert(sizeof(KxFPositionResultHeader) == 52, "record layout");
static_assert(sizeof(KxFPyxantStepListHeader) == 96, "record layout");
static_assert(sizeof(KxFStepListRecord) == 92, "record layout");
static_assert(sizeof(KxFPyxantTransformationHeader) == 100, "record layout");
static_assert(sizeof(KxFVisibilityHeader) == 96, "record layout");
static_assert(sizeof(KxFStateInfoHeader) == 12, "record layout");
static_assert(sizeof(KxFStateInfoFileRecord) == 112, "record layout");
static_assert(sizeof(KxFSetHeader) == 112, "record layout");
static_assert(sizeof(KxFSetItemBlockHeader) == 12, "record layout");
static_assert(sizeof(KxFCrossSectionHeader) == 12, "record layout");
static_assert(sizeof(KxFCrossSectionRecord) == 20, "record layout");
static_assert(sizeof(KxFDirectionsHeader) == 12, "record layout");
static_assert(sizeof(KxFPropertiesHeader) == 20, "record layout");
static_assert(sizeof(KxFPropertyValueRecord) == 16, "record layout");
static_assert(sizeof(KxFElementPropertiesHeader) == 96, "record layout");
