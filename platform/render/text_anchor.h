// Where a text block sits relative to its position (3D text) or within its rectangle (UI).
#pragma once

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

// -1, 0 or +1: which side of the anchor the text lies on horizontally (left = -1) and
// vertically (lower = -1).
int AnchorColumn(TextAnchor a);
int AnchorRow(TextAnchor a);
