// FILE: corpus file names on the CD-ROM drive and block positioning.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/dosfile.h"

// Corpus files are read in blocks of this many bytes; block n begins at
// byte n * kBlockSize.
inline constexpr std::uint32_t kBlockSize = 8192;
// The longest corpus file name OpenTLG accepts (the path "X:" + name must
// fit a buffer of 80 characters with its terminator).
inline constexpr std::size_t kMaxTLGName = 77;

// Makes 'A' + drive the drive letter of every corpus path (0 is A:).
void SetCDROMLetter(int drive);
// Opens "X:file_name" on the CD-ROM drive for binary reading. Null when the
// file cannot be opened or the name is longer than kMaxTLGName; nothing is
// reported here.
std::unique_ptr<plat::dos::File> OpenTLG(const char* file_name);
// Positions fp at the start of block `Block`.
void MoveToBlock(plat::dos::File* fp, std::uint32_t Block);
