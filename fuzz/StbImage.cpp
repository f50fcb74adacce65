// The image library compiled here, instrumented like the rest, in place of the system's copy.
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
