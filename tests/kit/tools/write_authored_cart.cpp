// Writes the authored test cartridge (tests/kit/authored_cart.h) as an iNES
// file, so that the program can be tried without the game's own cartridge:
//     write_authored_cart authored.nes && ./run authored.nes
#include <cstdio>
#include <string>
#include <vector>

#include "kit/authored_cart.h"
#include "base/file_write.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "Usage: %s <output.nes>\n", argc > 0 ? argv[0] : "write_authored_cart");
        return 2;
    }
    const std::vector<uint8_t> image = authored_ines();
    std::string why;
    if (!file_write_all(argv[1], image.data(), image.size(), &why)) {
        fprintf(stderr, "Cannot write %s\n", why.c_str());
        return 1;
    }
    printf("Wrote %s (%zu bytes)\n", argv[1], image.size());
    return 0;
}
