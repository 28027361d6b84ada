#pragma once
// A broken promise aborts with its description; libFuzzer then keeps the
// input that broke it.

#include <cstdio>
#include <cstdlib>

inline void FuzzCheck(bool AOk, const char* AWhat) {
  if (AOk) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", AWhat);
  std::abort();
}
