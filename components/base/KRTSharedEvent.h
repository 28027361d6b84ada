#pragma once
// An event handler of a control that a diagram holds a million of. Every box
// of a diagram has the same handlers, so the controls share one copy of each:
// a pointer a control and event instead of a std::function's 32 bytes.
// Assigned like a std::function (a callable, another event, nullptr).

#include <atomic>
#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>

template <class TFunction>
class TKRTSharedEvent;

template <class R, class... Args>
class TKRTSharedEvent<std::function<R(Args...)>> {
 public:
  TKRTSharedEvent() = default;
  TKRTSharedEvent(std::nullptr_t) {}
  template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, TKRTSharedEvent> &&
                                              !std::is_same_v<std::decay_t<F>, std::nullptr_t>>>
  TKRTSharedEvent(F&& AHandler) {
    std::function<R(Args...)> handler(std::forward<F>(AHandler));
    if (handler) FBlock = new TBlock{{1}, std::move(handler)};
  }
  TKRTSharedEvent(const TKRTSharedEvent& AOther) : FBlock(AOther.FBlock) {
    if (FBlock) FBlock->Refs.fetch_add(1, std::memory_order_relaxed);
  }
  TKRTSharedEvent(TKRTSharedEvent&& AOther) noexcept : FBlock(std::exchange(AOther.FBlock, nullptr)) {}
  TKRTSharedEvent& operator=(TKRTSharedEvent AOther) noexcept {
    std::swap(FBlock, AOther.FBlock);
    return *this;
  }
  ~TKRTSharedEvent() { Release(); }

  explicit operator bool() const { return FBlock != nullptr; }
  // The handler stays alive through the call, even when it replaces itself.
  R operator()(Args... AArgs) const {
    const TKRTSharedEvent keep(*this);
    return keep.FBlock->Handler(std::forward<Args>(AArgs)...);
  }

 private:
  struct TBlock {
    std::atomic<int> Refs;
    std::function<R(Args...)> Handler;
  };
  void Release() {
    if (FBlock && FBlock->Refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete FBlock;
    FBlock = nullptr;
  }

  TBlock* FBlock = nullptr;
};
