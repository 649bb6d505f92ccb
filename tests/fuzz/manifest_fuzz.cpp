// Feeds arbitrary text to the manifest reader. Asset names resolve inside a
// private scratch directory, so nothing outside it is read.
#include "overrides/chr_override_internal.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = false;
    if (!ready) {
        char tmpl[] = "/tmp/tk_manifest_fuzz_XXXXXX";
        const char* dir = mkdtemp(tmpl);
        snprintf(g_tiles_dir, sizeof g_tiles_dir, "%s", dir ? dir : "/nonexistent");
        // The directory stays empty (nothing is written there): removed at exit.
        if (dir) atexit([] { rmdir(g_tiles_dir); });
        ready = true;
    }
    std::string text(reinterpret_cast<const char*>(data), size);
    parse_manifest(text.c_str());
    return 0;
}
