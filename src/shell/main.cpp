#include "platform/host.h"
#include "shell/pelmar.h"

int main(int argc, char** argv) { plat::run(argc, argv, PelmarMain); }
