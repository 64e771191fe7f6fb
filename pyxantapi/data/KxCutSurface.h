#pragma once
// A cut surface: a given face set with its own nodes, placed by a matrix and laid into
// the model; every node of the surface takes the values of the results it maps where it
// lies inside the model's elements. Nothing is intersected: the surface keeps its own
// polygons.
#include "KxMatrix4.h"              // the placement is held by value
#include "KxSceneItemDefinition.h"  // base class

class KxNodes;
class KxPartIFS;

class KxCutSurface : public KxSceneItemDefinition {
 public:
  KxCutSurface();
  // Copies share the face set and nodes: each copy holds its own reference.
  KxCutSurface(const KxCutSurface& other);
  KxCutSurface& operator=(const KxCutSurface& other);
  ~KxCutSurface() override;

  // Every field equal, the change counter included (the face set and nodes as pointers,
  // the matrix exactly).
  bool operator==(const KxCutSurface& other) const;
  bool operator!=(const KxCutSurface& other) const { return !(*this == other); }

  // The surface to show; the record holds one reference to each. A different pointer
  // counts a change; the same pointer again does not.
  KxPartIFS* GetIFS() const { return m_pIFS; }
  bool SetIFS(KxPartIFS* ifs);
  KxNodes* GetNodes() const { return m_pNodes; }
  bool SetNodes(KxNodes* nodes);
  // Applied to the surface's nodes before they are located in the model, and to the
  // display part so that it is drawn where it was sampled. Compared exactly.
  const KxMatrix4& GetTransformationMatrix() const { return m_transformation; }
  bool SetTransformationMatrix(const KxMatrix4& matrix);

  // The scalar shown as fringes and the vector shown as arrows: a cut surface names them
  // without "map" (the contour result keeps the common name).
  bool SetScalarResultID(const KxResultID& id) { return SetMapScalarResultID(id); }
  const KxResultID& GetScalarResultID() const { return GetMapScalarResultID(); }
  bool SetVectorResultID(const KxResultID& id) { return SetMapVectorResultID(id); }
  const KxResultID& GetVectorResultID() const { return GetMapVectorResultID(); }

 private:
  // Reached through the names above; code that handles every kind of item uses them
  // through the base class.
  using KxSceneItemDefinition::GetMapScalarResultID;
  using KxSceneItemDefinition::GetMapVectorResultID;
  using KxSceneItemDefinition::SetMapScalarResultID;
  using KxSceneItemDefinition::SetMapVectorResultID;

  KxPartIFS* m_pIFS = nullptr;
  KxNodes* m_pNodes = nullptr;
  KxMatrix4 m_transformation;
};

// A manager's owning list of cut surface definitions.
class KxCutSurfaceArray : public KxSceneItemArrayOf<KxCutSurface> {};
