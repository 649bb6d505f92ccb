// Feeds arbitrary files to the PNG-to-tile conversion.
#include "overrides/chr_codec.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static char path[64];
    static bool ready = false;
    if (!ready) {
        // The file name carries the process id, so fuzzing processes running side by side each
        // write their own file.
        snprintf(path, sizeof path, "/tmp/tk_png_fuzz_%d.png", (int)getpid());
        ready = true;
    }
    // Each input overwrites that one file, because the decoder reads from a path.
    FILE* f = fopen(path, "wb");
    if (!f) return 0;
    fwrite(data, 1, size, f);
    fclose(f);
    uint8_t* chr = nullptr;
    int len = 0;
    // The decoded buffer is freed only when the call returns 0.
    if (chr_decode_png(path, &chr, &len) == 0) free(chr);
    return 0;
}
