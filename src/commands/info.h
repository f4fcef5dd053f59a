// INFO: the Info menu, which shows the canon bibliography of the open work
// and the citation of its current line level by level, each in a notice
// that waits for a key; and the Help menu, which shows the help screens.
//
// Both Info items describe the work opened last, which stays open while
// another work is chosen: they are refused only before any work was opened.
#pragma once

#include <cstdint>

// Item 0 CanonInfo, item 1 CitationInfo, any other nothing. Answers 1.
int Information(std::int16_t info_type, const char* info_string);
// The first lines of the open work's canon entry (at most kCanonInfoLines),
// under a title, each cut to the box's width.
void CanonInfo();
// The eight citation levels a, b, c, v, w, x, y, z of the open work's
// current line, with their descriptions and values.
void CitationInfo();
// Shows help screen help_type (0 keyboard, 1 patterns, 2 commands).
void HelpCallback(std::int16_t help_type, const char* help_selection);

// The canon lines Canon Info shows at most, and the citation lines of
// Citation Info at most (longer ones are cut).
inline constexpr int kCanonInfoLines = 10;
inline constexpr int kCitationInfoChars = 69;
