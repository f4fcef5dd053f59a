// The machine profile: facts about the simulated PC that the programs ask
// the platform for (the drive map, printer ports, the installer's survey).
//
// It is read once, lazily, from the file named by PELMAR_MACHINE. Format:
// one "key = value" a line, '#' starts a comment, blank lines are ignored.
// Keys in use:
//   drive X = HOST_DIR      drive letter X maps to HOST_DIR (relative to the
//                           profile's own directory)
//   current_drive = X       the current drive (default C)
//   printer N = HOST_FILE   the bytes sent to printer port N go to HOST_FILE
//   printer N = pdf:FILE    ... are printed into a PDF (platform/pageport.h)
//   printer N = png:DIR     ... are printed as PNG pages in DIR
// Keys compare ignoring case and the blanks between their words. Drive C
// maps to the host's current directory unless the profile maps it. A
// profile that cannot be read counts as empty (with a note on stderr).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace plat::machine {

// The value of a key, or nothing.
std::optional<std::string> get(std::string_view key);
// The host directory of drive letter `drive` ('A' to 'Z', either case).
std::optional<std::string> driveDirectory(char drive);
char currentDrive();

// Replaces the profile with the given text (for tests), as if read from a
// file in directory `base_dir`.
void loadFromText(std::string_view text, std::string_view base_dir);
// Forgets the profile; the next query reads PELMAR_MACHINE again.
void reset();

}  // namespace plat::machine
