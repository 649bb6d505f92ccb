// Feeds arbitrary files to the text-override reader with the game's three
// encodings registered; no cartridge is loaded, so every patch is refused.
#include "host/game_layer/text_encoders.h"
#include "overrides/text_override.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static char path[64];
    static bool ready = false;
    if (!ready) {
        snprintf(path, sizeof path, "/tmp/tk_text_fuzz_%d.json", (int)getpid());
        ready = true;
    }
    FILE* f = fopen(path, "wb");
    if (!f) return 0;
    fwrite(data, 1, size, f);
    fclose(f);
    text_override_init();
    text_override_register_encoding("VELMORIA_1", vlm_tile_encode, 0);
    text_override_register_encoding("VELMORIA_DIALOGUE", vlm_dialogue_encode, 255);
    text_override_register_encoding("ASCII", ascii_encode, 0);
    text_override_load_json(path);
    unlink(path);
    return 0;
}
