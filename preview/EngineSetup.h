#pragma once

#include <sys/types.h>

// What the browser engine needs before its first object is made.
namespace EngineSetup {

// The engine's sandbox refuses to run as root (as CI does), so only for root
// is it turned off; every other user keeps it.
void applySandboxRule(uid_t effectiveUser);

// Once per process: the sandbox rule for this process's user and the
// preview's URL scheme.
void prepare();

} // namespace EngineSetup
