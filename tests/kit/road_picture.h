// Pictures of the end-to-end runs: the PNG screenshots the program writes,
// decoded here with zlib (not by the program), and what the runs read back
// from them on the authored cartridge (kit/authored_cart.h): the mantra the
// sign shows in the text window, and the mantra screen's grid walks that
// type it again.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "kit/authored_cart.h"

namespace road {

struct Picture {
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    bool ok() const { return w == 256 && h == 240 && rgb.size() == 256u * 240u * 3u; }
    const uint8_t* at(int x, int y) const { return &rgb[(size_t)(y * w + x) * 3]; }
    int brightness(int x, int y) const {
        const uint8_t* p = at(x, y);
        return p[0] + p[1] + p[2];
    }
    // Hash of the picture: CRC-32 of the RGB rows.
    uint32_t hash() const { return (uint32_t)crc32(0, rgb.data(), (uInt)rgb.size()); }
    // Number of distinct colours in a rectangle.
    int colours(int x0, int y0, int x1, int y1) const {
        std::map<uint32_t, int> seen;
        for (int y = y0; y < y1; y++)
            for (int x = x0; x < x1; x++) {
                const uint8_t* p = at(x, y);
                seen[(uint32_t)(p[0] << 16 | p[1] << 8 | p[2])]++;
            }
        return (int)seen.size();
    }
    bool same_colour(int x0, int y0, int x1, int y1) const {
        for (int y = y0; y < y1; y++)
            for (int x = x0; x < x1; x++)
                if (memcmp(at(x, y), at(x0, y0), 3) != 0) return false;
        return true;
    }
};

inline uint32_t be32(const uint8_t* p) { return (uint32_t)p[0] << 24 | p[1] << 16 | p[2] << 8 | p[3]; }

inline Picture decode_png(const std::vector<uint8_t>& f) {
    Picture pic;
    static const uint8_t sig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (f.size() < 8 || memcmp(f.data(), sig, 8) != 0) return pic;
    std::vector<uint8_t> idat;
    int w = 0, h = 0;
    for (size_t p = 8; p + 12 <= f.size();) {
        uint32_t len = be32(&f[p]);
        if (p + 12 + len > f.size()) return pic;
        std::string type(f.begin() + (long)p + 4, f.begin() + (long)p + 8);
        const uint8_t* data = &f[p + 8];
        if ((uint32_t)crc32(0, &f[p + 4], 4 + len) != be32(&f[p + 8 + len])) return pic;
        if (type == "IHDR") {
            w = (int)be32(data);
            h = (int)be32(data + 4);
            if (data[8] != 8 || data[9] != 2) return pic;  // 8-bit RGB only
        } else if (type == "IDAT") {
            idat.insert(idat.end(), data, data + len);
        }
        p += 12 + len;
    }
    size_t row = 3 * (size_t)w + 1;
    std::vector<uint8_t> raw(row * (size_t)h);
    uLongf raw_len = raw.size();
    if (w <= 0 || h <= 0 || uncompress(raw.data(), &raw_len, idat.data(), idat.size()) != Z_OK || raw_len != raw.size())
        return pic;
    for (int y = 0; y < h; y++) {
        if (raw[y * row] != 0) return pic;  // the writer uses filter 0 only
        pic.rgb.insert(pic.rgb.end(), raw.begin() + (long)(y * row + 1), raw.begin() + (long)((y + 1) * row));
    }
    pic.w = w;
    pic.h = h;
    return pic;
}

// The event scripts' text window stands at column 10, row 6 while the
// player is low in the room; its text starts at column 12, row 8.
constexpr int MSG_TEXT_X = 12 * 8, MSG_TEXT_Y = 8 * 8;

// Reads the characters of the text window back from the picture with the
// cartridge's font: the codes of the mantra's characters, in order, up to
// the first empty cell.
inline std::vector<int> read_mantra(const Picture& p) {
    std::vector<int> codes;
    const uint8_t* bg = p.at(MSG_TEXT_X + 15 * 8, MSG_TEXT_Y + 3 * 8 + 4);  // the text area's last cell
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 16; c++) {
            uint8_t cell[8] = {};
            for (int y = 0; y < 8; y++)
                for (int x = 0; x < 8; x++)
                    if (memcmp(p.at(MSG_TEXT_X + 8 * c + x, MSG_TEXT_Y + 8 * r + y), bg, 3) != 0) cell[y] |= (uint8_t)(0x80 >> x);
            int found = -1;
            for (int code = 0; code < 64 && found < 0; code++) {
                uint8_t g[8];
                authored_glyph(authored_mantra_char(code), g);
                if (!memcmp(g, cell, 8)) found = code;
            }
            if (found < 0) return codes;
            codes.push_back(found);
        }
    return codes;
}

// One step of the mantra screen's grid cursor (direction 0 right, 1 left,
// 2 down, 3 up), skipping empty cells; the bottom row's cells are twice as
// wide, so its column is halved on the way in and doubled on the way out.
inline void grid_step(int dir, int& row, int& col) {
    do {
        switch (dir) {
        case 0: col = col + 1 == 13 ? 0 : col + 1; break;
        case 1: col = col == 0 ? 12 : col - 1; break;
        case 2:
            if (++row == 5 && col < 8) col >>= 1;
            if (row == 6) {
                if (col < 4) col <<= 1;
                row = 0;
            }
            break;
        default:
            if (--row < 0) {
                if (col < 8) col >>= 1;
                row = 5;
            } else if (row == 4 && col < 4) {
                col <<= 1;
            }
            break;
        }
    } while (authored_mantra_cell(row, col) == 0xFF);
}

// The shortest walk of the grid cursor from (row, col) to a cell holding
// code, as directions; the cursor ends there.
inline std::vector<int> walk_to(uint8_t code, int& row, int& col) {
    int prev_dir[6][13] = {}, prev_at[6][13] = {};
    bool seen[6][13] = {};
    std::vector<int> todo{row * 13 + col};
    seen[row][col] = true;
    for (size_t k = 0; k < todo.size(); k++) {
        int at = todo[k];
        if (authored_mantra_cell(at / 13, at % 13) == code) {
            std::vector<int> dirs;
            for (int a = at; a != row * 13 + col; a = prev_at[a / 13][a % 13]) dirs.insert(dirs.begin(), prev_dir[a / 13][a % 13]);
            row = at / 13;
            col = at % 13;
            return dirs;
        }
        for (int d = 0; d < 4; d++) {
            int r = at / 13, c = at % 13;
            grid_step(d, r, c);
            if (seen[r][c]) continue;
            seen[r][c] = true;
            prev_dir[r][c] = d;
            prev_at[r][c] = at;
            todo.push_back(r * 13 + c);
        }
    }
    return {};
}

}  // namespace road
