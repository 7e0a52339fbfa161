// OpenGL 3.3 core entry points (glvnd's libOpenGL dispatches them to the current context,
// whether it came from EGL or from the window's GLX).
#pragma once

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
