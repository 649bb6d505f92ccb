// The player's sprite (body and reach metasprites), the weapon's box and
// sprite, the shield, and the behind-background probe.
#include <cstring>

#include "game/objects/objects.h"
#include "game/player/player.h"
#include "game/ram.h"
#include "draw_probe.h"
#include "player_fixture.h"

namespace {

// Places the sprite tables: the body metasprite bases $00, $10, ..., $70 at $EC49 and the reach
// metasprites $80-$87 at $ECA4, so a drawn tile shows which entry and which look were picked.
void sprite_cart(TkCart& c) {
    probe_cart(c);
    uint8_t base[8], reach[8];
    for (int k = 0; k < 8; k++) {
        base[k] = (uint8_t)(0x10 * k);
        reach[k] = (uint8_t)(0x80 + k);
    }
    // The cases fit base[2 * armor + 1] with shield 0 or 1 and base[2 * armor] otherwise: armor 2
    // with shield 1 reads $50, with shield 3 $40; armor 1 with no shield reads $20.
    tk_cart_put_bytes(c, 15, 0xEC49, base, 8);
    // Reach x offsets: +$10 facing right and $F0 (-$10) facing left, so x $40 gives $50 or $30.
    tk_cart_put(c, 15, 0xECA2, {0xF0, 0x10});
    tk_cart_put_bytes(c, 15, 0xECA4, reach, 8);
    // Look numbers: the walking case's $0A can only come from the third byte of this row.
    tk_cart_put(c, 15, 0xECEF, {0x01, 0x02, 0x0A, 0x04});
    tk_cart_put(c, 15, 0xECF3, {0x05, 0x06, 0x08});
    // Bank 14: poses, weapon 1's tables, shield.
    tk_cart_put(c, 14, 0xB97B, {0x04, 0x05, 0x06});
    tk_cart_put(c, 14, 0xB97E, {0x02, 0x00, 0x01, 0x02});
    tk_cart_put(c, 14, 0xB878, {0x00, 0x40, 0x00, 0x00});
    tk_cart_put(c, 14, 0xB87C, {0x00, 0x12, 0x00, 0x00});
    tk_cart_put(c, 14, 0xB897 + 2, {0x0C, 0x0E});
    tk_cart_put(c, 14, 0xB89F + 6, {0xB0, 0xB8});  // weapon 1, look bit 0 set
    tk_cart_put(c, 14, 0xB8B0, {0, 0, 0, 0, 0x7F, 0xFC, 0, 0});
    tk_cart_put(c, 14, 0xB90F + 2, {0x20, 0xB9});
    tk_cart_put(c, 14, 0xB920, {0, 0, 0x0A, 0});
    tk_cart_put(c, 14, 0xB9D5, {0x50, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57});
    tk_cart_put(c, 14, 0xB9DD, {0, 0, 0, 0, 0xF8, 0x0A, 0, 0});
}

class SpriteTest : public PlayerTest {
protected:
    // Each test starts with the player at ($40, $50) facing right, armor 2 and shield 1, and every
    // tile id having itself as its terrain attribute.
    void SetUp() override {
        player_start(sprite_cart);
        player_terrain_attrs();
        // $FF lets the body draw; with another tile set value nothing is drawn.
        g_ram[TILE_SET] = 0xFF;
        g_ram[PLAYER_X] = 0x40;
        g_ram[PLAYER_Y] = 0x50;
        g_ram[PLAYER_STATE] = 0x40;
        g_ram[SEL_ARMOR] = 2;
        g_ram[SEL_SHIELD] = 1;
    }
    // Tiles the renderer placed in one call of fn: the metasprite number
    // plus the sprite_tile_add of the draw.
    std::vector<uint8_t> drawn(void (*fn)()) {
        // Clears what earlier draws recorded, so only fn's tiles are returned.
        probe_reset();
        fn();
        return probe_tiles();
    }
};

TEST_F(SpriteTest, BodyFrameAndLook) {
    // attr is the expected SPRITE_ATTR. Bit 6 of the state gives $40 except while climbing, where
    // bit 4 of the walk count decides: state $58 with walk $0F gives $00.
    const struct {
        const char* name;
        uint8_t state, state2, held, walk, phase, armor, shield;
        uint8_t sprite, attr;
    } cases[] = {
        {"standing, shield in hand", 0x40, 0, 0, 0, 0, 2, 1, 0x50 + 1, 0x40},
        {"shield 3: even look", 0x00, 0, 0, 0, 0, 2, 3, 0x40 + 1, 0x00},
        {"no shield ($FF): even look", 0x00, 0, 0, 0, 0, 1, 0xFF, 0x20 + 1, 0x00},
        {"walking, step 2", 0x60, 0, 0, 0x10, 0, 0, 0, 0x10 + 0x0A, 0x40},
        {"jumping", 0x61, 0, 0, 0x10, 0, 0, 0, 0x10 + 3, 0x40},
        {"jumping and attacking", 0xC1, 0, 0, 0, 1, 0, 0, 0x10 + 6, 0x40},
        {"attacking on the ground", 0x80, 0, 0, 0, 0, 0, 0, 0x10 + 5, 0x00},
        {"climbing, walk count bit 4 set", 0x58, 0, 0, 0x10, 0, 0, 0, 0x10 + 7, 0x40},
        {"climbing, bit 4 clear, facing right", 0x58, 0, 0, 0x0F, 0, 0, 0, 0x10 + 7, 0x00},
        {"at a ladder, not climbing", 0x48, 0, 0, 0x10, 0, 0, 0, 0x10 + 1, 0x40},
        {"flight with A held", 0x00, 0x80, 0x80, 0, 0, 0, 0, 0x10 + 3, 0x00},
        {"flight, A released", 0x00, 0x80, 0x00, 0, 0, 0, 0, 0x10 + 1, 0x00},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        g_ram[PLAYER_STATE] = k.state;
        g_ram[PLAYER_STATE2] = k.state2;
        g_ram[PAD1_HELD] = k.held;
        g_ram[PLAYER_WALK_COUNT] = k.walk;
        g_ram[ATTACK_PHASE] = k.phase;
        g_ram[SEL_ARMOR] = k.armor;
        g_ram[SEL_SHIELD] = k.shield;
        auto d = drawn(func_EBEE);
        // No reach sprite here: no case uses attack phase 2.
        ASSERT_EQ(d.size(), 1u);
        EXPECT_EQ(d[0], k.sprite);
        EXPECT_EQ(g_ram[SPRITE_ATTR], k.attr);
        // The body sprite keeps the player's own position, with no offset.
        EXPECT_EQ(g_ram[SPRITE_X], 0x40);
        EXPECT_EQ(g_ram[SPRITE_Y], 0x50);
    }
    g_ram[TILE_SET] = 0x7F;  // a tile set is loaded: nothing drawn
    EXPECT_TRUE(drawn(func_EBEE).empty());
}

TEST_F(SpriteTest, ReachSpriteOnlyInPhaseTwoAndOnTheScreen) {
    const struct {
        const char* name;
        uint8_t state, phase, x;
        int reach_x;  // -1: not drawn
    } cases[] = {
        {"phase 2 facing right", 0xC0, 2, 0x40, 0x50},
        {"phase 2 facing left", 0x80, 2, 0x40, 0x30},
        {"phase 1", 0xC0, 1, 0x40, -1},
        {"facing left at x $08: off the screen", 0x80, 2, 0x08, -1},
        {"facing right at x $F8: off the screen", 0xC0, 2, 0xF8, -1},
        {"facing left at x $10: x 0 is on it", 0x80, 2, 0x10, 0x00},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        g_ram[PLAYER_STATE] = k.state;
        g_ram[ATTACK_PHASE] = k.phase;
        g_ram[PLAYER_X] = k.x;
        auto d = drawn(func_EBEE);
        // With the reach, the body is drawn first and the reach second, so SPRITE_X is left at the
        // reach's x.
        ASSERT_EQ(d.size(), k.reach_x < 0 ? 1u : 2u);
        // Facing left at x $08, $08 - $10 borrows; facing right at $F8, $F8 + $10 carries. Neither
        // is drawn, while $10 - $10 = 0 still is.
        if (k.reach_x < 0) continue;
        EXPECT_EQ(d[1], 0x85);  // look 5
        EXPECT_EQ(g_ram[SPRITE_X], k.reach_x);
    }
}

TEST_F(SpriteTest, WeaponBoxFromTheOffsetTables) {
    // Pose 2 reads index 5 of the offset rows: x $40 + $FC = $3C with x_hi 1 kept, y $F8 + $0A =
    // $102, so y becomes $02 and y_hi 0 becomes 1.
    g_ram[WEAPON_SHOWN] = 1;
    g_ram[GFX_INDEX] = 5;
    g_ram[PLAYER_X_HI] = 1;
    g_ram[PLAYER_Y_HI] = 0;
    g_ram[PLAYER_Y] = 0xF8;
    // Standing, facing right: pose 2, x offset [2 * 2 + 1] = -4, y offset $0A.
    auto d = drawn(func_B7D6_b14);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0], 0x42 + 0x12);  // metasprite $42, tile add $12
    // Box layout: x, x_hi, y, y_hi, then the width and height $0C, $0E from $B897 + 2.
    const uint8_t box[6] = {0x3C, 0x01, 0x02, 0x01, 0x0C, 0x0E};
    for (int i = 0; i < 6; i++) EXPECT_EQ(g_ram[ATTACK_BOX + i], box[i]) << i;
    EXPECT_EQ(g_ram[SPRITE_X], 0x3C);
    EXPECT_EQ(g_ram[SPRITE_Y], 0x02);
    EXPECT_EQ(g_ram[SPRITE_ATTR], 0x40);
    EXPECT_EQ(g_ram[SPRITE_ATTR_ADD], 0x00);  // used by the draw and cleared
    // The box crosses to the previous screen: $CE/$CF written, the rest kept,
    // nothing drawn.
    memset(&g_ram[ATTACK_BOX + 2], 0x66, 4);
    // $02 - 4 = $FE borrows, so x_hi 1 drops to 0.
    g_ram[PLAYER_X] = 0x02;
    EXPECT_TRUE(drawn(func_B7D6_b14).empty());
    EXPECT_EQ(g_ram[ATTACK_BOX], 0xFE);
    EXPECT_EQ(g_ram[ATTACK_BOX + 1], 0x00);
    for (int i = 2; i < 6; i++) EXPECT_EQ(g_ram[ATTACK_BOX + i], 0x66) << i;
    // With no weapon shown ($FF) the box is left as it was, so the $55 fill survives.
    g_ram[WEAPON_SHOWN] = 0xFF;
    memset(&g_ram[ATTACK_BOX], 0x55, 6);
    EXPECT_TRUE(drawn(func_B7D6_b14).empty());
    EXPECT_EQ(g_ram[ATTACK_BOX], 0x55);
}

