// WCNTS: the word counts (TLGWCNTS.INX).
//
// For each word-list block the counts file holds one entry per word of the
// block, in the block's word order. An entry: one unused byte, the data
// length (one byte 0..127, or with bit 7 set a 15-bit number over two
// bytes), then one item per work in which the word occurs. An item is a
// serial-number step (5 bits in one byte, or 13 bits over two bytes when
// bit 7 of the first is set) and a small count in bits 1..0 of its first
// byte; a small count of 0 means the count follows in its own field (one
// byte 1..127, two bytes with bit 7 set, or a zero and two bytes). The
// serial number starts at 0 in every entry and grows by each item's step.
#pragma once

#include <cstddef>
#include <cstdint>

#include "corpus/wlist.h"
#include "platform/dosfile.h"

// The number of author/work entries of the corpus: counters of a
// serial-number list, serial numbers 1 to kSerialCount.
inline constexpr std::size_t kSerialCount = 4778;

// Byte offset in TLGWCNTS.INX where the counts of word-list block
// BlockNumber begin (CINXbuf[BlockNumber]); 0 for a block past the index.
std::uint32_t WordCountOffset(std::uint16_t BlockNumber);

// The counts entry of the word at WordLoc, read from fptr, in a heap block
// of exactly the entry's size; the caller frees it. The counts of a block
// are read whole, whatever their size; fewer bytes than the index promises
// end the program (a short read). Without a counts file (fptr null) every
// word comes back as an entry of no items. An entry the block does not hold
// whole (a word number past the block's entries or 0, empty counts, an
// entry cut off by the block's end) is fatal error 241: the word list lists
// the word, and its counts must say where.
std::uint8_t* GetWCEntry(WORDLOC WordLoc, plat::dos::File* fptr);

// Adds the counts of words[cnt - 1] down to words[0] into slist (TLGwcnts).
// Items whose serial number falls outside 1 to kSerialCount, and an item
// cut off by the end of its entry's data, are passed over.
void DecodeWCEntry(WORD** words, std::uint16_t* slist, int cnt);

// The size in bytes of the entry at `entry` as its length field gives it
// (length + 2 or length + 3).
std::size_t WCEntrySize(const std::uint8_t* entry);
