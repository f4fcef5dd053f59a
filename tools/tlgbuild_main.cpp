// tlgbuild SOURCE_DIR OUT_DIR: builds a corpus in the TLG CD-ROM format.
#include <iostream>

#include "tlgbuild/cli.h"

int main(int argc, char** argv) { return tlgbuild::TlgbuildMain(argc, argv, std::cout, std::cerr); }
