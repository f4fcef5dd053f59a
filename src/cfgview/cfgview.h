// CFGVIEW: the listing of the configuration record's fields.
#pragma once

#include <string>

#include "base/config.h"

// The listing as cfgview prints it: the result of the read, then one line
// a field. A drive number outside 0..25 shows '?' as its letter; a driver
// number outside 0..10 shows the number in place of the name. Strings show
// at most their field's size.
std::string CfgViewListing(int result, const CFG& config);
// Reads pelmar.cfg from the current directory and prints the listing on the
// standard output. Exit status 0 when the file was read whole, 1 otherwise.
int CfgViewMain();
