// Serial-number lists combined by and, or and not.
#include "corpus/snlist.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "base/tlgmem.h"
#include "corpus/wcnts.h"

namespace {

std::uint16_t* ListWith(std::size_t index, std::uint16_t value) {
  auto* list = static_cast<std::uint16_t*>(TLGmalloc(kSerialCount * sizeof(std::uint16_t)));
  list[index] = value;
  return list;
}

struct CombineCase {
  std::uint16_t* (*op)(std::uint16_t*, std::uint16_t*);
  const char* name;
  std::uint16_t a, b;  // occurrences of the two sides in one work
  std::uint16_t expected;
};

TEST(CombineLists, ElementByElement) {
  const CombineCase cases[] = {
      // A work with 5 occurrences of A and 2 of B.
      {ANDList, "A & B", 5, 2, 7},
      {ORList, "A % B", 5, 2, 7},
      {NOTList, "A ~ B", 5, 2, 0},
      {NOTList, "B ~ A", 2, 5, 0},
      // A work with no B.
      {ANDList, "A & B", 5, 0, 0},
      {ORList, "A % B", 5, 0, 5},
      {NOTList, "A ~ B", 5, 0, 5},
      {NOTList, "B ~ A", 0, 5, 0},
      {ORList, "modulo 65536", 65535, 2, 1},
  };
  for (const CombineCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (std::size_t index : {std::size_t{0}, kSerialCount - 1}) {
      std::uint16_t* list1 = ListWith(index, c.a);
      std::uint16_t* result = c.op(list1, ListWith(index, c.b));  // frees the second list
      EXPECT_EQ(result, list1);
      EXPECT_EQ(result[index], c.expected);
      TLGfree(result);
    }
  }
}

TEST(SNListFromPTree, NoTreeGivesNoList) { EXPECT_EQ(SNListFromPTree(nullptr), nullptr); }

}  // namespace
