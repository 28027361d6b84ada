#pragma once
// While the note rebuilds its tabs itself (reading a file, a sheet step of
// the undo history), selection changes and moves of the tab bar neither
// store, show nor move sheets; the handlers come back however it ends.

#include "KRTTabBar.h"

class TLNTabBarDetached {
 public:
  explicit TLNTabBarDetached(TKRTTabBar& ATabBar)
      : FTabBar(ATabBar),
        FOnSelectChange(std::move(ATabBar.OnSelectChange)),
        FOnSelectChangeing(std::move(ATabBar.OnSelectChangeing)),
        FOnMoveTab(std::move(ATabBar.OnMoveTab)) {
    FTabBar.OnSelectChange = nullptr;
    FTabBar.OnSelectChangeing = nullptr;
    FTabBar.OnMoveTab = nullptr;
  }
  ~TLNTabBarDetached() {
    FTabBar.OnSelectChange = std::move(FOnSelectChange);
    FTabBar.OnSelectChangeing = std::move(FOnSelectChangeing);
    FTabBar.OnMoveTab = std::move(FOnMoveTab);
  }
  TLNTabBarDetached(const TLNTabBarDetached&) = delete;
  TLNTabBarDetached& operator=(const TLNTabBarDetached&) = delete;

 private:
  TKRTTabBar& FTabBar;
  decltype(TKRTTabBar::OnSelectChange) FOnSelectChange;
  decltype(TKRTTabBar::OnSelectChangeing) FOnSelectChangeing;
  decltype(TKRTTabBar::OnMoveTab) FOnMoveTab;
};
