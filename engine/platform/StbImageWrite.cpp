// The one translation unit that holds stb_image_write's implementation
// (PNG screenshots). Everything else includes <stb_image_write.h> plainly.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
