#pragma once

namespace plat::detail {

// Makes the headless backend current and loads the key script named by
// PELMAR_KEYS; a script that cannot be read or understood ends the process
// with a message and exit code 125.
void startHeadless();

}  // namespace plat::detail
