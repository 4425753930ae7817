#pragma once

namespace Ondrel::Testing {

/// Counts the heap allocations made through operator new while it lives. Link
/// support/allocation_counter.cpp into the test, which replaces the global operator new.
class AllocationCounter {
public:
  AllocationCounter();
  ~AllocationCounter();
  AllocationCounter(const AllocationCounter&) = delete;
  AllocationCounter& operator=(const AllocationCounter&) = delete;

  int count() const;
};

}  // namespace Ondrel::Testing
