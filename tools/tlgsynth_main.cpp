// tlgsynth SEED OUT_DIR [options]: builds a synthetic corpus.
#include <iostream>

#include "tlgbuild/cli.h"

int main(int argc, char** argv) { return tlgbuild::TlgsynthMain(argc, argv, std::cout, std::cerr); }
