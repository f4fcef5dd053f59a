// RE_FAIL: the executor's stop on a corrupt compiled program.
#include <cstdio>

#include "base/services.h"
#include "pattern/regex.h"
#include "platform/host.h"

void re_fail(const char* s, int c) {
  if (FaultsUnwind()) throw ThreadFault{};
  std::FILE* err = plat::standardError();
  std::fprintf(err, "%s [opcode %o]\n", s, static_cast<unsigned>(c));
  std::fflush(err);
  ExitProgram(1);
}

thread_local constinit bool re_work_exceeded = false;

void re_too_costly(int c) {
  re_work_exceeded = true;
  re_fail("re_exec: pattern too costly for this text", c);
}
