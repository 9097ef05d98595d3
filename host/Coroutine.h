#pragma once
// The one place that includes <coroutine>: the browser toolchain needs a shim here.

#include <coroutine>  // IWYU pragma: export
