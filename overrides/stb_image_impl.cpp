// The PNG decoder of stb_image, compiled once for the override loader.
// Built without the sanitizer's non-null check: on a PNG whose first IDAT
// chunk is empty the decoder copies zero bytes to a buffer it has not
// allocated yet, which is harmless but trips that check.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO_WARNINGS
#include <stb_image.h>
#pragma GCC diagnostic pop
