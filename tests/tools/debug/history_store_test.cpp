// The history ring's store: records are kept as their changes from one
// recording to the next. Filled past wrap-around with parts that change every frame,
// now and then or never, every held record must read back as it was recorded,
// rewinds must not disturb the records they leave held, and the ring must
// stay within its memory bound even when everything changes every frame.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "fixture.h"
#include "tools/debug_internal.h"

namespace {

// The machine's memories in record order, cut into pieces of 256 bytes or
// less that the fill below changes on their own schedules.
struct Piece {
    uint8_t* mem;
    size_t rec_off;  // offset in FrameRecord
    size_t len;
    int period;  // frames between changes; 0 never
};

std::vector<Piece> pieces() {
    struct Region {
        uint8_t* mem;
        size_t rec_off;
        size_t len;
    };
    const Region regions[] = {
        {g_ram, offsetof(FrameRecord, ram), sizeof(FrameRecord::ram)},
        {g_sram, offsetof(FrameRecord, sram), sizeof(FrameRecord::sram)},
        {g_chr_ram, offsetof(FrameRecord, chr), sizeof(FrameRecord::chr)},
        {g_ppu_nt, offsetof(FrameRecord, nt), sizeof(FrameRecord::nt)},
        {g_ppu_pal, offsetof(FrameRecord, pal), sizeof(FrameRecord::pal)},
        {g_ppu_oam, offsetof(FrameRecord, oam), sizeof(FrameRecord::oam)},
    };
    // Work RAM: zero page and the sprite page every frame, the stack every
    // third, the rest slower; cartridge RAM and pattern memory seldom or
    // never; nametables now and then; the palette rarely; sprites always.
    // Pieces of 100 bytes straddle the store's own boundaries.
    std::vector<Piece> out;
    const int ram_periods[] = {1, 3, 1, 5, 2, 50, 700, 0};
    for (int k = 0; k < 8; k++) out.push_back({g_ram + 256 * k, regions[0].rec_off + 256 * k, 256, ram_periods[k]});
    for (int k = 0; k < 82; k++)
        out.push_back({g_sram + 100 * k, regions[1].rec_off + 100 * k, k == 81 ? 92u : 100u, k == 40 ? 9000 : 0});
    for (int k = 0; k < 32; k++)
        out.push_back({g_chr_ram + 256 * k, regions[2].rec_off + 256 * k, 256, k == 3 ? 1000 : (k == 17 ? 2500 : 0)});
    for (int k = 0; k < 16; k++) out.push_back({g_ppu_nt + 256 * k, regions[3].rec_off + 256 * k, 256, 5 * (k + 1)});
    out.push_back({g_ppu_pal, regions[4].rec_off, 32, 100});
    out.push_back({g_ppu_oam, regions[5].rec_off, 256, 1});
    return out;
}

// Content of piece k in its version v: every tenth version all zeros,
// otherwise a value with the piece and version stamped at a moving place.
void piece_content(uint8_t* out, size_t len, int k, uint32_t v) {
    if (v % 10 == 9) {
        memset(out, 0, len);
        return;
    }
    memset(out, static_cast<uint8_t>(k * 7 + v), len);
    size_t at = (v * 13u) % (len - 5);
    out[at] = static_cast<uint8_t>(k);
    memcpy(out + at + 1, &v, sizeof v);
}

uint32_t version_of(const Piece& p, uint64_t f) { return p.period ? static_cast<uint32_t>(f / p.period) : 0; }

// Marks the pages of a piece of the marked memories as their writers do.
void mark_piece(const Piece& p) {
    auto inside = [&](const uint8_t* mem, size_t len) { return p.mem >= mem && p.mem < mem + len; };
    if (inside(g_sram, sizeof g_sram)) g_mem_marks.sram |= mem_mark_pages(static_cast<size_t>(p.mem - g_sram), p.len);
    if (inside(g_chr_ram, sizeof g_chr_ram))
        g_mem_marks.chr |= mem_marks_both(mem_mark_pages(static_cast<size_t>(p.mem - g_chr_ram), p.len));
    if (inside(g_ppu_nt, sizeof g_ppu_nt))
        g_mem_marks.nt |= mem_marks_both(mem_mark_pages(static_cast<size_t>(p.mem - g_ppu_nt), p.len));
}

// Puts the machine in the state of frame f (pieces whose version changed
// since frame f - 1 are rewritten, and their pages marked) and sets the
// fields a record keeps.
void set_machine(const std::vector<Piece>& ps, uint64_t f, bool first) {
    for (size_t k = 0; k < ps.size(); k++) {
        const Piece& p = ps[k];
        uint32_t v = version_of(p, f);
        if (first || f == 0 || v != version_of(p, f - 1)) {
            piece_content(p.mem, p.len, static_cast<int>(k), v);
            mark_piece(p);
        }
    }
    g_cpu.a = static_cast<uint8_t>(f);
    g_cpu.x = static_cast<uint8_t>(f >> 8);
    g_pads.buttons1 = static_cast<uint8_t>(f * 3);
    g_ppu.scroll_x = static_cast<uint8_t>(f * 5);
    g_frame_count = f;
}

// The memories of frame f as a record would hold them.
void expected_memories(const std::vector<Piece>& ps, uint64_t f, FrameRecord* out) {
    uint8_t* o = reinterpret_cast<uint8_t*>(out);
    for (size_t k = 0; k < ps.size(); k++)
        piece_content(o + ps[k].rec_off, ps[k].len, static_cast<int>(k), version_of(ps[k], f));
}

constexpr size_t MEM_OFF = offsetof(FrameRecord, ram);
constexpr size_t MEM_LEN = offsetof(FrameRecord, oam) + sizeof(FrameRecord::oam) - MEM_OFF;

// Every frame of [from, to) reads back with the memories and fields the
// schedule gave it; returns the number of frames that did not.
int check_frames(const std::vector<Piece>& ps, uint64_t from, uint64_t to) {
    static FrameRecord want;
    int bad = 0;
    for (uint64_t f = from; f < to; f++) {
        const FrameRecord* r = debug_server_get_frame_record(f);
        if (!r) {
            if (bad++ < 5) ADD_FAILURE() << "frame " << f << " not held";
            continue;
        }
        expected_memories(ps, f, &want);
        bool same = memcmp(reinterpret_cast<const uint8_t*>(r) + MEM_OFF, reinterpret_cast<uint8_t*>(&want) + MEM_OFF,
                           MEM_LEN) == 0 &&
                    r->frame == static_cast<uint32_t>(f) && r->a == static_cast<uint8_t>(f) &&
                    r->x == static_cast<uint8_t>(f >> 8) && r->buttons1 == static_cast<uint8_t>(f * 3) &&
                    r->ppuscroll_x == static_cast<uint8_t>(f * 5);
        if (!same && bad++ < 5) ADD_FAILURE() << "frame " << f << " reads back changed";
    }
    return bad;
}

// The memories of frame f when every byte of every one is new in every
// frame: a pseudo-random image of all of them in record order.
void everything_new(uint64_t f, uint8_t* out, size_t n) {
    uint64_t x = f * 0x9E3779B97F4A7C15ull + 1;
    for (size_t i = 0; i < n; i += 8) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        memcpy(out + i, &x, n - i < 8 ? n - i : 8);
    }
}

