#include "KxObject.h"

#include <cstdlib>

#include "KxError.h"
#include "KxFormatArgs_p.h"
#include "KxString.h"
#include "KxTrace.h"

namespace {

bool g_debugMode = true;

}  // namespace

// ---------------------------------------------------------------------------------------
// KxObject

KxObject::KxObject() : m_liveness(kAlive) { SetClassName("*KxObject"); }

KxObject::~KxObject() { m_liveness = kDestroyed; }

void KxObject::Reserved() {}

void KxObject::Dump() {}

void KxObject::SetClassName(const char* name) {
  int i = 0;
  if (name) {
    for (; i < 15 && name[i]; ++i) m_className[i] = static_cast<unsigned char>(name[i]);
  }
  for (int k = i; k < 16; ++k) m_className[k] = 0;
}

// ---------------------------------------------------------------------------------------
// KxRefCountClass

KxRefCountClass::KxRefCountClass() { SetClassName("*KxRefCountClass"); }

KxRefCountClass::~KxRefCountClass() = default;

void KxRefCountClass::Reserved() {}

int KxRefCountClass::AddRef(KxRefCountClass* object) {
  if (!object) return 0;
  return object->m_refCount++;
}

int KxRefCountClass::Release(KxRefCountClass* object) {
  if (!object) return 0;
  int count = --object->m_refCount;
  if (count >= 1) return count;
  delete object;
  return 0;
}

int KxRefCountClass::GetRefCount(KxRefCountClass* object) {
  return object ? object->m_refCount : 0;
}

// ---------------------------------------------------------------------------------------
// Heap wrappers

void* KxMalloc(unsigned int size) { return size ? std::malloc(size) : nullptr; }

void* KxCalloc(unsigned int count, unsigned int size) {
  return count && size ? std::calloc(count, size) : nullptr;
}

void* KxRealloc(void* block, unsigned int size) { return std::realloc(block, size); }

void KxFree(void* block) { std::free(block); }

// ---------------------------------------------------------------------------------------
// Reports

namespace {

void AppendLocationLines(KxString& text, const char* function, const char* file,
                         unsigned int line) {
  text += KxString::Formatted("\n  Function:   %hs", function ? function : "");
  text += KxString::Formatted("\n  File:       %hs", file ? file : "");
  text += KxString::Formatted("\n  Line:       %d", static_cast<int>(line));
}

}  // namespace

bool KxReportDebugError(const char* function, const char* file, unsigned int line,
                        const char* format, ...) {
  if (!g_debugMode) return false;
  KX_FORMAT_VARARGS(text, format);
  AppendLocationLines(text, function, file, line);
  KxDebugReport(KxString("DEBUG ERROR"), text);
  return false;
}

bool KxReportAllocError(const char* function, const char* file, unsigned int line) {
  KxError::SetAllocErrorFlag(1);
  if (!KxError::IsReporting()) return false;
  KxString text("Memory allocation error.");
  AppendLocationLines(text, function, file, line);
  KxDebugReport(KxString("ALLOC ERROR"), text);
  return false;
}

bool KxIsDebugMode() { return g_debugMode; }

void KxSetDebugMode(bool on) { g_debugMode = on; }
