// The expression parser.
//
// Input: the text typed into the Pattern entry.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_common.h"
#include "pattern/ptree.h"

namespace {

// Counts the patterns of a tree and checks its nodes.
int Leaves(const TREENODE* node, int depth) {
  if (node == nullptr) return 0;
  if (depth > 1000) std::abort();
  if (node->type == kOperatorNode) {
    if (std::strchr("&%~", node->elem.oper) == nullptr || node->elem.oper == '\0') std::abort();
    return Leaves(node->left, depth + 1) + Leaves(node->right, depth + 1);
  }
  if (node->type != kWordPattern && node->type != kStringPattern) std::abort();
  if (node->left != nullptr || node->right != nullptr) std::abort();
  if (std::memchr(node->elem.word, 0, kTokenSize) == nullptr) std::abort();
  return 1;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Setup();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const int code = fuzz::Guarded([&] {
    const unsigned count = Parse(text.c_str());
    if (count > kMaxPatterns) std::abort();
    const TREENODE* tree = ParseTree();
    if (count > 0 && tree == nullptr) std::abort();
    if (tree != nullptr && Leaves(tree, 0) != PTreePatternCount()) std::abort();
  });
  if (code != -1) std::abort();
  return 0;
}
