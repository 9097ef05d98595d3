#pragma once
// Checked references between objects and components.
//
// Every GameObject and Component owns a small life block that outlives it while references to
// it exist. A Ref reads as empty once its target has been destroyed ("it no longer exists"),
// and dereferencing an empty Ref throws MissingReferenceError instead of touching freed memory.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <unordered_map>

#include "host/BlockPool.h"

namespace Vintrel::Host {

// Thrown when code uses a reference whose target no longer exists (or was never set).
class MissingReferenceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Non-atomic: everything runs on the main thread.
// Life blocks of a kind come from their own pool: a frame checks many references, and the
// blocks of objects made together share cache lines.
struct LifeBlock {
    std::uint32_t refs = 1;  // one for the object itself
    bool alive = true;

    static void* operator new(std::size_t n) { return PooledAllocation<LifeBlock>::New(n); }
    static void operator delete(void* p, std::size_t n) noexcept {
        PooledAllocation<LifeBlock>::Delete(p, n);
    }
};

// Base of everything a Ref can point at.
class Object {
public:
    Object() : life_(new LifeBlock{}) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() {
        life_->alive = false;
        if (--life_->refs == 0)
            delete life_;
    }
    LifeBlock* lifeBlock() const { return life_; }

private:
    LifeBlock* life_;
};

// Map from an original object (object or component) to its copy, for reference remapping.
using CloneMap = std::unordered_map<const Object*, Object*>;

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }
    Ref(T& target) { Reset(&target); }
    Ref(const Ref& o) : ptr_(o.ptr_), life_(o.life_) { Retain(); }
    Ref(Ref&& o) noexcept : ptr_(o.ptr_), life_(o.life_) {
        o.ptr_ = nullptr;
        o.life_ = nullptr;
    }
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& o)
        : ptr_(o.RawPointer()), life_(o.RawLife()) {
        Retain();
    }
    Ref& operator=(const Ref& o) {
        if (this != &o) {
            Release();
            ptr_ = o.ptr_;
            life_ = o.life_;
            Retain();
        }
        return *this;
    }
    Ref& operator=(Ref&& o) noexcept {
        if (this != &o) {
            Release();
            ptr_ = o.ptr_;
            life_ = o.life_;
            o.ptr_ = nullptr;
            o.life_ = nullptr;
        }
        return *this;
    }
    ~Ref() { Release(); }

    void Reset(T* target = nullptr) {
        Release();
        ptr_ = target;
        life_ = nullptr;
        if (target) {
            life_ = static_cast<const Object*>(target)->lifeBlock();
            Retain();
        }
    }

    // True while the target exists.
    explicit operator bool() const { return life_ && life_->alive; }
    // The target, or nullptr once it no longer exists.
    T* get() const { return *this ? ptr_ : nullptr; }
    T& operator*() const { return *Checked(); }
    T* operator->() const { return Checked(); }

    // Identity comparison; two empty refs are equal, a ref to a destroyed target equals none.
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

    // For conversions between Ref types only.
    T* RawPointer() const { return ptr_; }
    LifeBlock* RawLife() const { return life_; }

private:
    T* Checked() const {
        if (!*this) {
            throw MissingReferenceError(ptr_ ? "the referenced object no longer exists"
                                             : "the reference is not set");
        }
        return ptr_;
    }
    void Retain() {
        if (life_)
            ++life_->refs;
    }
    void Release() {
        if (life_ && --life_->refs == 0)
            delete life_;
        life_ = nullptr;
    }

    T* ptr_ = nullptr;
    LifeBlock* life_ = nullptr;
};

}  // namespace Vintrel::Host
