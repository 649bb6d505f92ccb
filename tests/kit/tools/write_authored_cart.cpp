// Writes the authored test cartridge (tests/kit/authored_cart.h) as an iNES
// file and, beside it, the input script that plays its road
// (tests/kit/road_script.h), so that the program can be tried without the
// game's own cartridge:
//     write_authored_cart DIR    ->  DIR/authored.nes, DIR/road.txt
// `./authored [DIR]` builds this program and runs it.
#include <cstdio>
#include <string>
#include <vector>

#include "base/file_write.h"
#include "kit/authored_cart.h"
#include "kit/road_script.h"

namespace {

bool write(const std::string& path, const void* data, size_t len) {
    std::string why;
    if (!file_write_all(path.c_str(), data, len, &why)) {
        fprintf(stderr, "Cannot write %s\n", why.c_str());
        return false;
    }
    printf("Wrote %s (%zu bytes)\n", path.c_str(), len);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 || !argv[1][0]) {
        fprintf(stderr, "Usage: %s <directory>   (writes authored.nes and road.txt there)\n",
                argc > 0 ? argv[0] : "write_authored_cart");
        return 2;
    }
    std::string dir = argv[1];
    if (dir.back() != '/') dir += '/';
    const std::vector<uint8_t> image = authored_ines();
    const std::string road = road::road_text();
    if (!write(dir + "authored.nes", image.data(), image.size())) return 1;
    if (!write(dir + "road.txt", road.data(), road.size())) return 1;
    return 0;
}
