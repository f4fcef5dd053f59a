// TEXT: cutting a block of a TLG text file into lines.
//
// A line is a run of ID bytes (0x80 and above) followed by its text (bytes
// from 1 to 127). A line's text ends at its first ID byte or NUL; a block's
// lines end at its first NUL byte. The end-of-block ID byte, which only NUL
// bytes follow, makes a last line with empty text.
#pragma once

#include <cstdint>

// Text blocks are 8192 bytes long; the caller's buffer holds that many.
inline constexpr int kTextBlockSize = 8192;

// Cuts the block into lines: for line k, cit_index[k] is its first ID byte
// and line_index[k] its first text byte. Both tables hold max_lines entries
// and no more are written. Answers the number of lines of the block, which
// is more than max_lines when the tables were too small, so that the caller
// can refuse such a block. Reads no further than the block's 8192 bytes.
int IndexBlock(const std::uint8_t* block, const std::uint8_t** line_index,
               const std::uint8_t** cit_index, int max_lines);

// The end of the text that starts at `text`: its first ID byte or NUL.
// Inside a block whose last byte is NUL this never leaves the block.
const std::uint8_t* TextLineEnd(const std::uint8_t* text);

// The nearest '&' or '$' before `at` in its line: where the line's text
// shifts into Latin or back into Greek. Answers null
// when the line's start (an ID byte) or the block's start comes first.
// Reads no byte before `block`.
const std::uint8_t* LastScriptShift(const std::uint8_t* block, const std::uint8_t* at);
