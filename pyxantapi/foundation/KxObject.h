#pragma once
// Root classes of the library (KxObject, KxRefCountClass), the heap wrappers and the
// debug and allocation-failure reports that library code issues.

// Base of nearly every library class: a virtual destructor, two hooks, the class name
// of the most derived class (cut to 15 units) and a liveness word.
class KxObject {
 public:
  KxObject();
  virtual ~KxObject();
  // Slot 1: no behaviour in the library; kept so derived slots stay in their order.
  virtual void Reserved();
  // Slot 2: writes a description of the object to the trace output; empty here.
  virtual void Dump();

  // The class name written by the most derived constructor ("*KxObject" for the root).
  const char16_t* GetClassName() const { return m_className; }
  // 12345678 while the object lives, 87654321 once its destructor has run.
  int GetLivenessWord() const { return m_liveness; }

  static const int kAlive = 12345678;
  static const int kDestroyed = 87654321;

 protected:
  // Each constructor calls this with its own plain name; the text is cut to 15 units.
  void SetClassName(const char* name);

 private:
  char16_t m_className[16];
  int m_liveness;
};

// Shared objects. The count is a plain int, not atomic: TBB loop bodies must take and
// release no references. Destruction goes through Release only, hence the protected
// destructor.
class KxRefCountClass : public KxObject {
 public:
  KxRefCountClass();
  void Reserved() override;

  // Null-safe. AddRef returns the count as it was before the increment. Release deletes
  // the object when the count drops to 0 or below and then returns 0.
  static int AddRef(KxRefCountClass* object);
  static int Release(KxRefCountClass* object);
  static int GetRefCount(KxRefCountClass* object);

  void SetUpToDate(bool upToDate) { m_upToDate = upToDate; }
  bool IsUpToDate() const { return m_upToDate; }

 protected:
  ~KxRefCountClass() override;

 private:
  int m_refCount = 0;
  bool m_upToDate = false;
};

// Holds one reference for the lifetime of a scope, so early returns do not leak.
template <class T>
class KxRefPtr {
 public:
  KxRefPtr() = default;
  explicit KxRefPtr(T* object) : m_object(object) { KxRefCountClass::AddRef(m_object); }
  KxRefPtr(const KxRefPtr& other) : KxRefPtr(other.m_object) {}
  KxRefPtr(KxRefPtr&& other) noexcept : m_object(other.m_object) { other.m_object = nullptr; }
  ~KxRefPtr() { KxRefCountClass::Release(m_object); }
  KxRefPtr& operator=(KxRefPtr other) noexcept
  {
    T* tmp = m_object;
    m_object = other.m_object;
    other.m_object = tmp;
    return *this;
  }
  T* get() const { return m_object; }
  T* operator->() const { return m_object; }
  T& operator*() const { return *m_object; }
  explicit operator bool() const { return m_object != nullptr; }
  // Gives the reference up without releasing it.
  T* Detach()
  {
    T* tmp = m_object;
    m_object = nullptr;
    return tmp;
  }

 private:
  T* m_object = nullptr;
};

// Heap wrappers over the C runtime. KxMalloc(0) and KxCalloc with a zero argument give
// null.
void* KxMalloc(unsigned int size);
void* KxCalloc(unsigned int count, unsigned int size);
void* KxRealloc(void* block, unsigned int size);
void KxFree(void* block);

// Report a condition that should not happen ("DEBUG ERROR"), only while the debug switch
// is on. The message is a narrow printf format (wide rules: "%s" takes wide text) built
// by library code, never outside text. Always false, so an operation can return it.
bool KxReportDebugError(const char* function, const char* file, unsigned int line,
                        const char* format, ...);
// Running out of memory, one rule for the whole foundation:
//  - Nothing throws or aborts. The operation that could not allocate fails the way its
//    interface says (false, null, -1) and leaves its object as it was; where that cannot
//    be (a string whose new text cannot be stored) the object is left empty, never
//    half-written.
//  - An object with an error record (KxErrorBase) records KX_ERR_ALLOC on it
//    (SetAllocError).
//  - A value type has no error record. The string, the typed arrays and the pointer
//    arrays call KxReportAllocError once per failed operation, with the operation's name,
//    also where the result already says false: the flag it sets keeps a failure inside a
//    constructor, an assignment or a call whose result is ignored from being lost. The
//    storage primitives of the typed arrays (Alloc, Resize) only return false; the
//    operation that called them reports, so that one failure gives one report.
//  - Work that runs value-type steps and owns an error record clears the flag when it
//    starts (KxError::CheckAllocErrorFlag(true)), tests it when it ends and then records
//    KX_ERR_ALLOC.
//  - Code with neither (the command handler speaks through its error output) hands the
//    output a record with KX_ERR_ALLOC, so that the user reads "Allocation failed" rather
//    than a message about something else.
//
// Report a failed allocation ("ALLOC ERROR"): sets the allocation-failure flag whatever
// the switches say, prints only while reporting is on. Always false. A report that runs
// out of memory itself only sets the flag.
bool KxReportAllocError(const char* function, const char* file, unsigned int line);

// Failure injection for tests: the n-th allocation from now that the string, the arrays
// or the command handler make fails as if memory had run out (1: the next one); 0 turns
// it off. Out-of-memory paths cannot be reached otherwise without undefined behaviour.
// Returns how many allocations the previous setting still had to go (0: it has struck).
int KxSetAllocationFailure(int n);
// Asked by those allocation sites just before they allocate: true when this one must
// fail. Counts the armed countdown down; cheap while it is off.
bool KxAllocationFailsNow();

// The library's debug switch: on at start; the application switches it off during
// start-up, after which no DEBUG/ALLOC/ERROR report is printed.
bool KxIsDebugMode();
void KxSetDebugMode(bool on);