// Puts that image of frame f into the machine's memories.
void set_everything_new(const std::vector<Piece>& ps, uint64_t f) {
    static uint8_t image[MEM_LEN];
    everything_new(f, image, MEM_LEN);
    size_t at = 0;
    for (const Piece& p : ps) {
        memcpy(p.mem, image + at, p.len);
        at += p.len;
    }
    g_frame_count = f;
}

class HistoryStoreTest : public DebugServerTest {
protected:
    std::vector<Piece> ps = pieces();

    void TearDown() override {
        // The next test starts from an empty machine.
        memset(g_ram, 0, sizeof(FrameRecord::ram));
        memset(g_sram, 0, sizeof(FrameRecord::sram));
        memset(g_chr_ram, 0, sizeof(FrameRecord::chr));
        memset(g_ppu_nt, 0, sizeof(FrameRecord::nt));
        memset(g_ppu_pal, 0, sizeof(FrameRecord::pal));
        memset(g_ppu_oam, 0, sizeof(FrameRecord::oam));
        g_frame_count = 0;
        g_mem_marks = MemWriteMarks{};
        DebugServerTest::TearDown();
    }

    // Records frames [from, to) as the host does: twice each.
    void record_frames(uint64_t from, uint64_t to) {
        for (uint64_t f = from; f < to; f++) {
            set_machine(ps, f, f == from);
            debug_server_record_frame();
            debug_server_record_frame();
        }
        g_frame_count = to;
    }
};

