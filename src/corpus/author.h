// AUTHOR: the current author's open files, TLGnnnn.IDT (the ID table) and
// TLGnnnn.TXT (the text).
#pragma once

#include <memory>

#include "platform/dosfile.h"

struct Author {
  int number;
  std::unique_ptr<plat::dos::File> idtfile;
  std::unique_ptr<plat::dos::File> txtfile;
};

// Closes the previous author's files, makes num the current author and
// opens its two files. A file that cannot be opened is reported on the
// standard error stream ("Can't open idt file %s", "Can't open text file
// %s") and stays null.
void NewAuthor(int num);
// Closes the current author's files.
void CloseAuthor();
// The current author's open files, or null.
plat::dos::File* IdtFile();
plat::dos::File* TextFile();
