/*
 * Reads column and row from the enumerators' order, three per row.
 */
#include "platform/render/text_anchor.h"

int AnchorColumn(TextAnchor a) { return static_cast<int>(a) % 3 - 1; }

int AnchorRow(TextAnchor a) { return 1 - static_cast<int>(a) / 3; }
