/*
 * Keeps a frame set's annotations in one owning list and serves counting, removal, drawing and
 * picking from it. An annotation arriving through Add gets an ID if it has none, joins the list
 * and is then pointed at this manager. The list changes made here end in Touch, which passes the
 * modification on to the frame set. Counting and filtered removal share the test in Matches, while
 * Pick applies its own filter as it searches for the nearest hit.
 */
#include "KxAnnotationManager.h"

#include "KxArray.h"
#include "KxFrameSet.h"
#include "KxSceneOverlayPass_p.h"

KxString KxAnnotationINPArray::MakeUniqueName(const KxString& base, bool numberFirst,
                                              bool parentheses) const
{
  KxString out;
  GetUniqueName(out, base, numberFirst, parentheses);
  return out;
}

void KxAnnotationINPArray::RemoveByIDs(const KxIntArray& ids)
{
  // An ID listed twice deletes two annotations if two carry it; an ID nobody has is passed over.
  for (int k = 0; k < ids.GetCount(); k++) RemoveByID(ids[k]);
}

KxAnnotationManager::KxAnnotationManager()
{
  SetClassName("KxAnnotationManager");
}

KxAnnotationManager::~KxAnnotationManager() = default;

void KxAnnotationManager::Touch()
{
  // Without a frame set, before SetFrameSet or after it was given null, changes go unreported.
  if (m_pFrameSet) m_pFrameSet->Touch();
}

int KxAnnotationManager::Add(KxAnnotation* annotation)
{
  if (!annotation) return -1;
  // The ID is set while the annotation still names its previous manager, whose frame set
  // is the one that learns of the change.
  if (annotation->GetID() < 0) annotation->SetID(GetNextFreeID());
  const int index = m_annotations.Add(annotation);
  annotation->SetManager(this);
  Touch();
  return index;
}

bool KxAnnotationManager::Matches(const KxAnnotation* annotation, int kind, int category) const
{
  if (!annotation) return false;
  if (kind > 0 && annotation->GetType() != kind) return false;
  if (category >= 0 && annotation->GetCategoryID() != category) return false;
  return true;
}

int KxAnnotationManager::GetCount(int kind, int category) const
{
  // The unfiltered count is the list size, so an empty slot counts here but not in the loop below.
  if (kind <= 0 && category < 0) return m_annotations.GetSize();
  int n = 0;
  for (int i = 0; i < m_annotations.GetSize(); i++)
    if (Matches(m_annotations[i], kind, category)) n++;
  return n;
}

KxAnnotation* KxAnnotationManager::GetAnnotation(int index) const
{
  return index >= 0 && index < m_annotations.GetSize() ? m_annotations[index] : nullptr;
}

bool KxAnnotationManager::RemoveByID(int id)
{
  if (!m_annotations.RemoveByID(id)) return false;
  Touch();
  return true;
}

void KxAnnotationManager::RemoveByIDs(const KxIntArray& ids)
{
  m_annotations.RemoveByIDs(ids);
  // Runs even when none of the IDs was found, unlike RemoveByID, which reports only a real
  // removal.
  Touch();
}

void KxAnnotationManager::RemoveAll(int kind, int category)
{
  if (kind <= 0 && category < 0) {
    m_annotations.RemoveAll();
  } else {
    // Backwards, because a removal shifts the later entries down. With matches at 1 and 2,
    // deleting 2 and then 1 reaches both; going forwards, the second would slide into slot 1 and
    // be skipped.
    for (int i = m_annotations.GetSize() - 1; i >= 0; i--)
      if (Matches(m_annotations[i], kind, category)) m_annotations.RemoveAt(i, 1, true);
  }
  Touch();
}

void KxAnnotationManager::RemoveAt(int index)
{
  if (index < 0 || index >= m_annotations.GetSize()) return;
  m_annotations.RemoveAt(index, 1, true);
  Touch();
}

bool KxAnnotationManager::RemoveFrom(int index)
{
  // An index equal to the size is accepted and removes nothing. With five annotations, index 3
  // keeps 0 to 2.
  if (index < 0 || index > m_annotations.GetSize()) return false;
  if (!m_annotations.SetSize(index)) return false;
  Touch();
  return true;
}

bool KxAnnotationManager::SetAt(int index, KxAnnotation* annotation)
{
  if (index < 0 || index >= m_annotations.GetSize()) return false;
  // The annotation keeps the ID it came with; only Add hands out free ones.
  m_annotations.SetAt(index, annotation, true);
  if (annotation) annotation->SetManager(this);
  Touch();
  return true;
}

void KxAnnotationManager::Draw(KxDrawContext* dc, KxView* view, KxFrame* frame)
{
  KxDrawVisibleInFrustum(dc, view, m_annotations,
                         [&](KxAnnotation* annotation) { annotation->Draw(dc, view, frame); });
}

int KxAnnotationManager::Pick(const KxVector& eye, KxFrame* frame, const KxRaySpecification& ray,
                              float largestDistance, int kind, int category, int* item,
                              KxVector* point, float* distance)
{
  // Preset so that a miss leaves defined values in the outputs the caller asked for.
  if (item) *item = -1;
  if (point) point->SetUndefined();
  if (distance) *distance = 1e30f;
  int best = -1;
  // The limit itself is excluded: with a limit of 100, hits at 100, 40, 25 and 25 return index 2.
  float bestDistance = largestDistance;
  for (int i = 0; i < m_annotations.GetSize(); i++) {
    KxAnnotation* annotation = m_annotations[i];
    if (!annotation || !annotation->IsVisible()) continue;
    if (kind > 0 && annotation->GetType() != kind) continue;
    // Here only -1 switches the category filter off, whereas Matches ignores every negative
    // category.
    if (category != -1 && annotation->GetCategoryID() != category) continue;
    // Each hit lands in locals first, so a farther one cannot overwrite the outputs of the best so
    // far.
    int hitItem = -1;
    KxVector hit;
    float t = 1e30f;
    // Strictly nearer only: of two hits at one distance the earlier annotation stays.
    if (!annotation->Pick(eye, frame, ray, &hitItem, &hit, &t) || !(t < bestDistance)) continue;
    best = i;
    bestDistance = t;
    if (item) *item = hitItem;
    if (point) *point = hit;
    if (distance) *distance = t;
  }
  return best;
}
