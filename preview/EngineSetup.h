#pragma once

#include <sys/types.h>

class QWebEngineSettings;

// What the browser engine needs before its first object is made, and the
// settings its pages run with.
namespace EngineSetup {

// The engine's sandbox refuses to run as root (as CI does), so only for root
// is it turned off; every other user keeps it.
void applySandboxRule(uid_t effectiveUser);

// Once per process: the sandbox rule for this process's user and the
// preview's URL scheme.
void prepare();

// A page shown in the preview is untrusted, like one from the web: it may
// not reach file: addresses, open windows or take the focus by itself, nor
// read or write the clipboard.
void restrict(QWebEngineSettings *settings);

} // namespace EngineSetup
