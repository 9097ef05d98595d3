// The OpenGL driver is unloaded when the window system shuts down, taking with it the globals
// that still point at its caches; the leak checker would then report those caches as leaks of
// this program. Holding the driver's libraries open for the whole run keeps them reachable.

#include <dlfcn.h>

#include <initializer_list>

namespace {

[[maybe_unused]] const bool kDriverHeld = [] {
    for (const char* lib :
         {"libGLX_mesa.so.0", "libEGL_mesa.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"}) {
        dlopen(lib, RTLD_NOW | RTLD_NODELETE);
    }
    return true;
}();

}  // namespace
