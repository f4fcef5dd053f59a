// cfgview: lists the fields of pelmar.cfg in the current directory.
#include "cfgview/cfgview.h"

int main() { return CfgViewMain(); }