TEST_F(HistoryStoreTest, PiecesCoverTheRecordsMemories) {
    size_t total = 0;
    for (const Piece& p : ps) total += p.len;
    EXPECT_EQ(total, MEM_LEN);
    static_assert(offsetof(FrameRecord, oam) + sizeof(FrameRecord::oam) - offsetof(FrameRecord, ram) == 22816,
                  "the six memories lie together");
}

TEST_F(HistoryStoreTest, EveryHeldFrameReadsBackPastWrapAround) {
    // Frames recorded early, with their replies as first given.
    const uint64_t kept[] = {1500, 1501, 20000, 35999, 36000, 37399};
    const uint64_t total = 37400;
    std::map<uint64_t, std::vector<std::string>> replies;
    std::map<uint64_t, std::vector<uint8_t>> records;
    auto replies_of = [&](uint64_t f) {
        std::string fr = std::to_string(f);
        return std::vector<std::string>{
            request("{\"cmd\":\"get_frame\",\"frame\":" + fr + "}"),
            request("{\"cmd\":\"read_frame_ram\",\"frame\":" + fr + ",\"addr\":\"0x200\",\"len\":256}"),
            request("{\"cmd\":\"read_frame_ram\",\"frame\":" + fr + ",\"addr\":\"0x10300\",\"len\":256}"),
            request("{\"cmd\":\"read_frame_ram\",\"frame\":" + fr + ",\"addr\":\"0x6FA0\",\"len\":200}"),
            request("{\"cmd\":\"frame_range\",\"start\":" + fr + ",\"end\":" + fr + "}"),
            request("{\"cmd\":\"frame_diff\",\"frame\":" + std::to_string(f - 1) + ",\"frame_b\":" + fr + "}"),
        };
    };
    uint64_t f = 0;
    for (uint64_t k : kept) {
        record_frames(f, k + 1);
        f = k + 1;
        // Straight after recording, the record is the live machine.
        const FrameRecord* r = debug_server_get_frame_record(k);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(memcmp(r->ram, g_ram, sizeof r->ram), 0);
        EXPECT_EQ(memcmp(r->sram, g_sram, sizeof r->sram), 0);
        EXPECT_EQ(memcmp(r->chr, g_chr_ram, sizeof r->chr), 0);
        EXPECT_EQ(memcmp(r->nt, g_ppu_nt, sizeof r->nt), 0);
        EXPECT_EQ(memcmp(r->pal, g_ppu_pal, sizeof r->pal), 0);
        EXPECT_EQ(memcmp(r->oam, g_ppu_oam, sizeof r->oam), 0);
        replies[k] = replies_of(k);
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(r);
        records[k].assign(bytes, bytes + sizeof(FrameRecord));
    }
    ASSERT_EQ(f, total);
    EXPECT_EQ(request("history"), "{\"id\":0,\"ok\":true,\"count\":37400,\"oldest\":1400,\"newest\":37399}");
    EXPECT_EQ(debug_server_get_frame_record(1399), nullptr);
    EXPECT_EQ(check_frames(ps, 1400, total), 0);
    for (const auto& [k, want] : replies) EXPECT_EQ(replies_of(k), want) << "frame " << k;
    for (const auto& [k, want] : records) {
        const FrameRecord* r = debug_server_get_frame_record(k);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(memcmp(r, want.data(), sizeof(FrameRecord)), 0) << "frame " << k;
    }

    // Far below a whole record per frame, and within the bound.
    EXPECT_LE(debug_ring_memory(), debug_ring_memory_limit());
    EXPECT_LE(debug_ring_memory_limit(), size_t{256} << 20);
    EXPECT_LT(debug_ring_memory(), size_t{64} << 20);
}

