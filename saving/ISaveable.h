#pragma once
// A component whose state outlives the app: it hands out a snapshot that the save file can
// hold and takes one back.

#include "host/nrbf/Value.h"

namespace Vintrel::Gameplay::Saving {

class ISaveable {
public:
    virtual ~ISaveable() = default;
    virtual Host::Nrbf::Value CaptureState() = 0;
    // Takes back a snapshot exactly as it was captured and read again.
    virtual void RestoreState(const Host::Nrbf::Value& state) = 0;
};

}  // namespace Vintrel::Gameplay::Saving
