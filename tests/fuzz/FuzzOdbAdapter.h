#pragma once
// The database library of the tests is a fixture of the test tree: compiled in by the
// fuzz targets that open output databases, as the fuzz targets link the program's
// libraries only. Once per unit, so that such targets can share a unity batch.
#include "tests/fekit/odb/OdbTestAdapter.cpp"
#include "tests/fekit/odb/OdbTestHistory.cpp"
#include "tests/fekit/odb/OdbTestMat.cpp"
#include "tests/fekit/odb/OdbTestMesh.cpp"
#include "tests/fekit/odb/OdbTestSelect.cpp"
#include "tests/fekit/odb/OdbTestSets.cpp"
#include "tests/fekit/odb/OdbTestSteps.cpp"
#include "tests/fekit/odb/OdbTestValues.cpp"
#include "tests/fekit/odb/OdbTestWriter.cpp"
