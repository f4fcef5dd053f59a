#include "platform/fxprint/fxprint.h"
#include "platform/host.h"
#include "shell/pelmar.h"

int main(int argc, char** argv) {
  // The printer ports "pdf:" and "png:" print on the virtual printer's pages.
  plat::fxprint::installPorts();
  plat::run(argc, argv, PelmarMain);
}
