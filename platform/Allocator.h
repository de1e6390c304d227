#pragma once
// The game's process-wide setting of the C library's allocator.

namespace platform {

// A save builds and frees a few hundred kilobytes of records and text at every move, and a
// frame frees whole layers. By default glibc hands the freed top of the heap back to the
// system as soon as it passes 128 KB, and the next save or frame then takes it back page
// by page, each page a fault. Keeping up to 32 MB of freed heap for reuse removes those
// faults; memory that is freed for good below that stays in the process. Blocks of more
// than 128 KB (layer pictures) are still mapped on their own and given back when freed:
// the setting also fixes glibc's mapping threshold at that default, where glibc would
// otherwise raise it as big blocks come and go. Called once at start, before anything is
// allocated in earnest; does nothing where the allocator has no such setting.
void keepFreedMemoryForReuse();

}  // namespace platform