TEST_F(SpriteTest, ShieldBesideThePlayer) {
    const struct {
        uint8_t shield;
        bool drawn;
    } cases[] = {{1, true}, {3, false}, {0xFF, false}, {0x80, false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.shield);
        g_ram[SEL_SHIELD] = k.shield;
        g_ram[ATTACHED_SPRITE_POS] = 0x99;
        auto d = drawn(func_B982_b14);
        ASSERT_EQ(d.size(), k.drawn ? 1u : 0u);
        if (!k.drawn) {
            EXPECT_EQ(g_ram[ATTACHED_SPRITE_POS], 0x99);
            continue;
        }
        EXPECT_EQ(d[0], 0x52 + 0x30);  // pose 2, tile add $30
        // x $40 + $0A (from $B9DD + 5, pose 2 facing right) = $4A.
        EXPECT_EQ(g_ram[ATTACHED_SPRITE_POS], 0x4A);
        EXPECT_EQ(g_ram[ATTACHED_SPRITE_POS + 1], 0x58);
        EXPECT_EQ(g_ram[SPRITE_ATTR_ADD], 0x00);  // used by the draw and cleared
    }
}

TEST_F(SpriteTest, BehindBackgroundHalvesSwapWhenMirrored) {
    // Attribute 4 in column 4, 9 in column 6, $0D in column 0 (row 5).
    g_ram[ROOM_MAP + 0x54] = 4;
    g_ram[ROOM_MAP + 0x56] = 9;
    g_ram[ROOM_MAP + 0x50] = 0x0D;
    const struct {
        uint8_t sx, state, mask;
    } cases[] = {
        {0x34, 0x00, 0x02}, {0x34, 0x40, 0x01}, {0x44, 0x00, 0x01}, {0x44, 0x40, 0x02},
        {0x3C, 0x00, 0x03}, {0x3C, 0x40, 0x03}, {0x54, 0x00, 0x02}, {0x7C, 0x40, 0x00},
        {0xF8, 0x00, 0x02},  // the right half wraps to column 0
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.sx);
        g_ram[SPRITE_X] = k.sx;
        g_ram[SPRITE_Y] = 0x58;
        g_ram[PLAYER_STATE] = k.state;
        func_B9ED_b14();
        EXPECT_EQ(g_ram[SPRITE_BEHIND_MASK], k.mask);
    }
}

TEST_F(SpriteTest, EquipmentResets) {
    // Fills 10 bytes from SEL_WEAPON with $02, so any byte the resets leave alone still reads $02.
    memset(&g_ram[SEL_WEAPON], 0x02, 10);
    func_B7BF_b14();
    const uint8_t sel[5] = {0xFF, 0x00, 0xFF, 0xFF, 0xFF};
    for (int i = 0; i < 5; i++) EXPECT_EQ(g_ram[SEL_WEAPON + i], sel[i]) << i;
    EXPECT_EQ(g_ram[INV_COUNT], 0x02);
    EXPECT_EQ(g_ram[WEAPON_SHOWN], 0xFF);
    // Clears the five bytes from INV_COUNT that the first reset kept.
    func_B7AE_b14();
    for (int i = 0; i < 5; i++) EXPECT_EQ(g_ram[INV_COUNT + i], 0) << i;
}

}  // namespace
