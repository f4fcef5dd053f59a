// pelmar-query: the workstation's questions answered on a terminal.
//
// The tool brings the main screen up unseen on the headless backend, maps
// the corpus directory as the CD-ROM drive and loads the corpus index as
// start-up does (without a configuration file), then runs the command
// through the workstation's own commands and operations: the word-list
// search of F1, the works of F2, the authors of F3, the work lists of a
// chosen author, the walk of the next-match command from work to work,
// go-to-citation and the canon lookup. Notices that wait for a key go to
// the standard error stream, one line each, and are answered at once (a
// yes-or-no question by --whole-list).
#pragma once

namespace query {

// Exit statuses besides the engine's fatal-error codes.
inline constexpr int kFound = 0;
inline constexpr int kNothingFound = 1;
inline constexpr int kUsageError = 2;
// The engine read a key the tool had not given (a question it cannot answer).
inline constexpr int kUnexpectedKeyRead = 70;
// The walk of `matches` reached fewer matches than the word counts give for
// the works it went through: some were passed over.
inline constexpr int kWalkFellShort = 71;

// The program; answers its exit status. Fatal corpus faults end the
// process from inside the engine.
int QueryMain(int argc, char** argv);

}  // namespace query
