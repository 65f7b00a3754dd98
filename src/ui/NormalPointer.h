#pragma once
// The normal pointer for the whole application while an object of this class
// lives, when a busy pointer is up (a window opened while a run yields to the
// event loop); the pointers below it come back in turn when it ends. Without a
// busy pointer it changes nothing, so every control keeps its own pointer.

namespace quelt {

class NormalPointer {
public:
    NormalPointer();
    ~NormalPointer();

    NormalPointer(const NormalPointer&) = delete;
    NormalPointer& operator=(const NormalPointer&) = delete;

private:
    bool overBusy_ = false;
};

} // namespace quelt
