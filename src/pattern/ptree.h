// PTREE: pattern expressions.
//
// What the user types into the pattern entry is an expression: patterns
// joined by & (and), % (or) and ~ (not), with braces for grouping. Parse
// turns it into a tree whose leaves are the patterns in their normal form
// (MassageWord). Operators have no precedence: each takes the one element
// before it and the whole expression after it, so they group to the right
// (X & Y % Z is X & {Y % Z}).
//
// The tree and the pattern texts belong to this module and stay valid until
// the next Parse.
#pragma once

#include <cstddef>

// The pattern table's entries and the token buffer hold this many
// characters with their terminator.
inline constexpr std::size_t kTokenSize = 50;
// At most this many patterns in one expression.
inline constexpr std::size_t kMaxPatterns = 5;

// Node types.
inline constexpr unsigned char kWordPattern = 0;    // matches whole words only
inline constexpr unsigned char kStringPattern = 1;  // written <...>: matches anywhere
inline constexpr unsigned char kOperatorNode = 2;

struct TREENODE {
  unsigned char type;  // kWordPattern, kStringPattern or kOperatorNode
  union {
    char* word;  // patterns: the normal form, in the module's pattern table
    char oper;   // operators: '&', '%' or '~'
  } elem;
  TREENODE* left;   // operators: the operand before the operator, or null
  TREENODE* right;  // operators: the operand after it, or null
};

// Frees the current tree and parses in_expression into the new current
// tree. Answers the number of patterns read, or 0 when the text is not a
// valid expression (the current tree is then null and matches nothing).
// Refused besides: a sixth pattern, a token of more than kTokenSize - 1
// characters, an empty pattern (<>), and text after a complete operand
// that is not an operator (AB CD, also on the right of an operator).
unsigned int Parse(const char* in_expression);
// The root of the current tree; null before the first parse and after a
// failed one.
TREENODE* ParseTree();
// The number of patterns read by the last parse.
int PTreePatternCount();
// Frees a tree: for an operator the right subtree, then the left, then the
// node. Pattern texts stay in the pattern table. Null is ignored.
void FreeParseTree(TREENODE* ptree);
