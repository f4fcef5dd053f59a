// SNLIST: serial-number lists.
//
// A serial-number list is one heap block of kSerialCount unsigned 16-bit
// counters; element s - 1 counts the occurrences found in the work of
// serial number s (entry s - 1 of the author/work index), 0 meaning none.
// Counters add modulo 65536. Whoever holds the pointer owns the list: the
// combining operations free their second operand, and CreateAWList frees
// the list it is given.
#pragma once

#include <cstdint>

#include "corpus/wlist.h"
#include "pattern/ptree.h"

// A new zeroed list with the counts of word[0] to word[cnt - 1] added.
std::uint16_t* CreateSNList(WORD** word, int cnt);

// The list of a whole pattern expression. A pattern searches the word list
// and adds the counts of every word it matches; for an operator the right
// subtree is evaluated first, then the left. A pattern that matches no word
// (or whose search was stopped with Escape) gives no list; an operator with
// one side missing counts that side as all zeros, and an operator with both
// sides missing gives no list. Null for no list.
std::uint16_t* SNListFromPTree(TREENODE* ptree);

// Element by element into list1, freeing list2; each returns list1.
// or: list1 + list2; and: list1 + list2 where both are nonzero, else 0;
// not: list1 where list2 is 0, else 0.
std::uint16_t* ORList(std::uint16_t* list1, std::uint16_t* list2);
std::uint16_t* ANDList(std::uint16_t* list1, std::uint16_t* list2);
std::uint16_t* NOTList(std::uint16_t* list1, std::uint16_t* list2);
