#pragma once
// Marks the object a score tower's floors were laid out under; it has no fields or
// behaviour of its own.

#include "host/Component.h"

class ScoreTowerGenerator : public Vintrel::Host::ComponentOf<ScoreTowerGenerator> {};
