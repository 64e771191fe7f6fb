#pragma once
// The dataset kinds of an output database's catalogue entries: what the results scan
// and the history catalogue define, and what the dataset read dispatches on.

// Field outputs.
constexpr int kOdbKindNodal = 3000;
constexpr int kOdbKindElem = 2000;
constexpr int kOdbKindElemNode = 4000;
constexpr int kOdbKindIntPoint = 5116;
constexpr int kOdbKindWholeElem = -2;
constexpr int kOdbKindFaces = -7;
constexpr int kOdbKindEdges = -8;
// The rotation angles of element local systems beside element, element-node and
// integration-point results.
constexpr int kOdbKindElemAngles = -4;
constexpr int kOdbKindElemNodeAngles = -5;
constexpr int kOdbKindIntPointAngles = -6;
// The layout value of an entry whose values vary over section points.
constexpr int kOdbLayoutSections = -4;

// History output and the index lists of the entities it covers.
constexpr int kOdbKindHistModel = 5100;
constexpr int kOdbKindHistAxis = 5101;
constexpr int kOdbKindHistSteps = 5102;
constexpr int kOdbKindHistNode = 3100;
constexpr int kOdbKindHistElem = 2100;
constexpr int kOdbKindNodeIndex = 3101;
constexpr int kOdbKindElemIndex = 2101;
