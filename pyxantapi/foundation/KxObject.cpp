#include "KxObject.h"

#include <atomic>
#include <cstdlib>

#include "KxError.h"
#include "KxFormatArgs_p.h"
#include "KxString.h"
#include "KxTrace.h"

namespace {

bool g_debugMode = true;
// Atomic because the arrays also allocate inside parallel loops.
std::atomic<int> g_allocFailureCountdown{0};

}  // namespace

// ---------------------------------------------------------------------------------------
// KxObject

KxObject::KxObject() : m_liveness(kAlive)
{
  SetClassName("*KxObject");
}

// The object's lifetime ends here, so an optimiser may drop a plain store as dead; the
// marker is what a dangling pointer is checked against afterwards, hence the volatile
// write.
KxObject::~KxObject()
{
  *static_cast<volatile int*>(&m_liveness) = kDestroyed;
}

void KxObject::Reserved() {}

void KxObject::Dump() {}

void KxObject::SetClassName(const char* name)
{
  int i = 0;
  if (name) {
    for (; i < 15 && name[i]; ++i) m_className[i] = static_cast<unsigned char>(name[i]);
  }
  for (int k = i; k < 16; ++k) m_className[k] = 0;
}

// ---------------------------------------------------------------------------------------
// KxRefCountClass

KxRefCountClass::KxRefCountClass()
{
  SetClassName("*KxRefCountClass");
}

KxRefCountClass::~KxRefCountClass() = default;

void KxRefCountClass::Reserved() {}

int KxRefCountClass::AddRef(KxRefCountClass* object)
{
  if (!object) return 0;
  return object->m_refCount++;
}

int KxRefCountClass::Release(KxRefCountClass* object)
{
  if (!object) return 0;
  int count = --object->m_refCount;
  if (count >= 1) return count;
  delete object;
  return 0;
}

int KxRefCountClass::GetRefCount(KxRefCountClass* object)
{
  return object ? object->m_refCount : 0;
}

// ---------------------------------------------------------------------------------------
// Heap wrappers

void* KxMalloc(unsigned int size)
{
  return size ? std::malloc(size) : nullptr;
}

void* KxCalloc(unsigned int count, unsigned int size)
{
  return count && size ? std::calloc(count, size) : nullptr;
}

void* KxRealloc(void* block, unsigned int size)
{
  return std::realloc(block, size);
}

void KxFree(void* block)
{
  std::free(block);
}

// ---------------------------------------------------------------------------------------
// Reports

namespace {

void AppendLocationLines(KxString& text, const char* function, const char* file, unsigned int line)
{
  text += KxString::Formatted("\n  Function:   %hs", function ? function : "");
  text += KxString::Formatted("\n  File:       %hs", file ? file : "");
  text += KxString::Formatted("\n  Line:       %d", static_cast<int>(line));
}

}  // namespace

bool KxReportDebugError(const char* function, const char* file, unsigned int line,
                        const char* format, ...)
{
  if (!g_debugMode) return false;
  KX_FORMAT_VARARGS(text, format);
  AppendLocationLines(text, function, file, line);
  KxDebugReport(KxString("DEBUG ERROR"), text);
  return false;
}

bool KxReportAllocError(const char* function, const char* file, unsigned int line)
{
  KxError::SetAllocErrorFlag(1);
  if (!KxError::IsReporting()) return false;
  // Composing the report allocates strings; when those fail too they report here again,
  // and that inner report must stop at the flag instead of recursing.
  static thread_local bool reporting = false;
  if (reporting) return false;
  reporting = true;
  KxString text("Memory allocation error.");
  AppendLocationLines(text, function, file, line);
  KxDebugReport(KxString("ALLOC ERROR"), text);
  reporting = false;
  return false;
}

int KxSetAllocationFailure(int n)
{
  return g_allocFailureCountdown.exchange(n > 0 ? n : 0);
}

bool KxAllocationFailsNow()
{
  if (g_allocFailureCountdown.load(std::memory_order_relaxed) <= 0) return false;
  // Only the caller that takes the count from 1 to 0 fails; later ones see it off.
  int n = g_allocFailureCountdown.load();
  while (n > 0 && !g_allocFailureCountdown.compare_exchange_weak(n, n - 1)) {}
  return n == 1;
}

bool KxIsDebugMode()
{
  return g_debugMode;
}

void KxSetDebugMode(bool on)
{
  g_debugMode = on;
}
