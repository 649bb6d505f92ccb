// Shared between the PPU's register model and its renderer.
#pragma once

// 1 when the status-read heuristic captured the HUD set during the current
// host frame (since the last vertical blank, stamped with g_frame_count).
int ppu_hud_captured_this_frame();
