// PTREE: pattern expressions.
#include "pattern/ptree.h"

#include <array>
#include <cstring>

#include "base/tlgmem.h"
#include "pattern/letters.h"

namespace {

// Token types.
constexpr int kWordToken = 0;
constexpr int kStringToken = 1;
constexpr int kOperatorToken = 2;

const char* input = nullptr;  // the parse position
std::array<char, kTokenSize> token{};
int token_type = kOperatorToken;
std::array<std::array<char, kTokenSize>, kMaxPatterns> tpatterns{};
int word_cnt = 0;
TREENODE* treenode = nullptr;
// Set when the text breaks a limit or the grammar; the parse then unwinds
// and fails as a whole.
bool parse_failed = false;
// Nesting of braces and operators. The pattern entry cannot hold an
// expression nested this deep; longer texts are refused before they could
// exhaust the stack.
constexpr int kMaxDepth = 128;
int depth = 0;

bool IsWhite(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsOperatorChar(char c) { return c != '\0' && std::strchr("{}&%~", c) != nullptr; }

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

void SkipWhite() {
  while (IsWhite(*input)) {
    ++input;
  }
}

// Appends c to the token; a token that would grow past its buffer fails
// the parse.
void TokenAppend(std::size_t& len, char c) {
  if (len + 1 >= token.size()) {
    parse_failed = true;
    return;
  }
  token[len++] = c;
}

void GetToken() {
  std::size_t len = 0;
  SkipWhite();
  if (*input == '<') {
    token_type = kStringToken;
    ++input;
    while (*input != '\0' && *input != '>') {
      TokenAppend(len, *input++);
    }
    if (*input == '>') {
      ++input;
    }
  } else if (*input == '\0' || IsOperatorChar(*input)) {
    token_type = kOperatorToken;
    if (*input != '\0') {
      TokenAppend(len, *input++);
    }
  } else {
    token_type = kWordToken;
    while (*input != '\0' && *input != ' ' && !IsOperatorChar(*input)) {
      TokenAppend(len, *input++);
    }
  }
  token[len] = '\0';
  SkipWhite();
}

TREENODE* NewNode() { return static_cast<TREENODE*>(TLGmalloc(sizeof(TREENODE))); }

TREENODE* Newop(TREENODE* left, TREENODE* right, char op) {
  TREENODE* node = NewNode();
  node->type = kOperatorNode;
  node->elem.oper = op;
  node->left = left;
  node->right = right;
  return node;
}

TREENODE* Expression();

TREENODE* Element() {
  SkipWhite();
  const char c = *input;
  if (IsLetter(c) || c == '#' || c == '.' || c == '<' || c == '\'') {
    GetToken();
    if (parse_failed) {
      return nullptr;
    }
    // A sixth pattern has no place in the table, and an empty one (<>)
    // would match everywhere.
    if (word_cnt >= static_cast<int>(kMaxPatterns) || token[0] == '\0') {
      parse_failed = true;
      return nullptr;
    }
    char* entry = tpatterns[static_cast<std::size_t>(word_cnt)].data();
    MassageWord(token.data(), entry);  // never longer than the token
    TREENODE* node = NewNode();
    node->type = static_cast<unsigned char>(token_type);
    node->elem.word = entry;
    ++word_cnt;
    return node;
  }
  if (c == '{') {
    ++input;
    return Expression();
  }
  return nullptr;
}

TREENODE* Expression() {
  if (++depth > kMaxDepth) {
    parse_failed = true;
  }
  TREENODE* left = parse_failed ? nullptr : Element();
  if (!parse_failed) {
    GetToken();
  }
  if (!parse_failed) {
    const char op = token[0];
    if (token_type == kOperatorToken && (op == '\0' || op == '}')) {
      --depth;
      return left;
    }
    if (token_type == kOperatorToken && (op == '&' || op == '%' || op == '~')) {
      TREENODE* right = Expression();
      if (!parse_failed) {
        --depth;
        return Newop(left, right, op);
      }
      FreeParseTree(right);
    } else {
      parse_failed = true;
    }
  }
  FreeParseTree(left);
  --depth;
  return nullptr;
}

}  // namespace

unsigned int Parse(const char* in_expression) {
  word_cnt = 0;
  parse_failed = false;
  depth = 0;
  input = in_expression != nullptr ? in_expression : "";
  FreeParseTree(treenode);
  treenode = Expression();
  if (parse_failed || treenode == nullptr || word_cnt == 0) {
    FreeParseTree(treenode);
    treenode = nullptr;
    word_cnt = 0;
    return 0;
  }
  return static_cast<unsigned int>(word_cnt);
}

TREENODE* ParseTree() { return treenode; }

int PTreePatternCount() { return word_cnt; }

void FreeParseTree(TREENODE* ptree) {
  if (ptree == nullptr) {
    return;
  }
  if (ptree->type == kOperatorNode) {
    FreeParseTree(ptree->right);
    FreeParseTree(ptree->left);
  }
  TLGfree(ptree);
}
