// AUTHOR: the current author's open files, TLGnnnn.IDT (the ID table) and
// TLGnnnn.TXT (the text).
#pragma once

#include <memory>

#include "platform/dosfile.h"

struct Author {
  int number;
  std::unique_ptr<plat::dos::File> idtfile;
  std::unique_ptr<plat::dos::File> txtfile;
  // The text file's bytes, mapped when it is opened, so that every block a
  // walk reads of the author (the blocks two works share among them) comes
  // out of one view instead of a seek and a read each; null when the file
  // could not be mapped or views are turned off.
  std::unique_ptr<plat::dos::FileView> txtview;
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
// The current author's text file as a view, or null: the work's window
// reads its blocks from it when it is there.
const plat::dos::FileView* TextView();
// Whether authors opened from now on get a view of their text file (on at
// start); off, every block is read from the file, as the comparison tests
// of the view do.
void SetAuthorTextViews(bool on);
