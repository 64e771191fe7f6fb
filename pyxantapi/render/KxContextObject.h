// GL objects of a feature in one view. A feature is shown in several views and every
// view has its own GL context, so a feature keeps one context object per view in that
// view's draw context, found again by a kind number (and, for features with several
// instances, a sub-kind). The draw context owns them, tells them when its render
// context goes away or is replaced, and deletes them with itself.
#ifndef KXCONTEXTOBJECT_H
#define KXCONTEXTOBJECT_H

#include "KxOTemplateArray.h"
#include "KxString.h"

class KxRenderContext;

class KxContextObject {
 public:
  KxContextObject(int kind, const KxString& name);
  virtual ~KxContextObject();
  KxContextObject(const KxContextObject&) = delete;
  KxContextObject& operator=(const KxContextObject&) = delete;

  // Deletes the GL objects held for the context, which is current during the call.
  virtual void ReleaseGL(KxRenderContext* context);
  // Called when a new render context is attached to the draw context.
  virtual void AttachGL(KxRenderContext* context);
  // A second key, for instance the number of the feature's instance; 0 here.
  virtual int GetSubKind() const;

  int GetKind() const { return m_kind; }
  const KxString& GetName() const { return m_name; }

 private:
  int m_kind;
  KxString m_name;
};

// Owning: removing an entry deletes the object.
class KxContextObjectINPArray : public KxTemplateINPArray_NRP<KxContextObject*> {};

#endif
