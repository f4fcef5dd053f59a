// pelmar-web: the workstation's questions answered over HTTP on the local
// machine, for the page of src/web/page.
//
// The API (GET, answers in JSON; Greek as Unicode NFC and as Beta Code):
//   /api/words?pattern=P[&diacritics=1][&whole_list=1]
//   /api/works?pattern=P[&diacritics=1][&context=N]
//   /api/authors[?prefix=NAME]       (without: the whole author table)
//   /api/titles?author=N             (404 for an author without works too)
//   /api/matches?pattern=P[&author=N[&work=N]][&context=N][&diacritics=1]
//       [&all_text=1]
//       (context: the Context entry, 1 to 10, 1 without; each match comes
//       with that many lines before and after it; all_text: All Matches in
//       All Text, every work searched in its text instead of F2's works)
//       the first page of the walk at once, with its id ("walk"), the count
//       so far and whether it is done, and once done "fell_short" (null, or
//       {"reached", "counted", "message"} when the walk reached fewer
//       matches than the word counts give); then
//   /api/matches/more?walk=ID&from=K  the rows from K on, as they come;
//   POST /api/matches/stop?walk=ID    ends the walk where it is.
//   /api/goto?author=N&work=N[&citation=C]  (without: the work's first line)
//   /api/text?author=N&work=N&citation=C[&offset=N][&lines=N]
//   /api/canon?author=N[&work=N]
//   /api/greek?beta=B
// Errors: {"message", "status"}: 400 for bad input, 403 for a wrong Host,
// 404 for nothing of that author, work or citation, 500 for a corpus fault.
//
// Every engine question runs on one engine thread, in the order asked; the
// page's files are read once at start from the folder beside the program
// and served from memory, so that no request names a file.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace web {

inline constexpr int kDefaultPort = 8019;

struct ServerOptions {
  std::optional<std::string> corpus;
  int port = kDefaultPort;  // 0: any free port
  std::string bind = "127.0.0.1";
  bool help = false;
};

struct ParsedOptions {
  ServerOptions options;
  std::string error;  // empty when the command line is right
};
ParsedOptions ParseServerArguments(const std::vector<std::string>& args);

// The program; answers its exit status.
int WebMain(int argc, char** argv);

}  // namespace web
