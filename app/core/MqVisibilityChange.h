#pragma once
// The visibility changes the part and set commands share, and the rule that gives an
// item's new visibility from its current one and whether its object is selected.

enum class MqVisibilityChange {
  kShowAll,
  kHideAll,
  kSwapAll,
  kSwapSelected,
  kSelectedOnly,
  kAllButSelected
};

inline bool MqChangedVisibility(MqVisibilityChange change, bool visible, bool selected)
{
  switch (change) {
    case MqVisibilityChange::kShowAll:
      return true;
    case MqVisibilityChange::kHideAll:
      return false;
    case MqVisibilityChange::kSwapAll:
      return !visible;
    case MqVisibilityChange::kSwapSelected:
      return selected ? !visible : visible;
    case MqVisibilityChange::kSelectedOnly:
      return selected;
    case MqVisibilityChange::kAllButSelected:
      return !selected;
  }
  return visible;
}
