// ATAB: the author table (AUTHTAB.DIR) and the author directory.
//
// The first kAtabBytes bytes of AUTHTAB.DIR hold entries: an 8-byte file
// name field (the name ends at a blank or a zero byte), the author's name
// in Beta Code up to the first byte with bit 7 set, further bytes up to a
// 0xFF, and one or more bytes 0xFF. The entry named *END ends the table.
// Author files are named TLG and the author's number (TLG0012); entries
// named DOCCAN... or *... are listed but have no author number.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr std::size_t kAtabBytes = 26624;
inline constexpr std::size_t kMaxAtabEntries = 850;
// Author numbers the map can hold: 1 to kAuthNumCount - 1.
inline constexpr int kAuthNumCount = 9216;
inline constexpr std::size_t kAuthNameMax = 100;  // characters of a stored name
inline constexpr std::size_t kFileNameMax = 8;    // characters of a file name
inline constexpr std::size_t kAtabNameCopy = 80;  // characters ATABNumbertoName copies

struct ATABDIR {
  char* author_name;  // format codes dropped; heap, exact length
  char* file_name;    // heap, kFileNameMax + 1 bytes
};

// The index of the last entry stored (the number of entries less one).
extern int ATAB_AUTH_COUNT;

// Reads AUTHTAB.DIR into the author directory and the author-number map;
// answers ATAB_AUTH_COUNT. Fatal: the file cannot be opened (2) or is
// shorter than kAtabBytes (short read), an author name longer than
// kAuthNameMax (221), more than kMaxAtabEntries entries (222), an author
// file whose number is not 1 to kAuthNumCount - 1 (220). A table that ends
// without *END ends with the bytes read.
int MakeAtabIndex();

// Copies the file name of the entry at buf_index (at most kFileNameMax
// characters, none past ATABbuf's kAtabBytes) into filename, which holds
// kFileNameMax + 1; answers buf_index + 8, where the author name begins.
int GetFileName(char* filename, int buf_index, const std::uint8_t* ATABbuf);
// Copies the author name at buf_index into auth_name (kAuthNameMax + 1
// bytes), dropping each format code ($ & % " @ [ ] < > { # ^ }) with the
// digits after it; answers the index of the byte with bit 7 set that ends
// it (kAtabBytes when the bytes end first). Fatal 221 for a name too long.
int GetAuthName(int buf_index, char* auth_name, const std::uint8_t* ATABbuf);
// The decimal number written from the name's first digit on; 0 if it has
// no digit.
int FileNametoNumber(const char* filename);

// The author-name search: every entry whose name begins with authname
// (leading blanks skipped, case ignored), in table order, at most
// max_count. Puts a new copy of each name into names (the caller frees
// them with TLGfree) and its file's number into anums, then a null pointer
// after the last name: names holds max_count + 1 places. Answers the
// number found; 0 for a blank authname.
int GetAuths(const char* authname, char** names, int* anums, int max_count);
// The entries of the author table in table order, for a list of every
// author: the author number of entry `index` (0 to ATAB_AUTH_COUNT), 0 for
// an entry without one (DOCCAN..., *...) and for an index outside the
// table; and the entry's name, null outside the table.
int ATABEntryNumber(int index);
const char* ATABEntryName(int index);
// Copies at most kAtabNameCopy characters of the name of author auth_num
// into auth_name (zero-filled, kAtabNameCopy + 1 bytes). A number without
// an entry, or one outside the map, gives the name of entry 0. Answers 1.
std::uint16_t ATABNumbertoName(int auth_num, char* auth_name);
