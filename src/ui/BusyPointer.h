#pragma once
// The busy pointer for the whole application while an object of this class
// lives; pointers of nested owners stack and are taken back in turn.

namespace quelt {

class BusyPointer {
public:
    BusyPointer();
    ~BusyPointer();

    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

} // namespace quelt
