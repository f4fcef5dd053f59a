// MAKELIST: the name lists of authors and works.
#include "commands/makelist.h"

#include "shell/tlgmem.h"

void freeNameList(std::span<char*> List) {
  for (char* name : List) {
    if (name == nullptr) return;
    TLGfree(name);
  }
}
