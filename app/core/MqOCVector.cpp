/*
 * Describes how a vector result is drawn as arrows, filtered by length and clamped, as one
 * constant table that CreatePropInfos turns into property descriptions. The item lists in front of
 * the table pair command keywords and labels with numbers, and the enum rows refer to these lists.
 * Groups are added before the rows, which name them by number.
 */
#include "MqOCVector.h"

#include <utility>

#include "MqPropInfoRows.h"

namespace {
using VectorRow = MqPropInfoRow;
constexpr int kVectorSeparator = MqPropInfo::kSeparator;
constexpr int kVectorBool = MqPropInfo::kBool;

// The list order is not the value order: relative scaling comes first but has the value 1, and
// absolute scaling has 0. Code that reads the mode must compare values, not positions.
const MqPropInfoEnumItem kVectorModeItems[] = {
    {u"relative", "Relative", 1},
    {u"absolute", "Absolute", 0},
};
// With 0 the colour of row 4 is used; with 1 the colour comes from the fringe scalar and row 4 has
// no say.
const MqPropInfoEnumItem kVectorColoringItems[] = {
    {u"single", "Use single color", 0},
    {u"scalar", "Color by fringe scalar", 1},
};
// The keywords are the widths themselves.
const MqPropInfoEnumItem kVectorLineWidthItems[] = {
    {u"1", "1", 1}, {u"2", "2", 2}, {u"3", "3", 3}, {u"4", "4", 4}, {u"5", "5", 5},
};
// The values are the arrow-type numbers of the library's vector settings.
const MqPropInfoEnumItem kVectorArrowTypeItems[] = {
    {u"normal", "Normal", 1},
    {u"normaloutline", "Normal outline", 4},
    {u"double", "Double", 3},
    {u"reverse", "Reverse", 2},
    {u"symmetric", "Symmetric", 101},
    {u"symmetricreverse", "Symmetric reverse", 102},
    {u"symmetricdouble", "Symmetric double", 103},
    {u"symmetricnoarrow", "Symmetric no arrow", 104},
    {u"symmetricbarred", "Symmetric barred", 105},
};
// Here too the keyword differs from the label: "basic" is shown as "Normal" and "basic3d" as "3D
// symbols".
const MqPropInfoEnumItem kVectorDrawModeItems[] = {
    {u"basic", "Normal", 0},
    {u"basic3d", "3D symbols", 1},
};

// The scaling mode has the ID 0, the number that separator rows carry as well, so the type and not
// the ID tells a separator from a property. The mode chooses between rows 1 and 2. Filtering and
// clamping are built alike, each a switch with kNotifyOnChange followed by its range, in groups 1
// and 2. The null threshold runs from 0.00001 to 0.01 in steps of 0.0001, about 100 steps, and its
// lower bound lies above zero. The skip-by row gives its integer bounds as floats, which hold
// 100000 exactly.
const VectorRow kVectorRows[] = {
    MqEnumRow({0, u"mode", MqPropInfo::kEnum, 3, "Scaling mode:", 0,
               "Select if Relative or Absolute scaling should be used for selected vector field.",
               VectorRow::kNotifyOnChange},
              kVectorModeItems),
    {1, u"scalerelative", MqPropInfo::kFloat, 8, "Relative scaling:", 0,
     "Set scaling factor if relative scaling is being used for selected vector field."},
    {2, u"scaleabsolute", MqPropInfo::kFloat, 8, "Absolute scaling:", 0,
     "Set scaling factor if absolute scaling is being used for selected vector field."},
    {19, u"displayoffset", MqPropInfo::kVector, 18, "Offset vectors (add):", 0,
     "This value (vector) is added to all vectors when drawing the vectors. Useful for removing "
     "\"DC\" components like general object speed for velocity results.",
     VectorRow::kApplyImmediately},
    {0, nullptr, kVectorSeparator, 0, "", 0, ""},
    MqEnumRow({3, u"coloring", MqPropInfo::kEnum, 5, "Coloring:", 0,
               "Select if single color or color by fringe scalar should be used for selected "
               "vector field."},
              kVectorColoringItems),
    {4, u"color", MqPropInfo::kColor, 15, "Vector color:", 0,
     "Type or select color for selected vector filed if single color is being used."},
    {0, nullptr, kVectorSeparator, 0, "", 0, ""},
    MqEnumRow({5, u"linewidth", MqPropInfo::kEnum, 5, "Line width:", 0,
               "Select line width for selected vector field."},
              kVectorLineWidthItems),
    MqEnumRow({6, u"arrowtype", MqPropInfo::kEnum, 5, "Vector type:", 0,
               "Select vector type to display for the selected vector field."},
              kVectorArrowTypeItems),
    {7, u"arrowsize", MqPropInfo::kFloat, 8, "Arrow size:", 0,
     "Edit the size of the arrow head for the selected vector field."},
    MqEnumRow(
        {18, u"drawmode", MqPropInfo::kEnum, 5, "Draw mode:", 0, "Select draw mode for vectors."},
        kVectorDrawModeItems),
    {0, nullptr, kVectorSeparator, 0, "", 0, ""},
    {17, u"showinteriorvectors", kVectorBool, 2, "Show interior vectors", 0,
     "If enabled, vector arrows will be drawn for all nodes/elements in the model. If disabled, "
     "only the vectors of the surface/visible nodes/elements will be drawn."},
    {15, u"drawskipby", MqPropInfo::kInt, 7, "Draw skip-by:", 0,
     "Reduce the number of vector arrows shown in selected vector field.", 0, 0.0f, 100000.0f,
     1.0f},
    {0, nullptr, kVectorSeparator, 0, "", 0, ""},
    {14, u"nullthreshold", MqPropInfo::kFloat, 11, "Null vec. threshold:", 0,
     "Manually adjust Null vector threshold for selected vector field.", VectorRow::kSliderBounds,
     0.00001f, 0.01f, 0.0001f},
    {13, u"nullvecpoints", kVectorBool, 2, "Show null vectors as points", 0,
     "Toggle if Null vectors should be displayed as points or not in selected vector field."},
    {8, u"filtering", kVectorBool, 2, "Use filtering", 1,
     "Toggle vector filter on or off for selected vector field.", VectorRow::kNotifyOnChange},
    {9, u"filterrange", MqPropInfo::kFloatRange, 14, "Filter length", 1,
     "Manually adjust filter by entering min and max length to filter by."},
    {10, u"clamping", kVectorBool, 2, "Use clamping", 2,
     "Toggle clamping on or off for selected vector field.", VectorRow::kNotifyOnChange},
    {11, u"clamprange", MqPropInfo::kFloatRange, 14, "Clamp length", 2,
     "Manually adjust clamping by entering min and max clamp length."},
    {16, nullptr, MqPropInfo::kHtml, 22, "Information", 99,
     "Information window, displaying iformation about the selected vector field.",
     VectorRow::kReadOnly},
};
}  // namespace

MqOCVector::MqOCVector() : MqObjectClass(2)
{
  SetClassName("MqOCVector");
  TakeTypeIdentity();
  // Assigned here, ahead of the Tr calls that CreatePropInfos makes for the group names.
  m_sTrContext = u"MqOCVector";
}

MqOCVector::~MqOCVector() = default;

bool MqOCVector::CreatePropInfos()
{
  // The numbers must match the group field of the rows: 0, 1, 2 and 99 all occur in the table. The
  // first group that cannot be added ends the call, so no row is added without its group.
  for (const auto& group : {std::make_pair(0, "Settings"), std::make_pair(1, "Filtering"),
                            std::make_pair(2, "Clamping"), std::make_pair(99, "Info")})
    if (!AddPropGroup(group.first, Tr(KxString(group.second)))) return false;
  m_sCommandPrefix = u"vector";
  // Passing the object itself lets the row builder work with this class while it fills the list.
  // The size expression counts the rows at compile time, so the table can grow without a change
  // here.
  return MqAddPropInfoRows(m_apPropInfos, kVectorRows,
                           int(sizeof(kVectorRows) / sizeof(kVectorRows[0])), *this);
}