TEST_F(HistoryStoreTest, RewindsLeaveTheHeldFramesIntact) {
    record_frames(0, 36500);
    // Rewind to 30000 and play on from there: the frames after it drop out,
    // and as play goes on their slots are written again.
    EXPECT_EQ(dbg_field(request("{\"cmd\":\"restore_frame\",\"frame\":30000}"), "restored_frame"), "30000");
    EXPECT_EQ(memcmp(g_ppu_oam, debug_server_get_frame_record(30000)->oam, 256), 0);
    record_frames(30000, 30200);
    EXPECT_EQ(dbg_field(request("history"), "newest"), "30199");
    EXPECT_EQ(debug_server_get_frame_record(30200), nullptr);
    EXPECT_EQ(check_frames(ps, 500, 30200), 0);
    // Rewind far back, and a second recording of the same frame after it.
    request("{\"cmd\":\"restore_frame\",\"frame\":600}");
    record_frames(600, 700);
    EXPECT_EQ(check_frames(ps, 500, 700), 0);
    // The slots of the dropped frames are written as the counter passes them
    // again; every frame still reads back.
    record_frames(700, 37000);
    EXPECT_EQ(check_frames(ps, 1000, 37000), 0);
}

// With the write marks on, only the marked pages of cartridge RAM, pattern
// memory and name tables are compared: the same schedule, rewinds (which
// load whole memories) among it, reads back frame for frame, and the marks
// are never found wanting.
TEST_F(HistoryStoreTest, MarkedPagesAloneRecordEveryFrame) {
    g_mem_marks = MemWriteMarks{};
    g_mem_marks.on = true;
    ::testing::internal::CaptureStderr();
    record_frames(0, 3000);
    EXPECT_EQ(check_frames(ps, 0, 3000), 0);
    request("{\"cmd\":\"restore_frame\",\"frame\":1200}");
    record_frames(1200, 2600);
    EXPECT_EQ(check_frames(ps, 0, 2600), 0);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.find("was not marked"), std::string::npos) << err;
}

// A writer that does not mark: the next key finds the page changed, says
// so, and from then on the memories are compared whole, so that later
// unmarked writes are recorded in their own frame.
TEST_F(HistoryStoreTest, AnUnmarkedWriteIsFoundAtTheNextKey) {
    g_mem_marks = MemWriteMarks{};
    g_mem_marks.on = true;
    ::testing::internal::CaptureStderr();
    record_frames(0, 100);
    g_chr_ram[5 * 256 + 7] ^= 0x5A;  // no mark
    for (uint64_t f = 100; f < 700; f++) {  // past the next key
        set_machine(ps, f, false);
        debug_server_record_frame();
    }
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("[debug] Frame history: a write to pattern memory (page $05) was not marked"),
              std::string::npos)
        << err;
    g_sram[3 * 256] ^= 0xA5;  // no mark either
    g_frame_count = 700;
    debug_server_record_frame();
    const FrameRecord* r = debug_server_get_frame_record(700);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(memcmp(r->sram, g_sram, sizeof r->sram), 0);
    EXPECT_EQ(memcmp(r->chr, g_chr_ram, sizeof r->chr), 0);
}

