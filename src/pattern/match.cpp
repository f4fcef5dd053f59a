// MATCH: what both matchers share: the results of the last match and the
// commonness of characters.
#include "pattern/match.h"

thread_local constinit const std::uint8_t* beg_of_patt = nullptr;
thread_local constinit const std::uint8_t* end_of_patt = nullptr;

// How common a character is in Greek Beta Code text, roughly its share in
// thousandths; letters of no count and other characters are taken as rare.
int CharCommonness(std::uint8_t c) {
  switch (c) {
    case 'A':
      return 110;
    case 'O':
      return 95;
    case 'E':
      return 85;
    case 'N':
      return 80;
    case 'I':
      return 75;
    case 'T':
      return 75;
    case 'S':
      return 70;
    case 'K':
      return 40;
    case 'H':
      return 40;
    case 'U':
      return 40;
    case 'R':
      return 40;
    case ' ':
      return 150;
    case 'P':
      return 30;
    case 'L':
      return 25;
    case 'M':
      return 25;
    case 'D':
      return 22;
    case 'W':
      return 20;
    case 'G':
      return 15;
    case 'Q':
      return 10;
    case 'F':
      return 8;
    case 'X':
      return 8;
    case 'C':
      return 5;
    case 'B':
      return 5;
    case 'Z':
      return 3;
    case 'Y':
      return 2;
    default:
      return 1;
  }
}
