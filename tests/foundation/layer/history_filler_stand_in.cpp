// Linked into the tools' layer check only: the frame history still calls the
// per-game frame-record filler by name; this stands in for that one call so
// that every other upward call of the tools is still caught.
struct FrameRecord;
void game_fill_frame_record(FrameRecord*) {}
