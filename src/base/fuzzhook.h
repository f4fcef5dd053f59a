// Hooks of the fuzzing build (PELMAR_FUZZ), used only by the fuzz targets.
//
// In a fuzzing build a fatal error of the convention is a correct outcome
// of an input, not a crash: the targets install an exit hook that throws,
// so that FatalError, ReadError and ExitProgram end the operation under
// test instead of the process. The memory wrapper also keeps a register of
// its live blocks, so that a target can give back what an operation left
// behind when it was ended that way (the process would have ended, so
// nobody else frees it).
//
// Without PELMAR_FUZZ none of this exists and the program is unchanged.
#pragma once

#if defined(PELMAR_FUZZ)

#include <cstddef>
#include <cstdint>

namespace fuzzhook {

// Called first by FatalError, ReadError and ExitProgram with the exit code
// the process would end with. A hook that returns lets the process end as
// usual; a hook that throws unwinds to the target instead.
using ExitHook = void (*)(int code);
void SetExitHook(ExitHook hook);
// The hook's call, for the base room's ways out.
void CallExitHook(int code);

// A mark in the memory wrapper's allocation order.
std::uint64_t MemoryMark();
// Gives back every block taken through the memory wrapper after `mark`
// that is still live; answers how many. Only for blocks that nothing will
// reach again: the caller resets the state that might hold them first.
std::size_t FreeBlocksSince(std::uint64_t mark);
// The number of live blocks of the memory wrapper.
std::size_t LiveBlocks();

}  // namespace fuzzhook

#endif
