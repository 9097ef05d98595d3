#include "host/input/Register.h"

namespace Vintrel::Host {

void RegisterInputComponents(ComponentRegistry& /*registry*/) {}

}  // namespace Vintrel::Host
