// SNLIST: serial-number lists.
#include "corpus/snlist.h"

#include "base/tlgmem.h"
#include "corpus/wcnts.h"

namespace {

std::uint16_t* NewSNList() {
  return static_cast<std::uint16_t*>(TLGmalloc(kSerialCount * sizeof(std::uint16_t)));
}

}  // namespace

std::uint16_t* CreateSNList(WORD** word, int cnt) {
  std::uint16_t* slist = NewSNList();
  DecodeWCEntry(word, slist, cnt);
  return slist;
}

std::uint16_t* SNListFromPTree(TREENODE* ptree) {
  if (ptree == nullptr) {
    return nullptr;
  }
  if (ptree->type == kWordPattern || ptree->type == kStringPattern) {
    const std::int32_t n = CreateWordList(ptree->elem.word, 0);
    if (n <= 0) {
      return nullptr;
    }
    std::uint16_t* slist = CreateSNList(match_words.data(), n);
    FreeWordList();
    return slist;
  }
  // The right-hand side first, so that its search (and its notices) come
  // first.
  std::uint16_t* right = SNListFromPTree(ptree->right);
  std::uint16_t* left = SNListFromPTree(ptree->left);
  if (left == nullptr && right == nullptr) {
    return nullptr;
  }
  // A side without a list counts as a list of zeros: the works it would
  // contribute are none, so & and ~ keep their meaning.
  if (left == nullptr) {
    left = NewSNList();
  }
  if (right == nullptr) {
    right = NewSNList();
  }
  switch (ptree->elem.oper) {
    case '&':
      return ANDList(left, right);
    case '%':
      return ORList(left, right);
    case '~':
      return NOTList(left, right);
    default:
      TLGfree(left);
      TLGfree(right);
      return nullptr;
  }
}

std::uint16_t* ORList(std::uint16_t* list1, std::uint16_t* list2) {
  for (std::size_t i = 0; i < kSerialCount; ++i) {
    list1[i] = static_cast<std::uint16_t>(list1[i] + list2[i]);
  }
  TLGfree(list2);
  return list1;
}

std::uint16_t* ANDList(std::uint16_t* list1, std::uint16_t* list2) {
  for (std::size_t i = 0; i < kSerialCount; ++i) {
    list1[i] =
        (list1[i] != 0 && list2[i] != 0) ? static_cast<std::uint16_t>(list1[i] + list2[i]) : 0;
  }
  TLGfree(list2);
  return list1;
}

std::uint16_t* NOTList(std::uint16_t* list1, std::uint16_t* list2) {
  for (std::size_t i = 0; i < kSerialCount; ++i) {
    if (list2[i] != 0) {
      list1[i] = 0;
    }
  }
  TLGfree(list2);
  return list1;
}
