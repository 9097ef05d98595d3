#pragma once
// Something an animation can fade: a label or a graphic with a colour's alpha.

namespace Vintrel::Host {

class Fadeable {
public:
    virtual ~Fadeable() = default;
    virtual float alpha() const = 0;
    virtual void SetAlpha(float alpha) = 0;
};

}  // namespace Vintrel::Host
