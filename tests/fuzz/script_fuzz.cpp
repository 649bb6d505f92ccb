// Fuzz target: the input-script parser on arbitrary text, then a bounded run
// of the executor over a scratch RAM image.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/script.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!freopen("/dev/null", "w", stdout)) return 0;
    // The parser reports bad lines on stderr (the first ones, then a count);
    // point the stream (not the descriptor, which the fuzzer and the
    // sanitizers write to) elsewhere.
    if (FILE* null = fopen("/dev/null", "w")) stderr = null;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!script_load_text((const char*)data, size, "fuzz")) return 0;
    int n = script_get_command_count();
    if (n < 0 || n > SCRIPT_MAX_COMMANDS) abort();
    const ScriptCommand* c = script_get_commands();
    bool touches_files = false;
    for (int i = 0; i < n; ++i) {
        if (c[i].kind < SCRIPT_WAIT || c[i].kind > SCRIPT_TRIGGER_OFF) abort();
        if (c[i].text.find('\0') != std::string::npos) abort();
        // State files named by the input are not to be written or read here.
        if (c[i].kind == SCRIPT_SAVE_STATE || c[i].kind == SCRIPT_LOAD_STATE) touches_files = true;
    }
    if (touches_files) return 0;
    static uint8_t ram[2048];
    for (uint64_t f = 1; f <= 64 && script_check_exit() < 0; ++f) script_tick(f, ram);
    char name[256];
    script_wants_screenshot(name, sizeof name);
    return 0;
}
