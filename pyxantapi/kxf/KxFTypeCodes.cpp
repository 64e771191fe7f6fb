#include "KxFTypeCodes.h"

#include "KxElementType.h"

int KxFTypeToBlockCode(int blockType)
{
  return blockType + KXF_FIRST_BLOCK_CODE;
}

int KxFBlockCodeToType(int blockCode)
{
  if (blockCode < KXF_FIRST_BLOCK_CODE || blockCode > KXF_LAST_BLOCK_CODE)
    return KXF_BLOCK_TYPE_ILLEGAL;
  const int type = blockCode - KXF_FIRST_BLOCK_CODE;
  return type < KXF_BLOCK_TYPE_UNKNOWN ? type : KXF_BLOCK_TYPE_UNKNOWN;
}

int KxFElementTypeToCode(int elementType)
{
  if (elementType < 0 || elementType >= KX_ELEMENT_TYPE_COUNT) return 999;
  return KxElementTypeTable[elementType].kxfCode;
}

int KxFElementCodeToType(int elementCode)
{
  // Old writers stored beams as 17.
  if (elementCode == 17) return 0;
  if (elementCode == 999) return KX_ELEMENT_TYPE_UNKNOWN;
  for (const KxElementTypeInfo& info : KxElementTypeTable)
    if (info.kxfCode == elementCode) return info.type;
  return KX_ELEMENT_TYPE_UNKNOWN;
}

int KxFCrossSectionCodeToType(int code)
{
  return code >= 0 && code <= 8 ? code : -999;
}

int KxFCrossSectionTypeToCode(int type)
{
  return type >= 0 && type <= 8 ? type : -999;
}

int KxFPropertyTypeToCode(int type)
{
  if (type >= 1 && type <= 8) return type;
  if (type >= 10 && type <= 12) return type - 1;
  return -1;
}

int KxFFindStepIndex(int stateIndex, const int* stepNumbers, int count)
{
  if (!stepNumbers || stateIndex < 0 || count <= 0) return -1;
  // The 1-based state number, computed wide so that the largest index does not wrap.
  const long long n = static_cast<long long>(stateIndex) + 1;
  bool ascending = true;
  for (int i = 1; i < count && ascending; i++) ascending = stepNumbers[i] >= stepNumbers[i - 1];
  if (!ascending) {
    for (int i = 0; i < count; i++)
      if (stepNumbers[i] == n) return i;
    return -1;
  }
  if (n < stepNumbers[0]) return -1;
  for (int i = 0; i + 1 < count; i++)
    if (stepNumbers[i] <= n && n < stepNumbers[i + 1]) return i;
  return count - 1;
}
