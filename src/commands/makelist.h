// MAKELIST: the name lists of authors and works.
#pragma once

#include <span>

// Releases every string of a name list up to its terminating null pointer
// (never past the array's end); the array's entries are left as they are.
void freeNameList(std::span<char*> List);
