#pragma once

#include <QString>

#include <functional>

// The message of the Failure an action raises; empty when it raises none.
QString failureMessage(const std::function<void()> &action);
