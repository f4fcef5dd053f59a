// tlgimport cts|tess DIR OUT: imports open Greek texts into a corpus in the TLG CD-ROM format.
#include <iostream>

#include "tlgimport/import.h"

int main(int argc, char** argv) { return tlgimport::TlgimportMain(argc, argv, std::cout, std::cerr); }
