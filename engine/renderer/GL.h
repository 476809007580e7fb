// The one place that includes the OpenGL ES 2 headers.
#pragma once

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
