// Zapper light sensing over a registered picture of exactly 256 x 240
// pixels (so any read outside it is caught by the address sanitizer).
#include "ppu_fixture.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t WHITE = 0xFFECEEEC;  // brightness 237
constexpr uint32_t GREY = 0xFF989698;   // brightness 150
constexpr uint32_t AT_160 = 0xFFA0A0A0; // brightness exactly 160
constexpr uint32_t AT_161 = 0xFFA1A1A1;

struct Gun {
    std::vector<uint32_t> pic = std::vector<uint32_t>(256 * 240, WHITE);
    Gun() {
        ppu_fresh();
        g_frame_count = 100;
        g_ppu.mask = 0x1E;
        runtime_set_zapper_render_callback(nullptr);
        runtime_set_zapper_framebuf(pic.data());
    }
    int aim(int x, int y) {
        g_zapper.x = x;
        g_zapper.y = y;
        return zapper_light_detected();
    }
};

TEST(Zapper, BrightnessThreshold) {
    struct Case {
        uint32_t colour;
        int light;
    } cases[] = {{WHITE, 1}, {GREY, 0}, {AT_160, 0}, {AT_161, 1}, {0xFF000000, 0}};
    for (const Case& c : cases) {
        Gun g;
        std::fill(g.pic.begin(), g.pic.end(), c.colour);
        EXPECT_EQ(g.aim(128, 120), c.light) << std::hex << c.colour;
    }
}

TEST(Zapper, GridPointsStayInsideThePicture) {
    // The expected grid points have brightness 170, everything else is dark.
    // Light is seen only when no other pixel is averaged in (one more dark
    // point pulls 170 under the threshold) and darkening any one expected
    // point turns it off (so each of them is used).
    constexpr uint32_t B170 = 0xFFAAAAAA;
    struct Case {
        int x, y;
        int used;  // expected number of grid points
    } cases[] = {{0, 0, 4}, {255, 239, 4}, {128, 120, 9}, {2, 120, 6}, {253, 5, 6}, {128, 237, 6}};
    for (const Case& c : cases) {
        Gun g;
        std::fill(g.pic.begin(), g.pic.end(), 0xFF000000);
        std::vector<size_t> points;
        for (int dy = -4; dy <= 4; dy += 4)
            for (int dx = -4; dx <= 4; dx += 4) {
                int px = c.x + dx, py = c.y + dy;
                if (px < 0 || px > 255 || py < 0 || py > 239) continue;
                points.push_back((size_t)py * 256 + px);
            }
        ASSERT_EQ((int)points.size(), c.used);
        for (size_t i : points) g.pic[i] = B170;
        EXPECT_EQ(g.aim(c.x, c.y), 1) << c.x << "," << c.y;
        for (size_t i : points) {
            g.pic[i] = 0xFF000000;
            EXPECT_EQ(g.aim(c.x, c.y), 0) << c.x << "," << c.y << " point " << i;
            g.pic[i] = B170;
        }
    }
}

TEST(Zapper, AimOffThePictureIsDark) {
    for (auto xy : {std::pair{256, 120}, {-1, 120}, {-300, -300}, {128, 240}, {128, -5}, {100000, 0}}) {
        Gun g;
        EXPECT_EQ(g.aim(xy.first, xy.second), 0) << xy.first << "," << xy.second;
    }
}

TEST(Zapper, EarlyFramesAndMissingPictureReadAsLight) {
    Gun g;
    std::fill(g.pic.begin(), g.pic.end(), 0xFF000000);
    g_frame_count = 1;
    EXPECT_EQ(g.aim(128, 120), 1);
    g_frame_count = 2;
    EXPECT_EQ(g.aim(128, 120), 0);
    runtime_set_zapper_framebuf(nullptr);
    EXPECT_EQ(g.aim(128, 120), 1);
}

TEST(Zapper, NoLayersIsDarkOverABrightPicture) {
    Gun g;
    g_ppu.mask = 0x00;
    EXPECT_EQ(g.aim(128, 120), 0);
}

int s_callback_calls = 0;
void counting_render() {
    s_callback_calls++;
    zapper_on_demand_render();
}

TEST(Zapper, LayerChangeRendersOnDemand) {
    Gun g;
    s_callback_calls = 0;
    runtime_set_zapper_render_callback(counting_render);
    EXPECT_EQ(g.aim(128, 120), 1);
    EXPECT_EQ(s_callback_calls, 0);  // layers as registered

    // The game switches the sprites off: the frame is drawn again from PPU
    // memory (all backdrop, palette $30 = white) and registered.
    ppu_fresh();
    g_frame_count = 100;
    g_ppu_pal[0] = 0x0F;
    g_ppu.mask = 0x08;
    EXPECT_EQ(g.aim(128, 120), 0);
    EXPECT_EQ(s_callback_calls, 1);
    EXPECT_EQ(g.aim(128, 120), 0);
    EXPECT_EQ(s_callback_calls, 1);  // registered with the new mask
    g_ppu_pal[0] = 0x30;
    g_ppu.mask = 0x10;
    EXPECT_EQ(g.aim(128, 120), 1);
    EXPECT_EQ(s_callback_calls, 2);
    runtime_set_zapper_render_callback(nullptr);
}

}  // namespace
