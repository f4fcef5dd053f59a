// The exit hook of a program that must outlive a corpus fault.
//
// The fatal-error convention ends the process; a server answering many
// questions over one corpus cannot end with one bad answer. Such a program
// installs a hook that FatalError, ReadError and ExitProgram call first,
// with the exit code and the line they would write ("Fatal error number 2
// in init at line 139"; empty for ExitProgram). A hook that throws unwinds
// out of the engine to the program, which must then bring the engine up
// anew: the operation was cut short and the modules' state is not to be
// trusted. A hook that returns lets the process end as usual.
//
// Without a hook (every other program) nothing changes.
#pragma once

#include <string>

namespace exithook {

using Hook = void (*)(int code, const std::string& line);
void SetHook(Hook hook);

}  // namespace exithook
