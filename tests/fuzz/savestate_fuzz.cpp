// Fuzz target: the save-state loader's checks and apply step on arbitrary
// file images, against a mapped 8-bank MMC1 cartridge.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "runtime/mapper/mapper.h"
#include "tools/savestate.h"

static std::vector<uint8_t> s_prg;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!freopen("/dev/null", "w", stdout)) return 0;
    s_prg.assign(8 * 0x4000, 0xEA);
    mapper_init(s_prg.data(), 8, 1, 0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* err = nullptr;
    if (savestate_apply_buffer(data, size, &err)) {
        // A loaded state never leaves a window outside the image.
        const uint8_t* lo = mapper_get_switchable_bank();
        const uint8_t* hi = mapper_get_fixed_bank();
        const uint8_t* begin = s_prg.data();
        const uint8_t* end = begin + s_prg.size();
        if (!lo || !hi || lo < begin || lo + 0x4000 > end || hi < begin || hi + 0x4000 > end) abort();
        if (mapper_get_mirroring() < 0 || mapper_get_mirroring() > 3) abort();
        // Serialising the loaded machine gives a file that loads again.
        static uint8_t out[SAVESTATE_FILE_SIZE];
        savestate_serialize(out);
        if (!savestate_apply_buffer(out, sizeof out, &err)) abort();
    }
    return 0;
}