// Sprite memory copied from a work-RAM page (a sprite DMA) is kept as a
// copy of that page of the record. Every frame must still read back with
// its own sprite memory: frames with a DMA, frames whose page changed
// without one, a write over a DMA'd byte, another page, and a rewind.
TEST_F(HistoryStoreTest, SpriteMemoryCopiedFromWorkRamReadsBack) {
    std::vector<std::vector<uint8_t>> oam, ram;
    auto frame = [&](uint64_t f) {
        const int page = f < 300 ? 2 : 7;
        for (int k = 0; k < 64; k++) g_ram[page * 256 + k * 4 + (f & 3)] = static_cast<uint8_t>(f * 3 + k);
        g_ram[0x10] = static_cast<uint8_t>(f);
        if (f % 5 != 4) memcpy(g_ppu_oam, g_ram + page * 256, 256);  // the DMA, missed every fifth frame
        if (f % 97 == 50) g_ppu_oam[9] ^= 0xFF;                       // a write after it
        g_frame_count = f;
        debug_server_record_frame();
        oam.emplace_back(g_ppu_oam, g_ppu_oam + 256);
        ram.emplace_back(g_ram, g_ram + 0x800);
    };
    auto check = [&](uint64_t from, uint64_t to) {
        int bad = 0;
        for (uint64_t f = from; f < to; f++) {
            const FrameRecord* r = debug_server_get_frame_record(f);
            if (!r || memcmp(r->oam, oam[f].data(), 256) != 0 || memcmp(r->ram, ram[f].data(), 0x800) != 0)
                if (bad++ < 5) ADD_FAILURE() << "frame " << f;
        }
        return bad;
    };
    for (uint64_t f = 0; f < 1400; f++) frame(f);
    EXPECT_EQ(check(0, 1400), 0);
    // Back to frame 700 and on again: the frames after it are recorded anew.
    request("{\"cmd\":\"restore_frame\",\"frame\":700}");
    EXPECT_EQ(memcmp(g_ppu_oam, oam[700].data(), 256), 0);
    oam.resize(700);
    ram.resize(700);
    for (uint64_t f = 700; f < 1000; f++) frame(f);
    EXPECT_EQ(check(0, 1000), 0);
}

TEST_F(HistoryStoreTest, EverythingChangingEveryFrameStaysWithinTheBound) {
    // Every byte of every memory new in every frame: the store cannot share
    // anything, so the oldest frames give way and the newest stay whole.
    static uint8_t image[MEM_LEN];
    const uint64_t total = 12000;
    ::testing::internal::CaptureStderr();
    for (uint64_t f = 0; f < total; f++) {
        set_everything_new(ps, f);
        debug_server_record_frame();
        debug_server_record_frame();
    }
    g_frame_count = total;
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("[debug] History log full"), std::string::npos);
    EXPECT_LE(debug_ring_memory(), debug_ring_memory_limit());

    uint64_t oldest = debug_ring_oldest();
    EXPECT_GT(oldest, 0u);
    EXPECT_LT(oldest, total - 4000);  // still more than a minute of history at worst
    EXPECT_EQ(dbg_field(request("history"), "oldest"), std::to_string(oldest));
    EXPECT_EQ(dbg_field(request("{\"cmd\":\"get_frame\",\"frame\":" + std::to_string(oldest - 1) + "}"), "error"),
              "frame not in buffer");
    int bad = 0;
    for (uint64_t f = oldest; f < total; f++) {
        everything_new(f, image, MEM_LEN);
        const FrameRecord* r = debug_server_get_frame_record(f);
        if (!r || memcmp(reinterpret_cast<const uint8_t*>(r) + MEM_OFF, image, MEM_LEN) != 0) bad++;
    }
    EXPECT_EQ(bad, 0);

    // A new session (the server's start empties the ring) starts empty again.
    debug_ring_reset_count();
    EXPECT_EQ(request("history"), "{\"id\":0,\"ok\":true,\"count\":0,\"oldest\":0,\"newest\":0}");
    EXPECT_LT(debug_ring_memory(), size_t{2} << 20);
}

