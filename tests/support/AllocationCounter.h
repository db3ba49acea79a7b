#pragma once

// Counts heap allocations made by the calling thread, so a test can prove that a
// real-time path allocates nothing. Both operator new and malloc are counted.
// Sanitizer builds own the allocator; there `available()` is false and tests skip.
namespace testing_support
{
class AllocationCounter
{
public:
    AllocationCounter();
    ~AllocationCounter();

    AllocationCounter (const AllocationCounter&) = delete;
    AllocationCounter& operator= (const AllocationCounter&) = delete;

    long count() const;

    static bool available();
};
}
