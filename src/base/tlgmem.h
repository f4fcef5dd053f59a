// The memory wrapper through which every module takes heap memory: blocks
// are zero-filled and never null; running out of memory is fatal (3).
#pragma once

#include <cstddef>

void* TLGmalloc(std::size_t size);
void* TLGrealloc(void* chunk, std::size_t size);
void TLGfree(void* chunk);
