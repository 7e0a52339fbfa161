/*
 * Maps colour bytes to floats: 51 becomes 0.2, 255 becomes 1.
 */
#include "platform/render/color.h"

Color ToColor(const Color32& c) { return {c.r / 255.f, c.g / 255.f, c.b / 255.f, c.a / 255.f}; }
