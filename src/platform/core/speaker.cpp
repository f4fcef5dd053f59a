#include "platform/speaker.h"

#include "platform/core/backend.h"

namespace plat::speaker {

void beep(int frequency_hz, int duration_ms) { detail::backend().beep(frequency_hz, duration_ms); }

}  // namespace plat::speaker
