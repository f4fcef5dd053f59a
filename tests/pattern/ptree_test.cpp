// Pattern expressions: the parser's trees, its refusals and its limits.
#include "pattern/ptree.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// The tree in a fully bracketed form: {L op R} for operators, - for a
// missing operand, <...> for string patterns.
std::string Show(const TREENODE* node) {
  if (node == nullptr) {
    return "-";
  }
  switch (node->type) {
    case kWordPattern:
      return node->elem.word;
    case kStringPattern:
      return "<" + std::string(node->elem.word) + ">";
    default:
      return "{" + Show(node->left) + " " + node->elem.oper + " " + Show(node->right) + "}";
  }
}

struct ParseCase {
  const char* text;
  unsigned int count;  // what Parse answers
  const char* tree;    // the tree, or "" when there is none
};

void PrintTo(const ParseCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class ParseTable : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseTable, BuildsTheTree) {
  const ParseCase& c = GetParam();
  EXPECT_EQ(Parse(c.text), c.count);
  EXPECT_EQ(PTreePatternCount(), static_cast<int>(c.count));
  if (c.tree[0] == '\0') {
    EXPECT_EQ(ParseTree(), nullptr);
  } else {
    EXPECT_EQ(Show(ParseTree()), c.tree);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Expressions, ParseTable,
    ::testing::Values(
        ParseCase{"AB & CD", 2, "{AB & CD}"},
        // Operators group to the right; braces group explicitly.
        ParseCase{"AB & CD % EF", 3, "{AB & {CD % EF}}"},
        ParseCase{"{AB & CD} % EF", 3, "{{AB & CD} % EF}"},
        ParseCase{"AB ~ {CD % EF} & GH", 4, "{AB ~ {{CD % EF} & GH}}"},
        ParseCase{"AB&CD~EF", 3, "{AB & {CD ~ EF}}"}, ParseCase{"\t AB %\r\n  CD ", 2, "{AB % CD}"},
        ParseCase{"<KAI TOU>", 1, "<KAI TOU>"},
        ParseCase{"<KAI & TOU", 1, "<KAI & TOU>"},  // unclosed: to the end
        ParseCase{"#AB & .OGOS & 'A", 3, "{#AB & {.OGOS & 'A}}"},
        // A missing operand is null; the operator node is still built.
        ParseCase{"& AB", 1, "{- & AB}"}, ParseCase{"AB ~", 1, "{AB ~ -}"},
        ParseCase{"{AB", 1, "AB"}, ParseCase{"AB} & CD", 1, "AB"}, ParseCase{"{{AB}}", 1, "AB"},
        // Refused.
        ParseCase{"AB CD", 0, ""},
        ParseCase{"AB & CD EF", 0, ""},  // also on the right of an operator
        ParseCase{"{AB CD} & EF", 0, ""}, ParseCase{"*AB", 0, ""}, ParseCase{"AB & *CD", 0, ""},
        ParseCase{"3AB", 0, ""}, ParseCase{")AB", 0, ""}, ParseCase{"", 0, ""},
        ParseCase{"   \t ", 0, ""}, ParseCase{"&", 0, ""},  // a tree without patterns
        ParseCase{"{}", 0, ""}, ParseCase{"<>", 0, ""},     // an empty pattern
        ParseCase{"AB & <>", 0, ""}));

TEST(Parse, MassagesEachPattern) {
  ASSERT_EQ(Parse("lo/gos % <kai\\ tou>"), 2u);
  const TREENODE* root = ParseTree();
  ASSERT_NE(root, nullptr);
  EXPECT_STREQ(root->left->elem.word, "LO/GOS");
  EXPECT_STREQ(root->right->elem.word, "KAI/ TOU");
  EXPECT_EQ(root->right->type, kStringPattern);
}

TEST(Parse, FivePatternsFitASixthIsRefused) {
  EXPECT_EQ(Parse("A & B % C ~ D & E"), 5u);
  EXPECT_EQ(Show(ParseTree()), "{A & {B % {C ~ {D & E}}}}");
  EXPECT_EQ(Parse("A & B % C ~ D & E % F"), 0u);
  EXPECT_EQ(ParseTree(), nullptr);
  EXPECT_EQ(PTreePatternCount(), 0);
  // The table is reused from its first entry by the next parse.
  EXPECT_EQ(Parse("G"), 1u);
  EXPECT_STREQ(ParseTree()->elem.word, "G");
}

TEST(Parse, TokensOfAtMost49Characters) {
  const std::string w49(49, 'A');
  const std::string w50(50, 'A');
  ASSERT_EQ(Parse(w49.c_str()), 1u);
  EXPECT_EQ(Show(ParseTree()), w49);
  EXPECT_EQ(Parse(w50.c_str()), 0u);
  EXPECT_EQ(Parse(("<" + w49 + ">").c_str()), 1u);
  EXPECT_EQ(Parse(("<" + w50 + ">").c_str()), 0u);
  EXPECT_EQ(Parse(("AB & " + w50).c_str()), 0u);
}

TEST(Parse, DeepNestingIsBounded) {
  const std::string nested = std::string(20, '{') + "AB" + std::string(20, '}');
  EXPECT_EQ(Parse(nested.c_str()), 1u);
  EXPECT_EQ(Parse((std::string(10000, '{') + "AB").c_str()), 0u);
  std::string chain;
  for (int i = 0; i < 10000; ++i) {
    chain += "& ";
  }
  EXPECT_EQ(Parse((chain + "AB").c_str()), 0u);
}

TEST(Parse, ReplacesTheCurrentTreeEvenWhenTheNewTextFails) {
  ASSERT_EQ(Parse("AB & CD"), 2u);
  EXPECT_EQ(Parse("AB CD"), 0u);
  EXPECT_EQ(ParseTree(), nullptr);
  FreeParseTree(nullptr);  // ignored
}

}  // namespace
