// Whether this run can have a window: a display must be there (DISPLAY or WAYLAND_DISPLAY).
#pragma once

bool DisplayAvailable();
