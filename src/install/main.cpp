// install: copies pelmar to a hard disk and writes its configuration.
#include "install/install.h"

int main(int argc, char** argv) { InstallMain(argc, argv); }