// The worst case of the history's length: every byte new in every frame,
// one recording a frame as the program makes them. The frames then held
// are printed (the README gives the figure); the log's size must keep more
// than a minute and a half of them.
TEST_F(HistoryStoreTest, FramesHeldWhenEverythingChanges) {
    const uint64_t total = 12000;
    ::testing::internal::CaptureStderr();
    for (uint64_t f = 0; f < total; f++) {
        set_everything_new(ps, f);
        debug_server_record_frame();
    }
    g_frame_count = total;
    ::testing::internal::GetCapturedStderr();
    const unsigned long long held = total - debug_ring_oldest();
    printf("[history] every byte new in every frame: the last %llu frames held\n", held);
    EXPECT_LT(held, total) << "the log never filled";
    EXPECT_GE(held, 5500u);
}

// The process's resident memory in bytes, less AddressSanitizer's shadow: the
// sanitizer maps in shadow pages as it first checks each stretch of the log,
// an eighth of the log's size that the program itself never holds.
size_t resident_bytes() {
    FILE* f = fopen("/proc/self/smaps", "r");
    if (!f) return 0;
#if defined(__SANITIZE_ADDRESS__)
    const unsigned long long shadow_lo = 0x7fff8000ull, shadow_hi = 0x10007fff8000ull;
#else
    const unsigned long long shadow_lo = 0, shadow_hi = 0;
#endif
    unsigned long long total_kb = 0, start = 0, end = 0, kb = 0;
    bool counted = true;
    char line[512];
    while (fgets(line, sizeof line, f)) {
        if (sscanf(line, "%llx-%llx ", &start, &end) == 2) {
            counted = !(start >= shadow_lo && end <= shadow_hi);
        } else if (counted && sscanf(line, "Rss: %llu kB", &kb) == 1) {
            total_kb += kb;
        }
    }
    fclose(f);
    return static_cast<size_t>(total_kb) * 1024;
}

// Ordinary play changes a hundred bytes or two a frame: far from filling the
// log, which must still give back what only frames older than the ring
// needed. Memory stays flat once the ring is full, however long the run.
TEST_F(HistoryStoreTest, MemoryStaysFlatOnceTheRingIsFull) {
    auto frame = [](uint64_t f) {
        // A timer, an object table, a sprite row, a changing stack byte and
        // now and then a nametable row.
        for (int k = 0; k < 24; k++) g_ram[k] = static_cast<uint8_t>(f * (k + 1));
        for (int k = 0; k < 48; k++) g_ram[0x300 + k * 5] = static_cast<uint8_t>((f >> (k & 3)) + k);
        for (int k = 0; k < 32; k++) g_ppu_oam[k * 4 + (f & 3)] = static_cast<uint8_t>(f + k);
        g_ram[0x1FF - (f & 7)] = static_cast<uint8_t>(f);
        if (f % 16 == 0) memset(g_ppu_nt + (f / 16 % 30) * 32, static_cast<uint8_t>(f >> 4), 32);
        g_frame_count = f;
        debug_server_record_frame();
    };
    uint64_t f = 0;
    for (; f < 72000; f++) frame(f);
    const size_t at_72k = resident_bytes();
    const size_t ring_72k = debug_ring_memory();
    for (; f < 576000; f++) frame(f);
    const size_t at_576k = resident_bytes();
    g_frame_count = f;
    ASSERT_GT(at_72k, 0u);
    // Without giving pages back this grows by tens of MB (the log keeps
    // every frame's changes); a few MB is noise and a partly written step.
    EXPECT_LT(at_576k, at_72k + (size_t{8} << 20)) << at_72k << " -> " << at_576k;
    EXPECT_LT(debug_ring_memory(), ring_72k + (size_t{8} << 20));
    // The ring still holds its last 36,000 frames, whole.
    EXPECT_EQ(debug_ring_oldest(), f - DEBUG_RING_FRAMES);
    for (uint64_t k : {f - DEBUG_RING_FRAMES, f - 20000, f - 1}) {
        const FrameRecord* r = debug_server_get_frame_record(k);
        ASSERT_NE(r, nullptr) << k;
        EXPECT_EQ(r->ram[0], static_cast<uint8_t>(k));
        EXPECT_EQ(r->ram[23], static_cast<uint8_t>(k * 24));
    }
}

}  // namespace
