/*
 * Pairs the boxes of two trees and keeps the result as two index tables, one for each direction.
 * The constructor fills them in passes that go from the strictest evidence to the loosest, and
 * later passes take only boxes still without a partner. The queries for moved boxes just read the
 * tables afterwards. The free functions at the end match plain names in a similar way, unique ones
 * first and then gaps, and judge by content hashes whether two diagrams are alike.
 */
#include "LVBoxMatch.h"

#include <algorithm>
#include <deque>
#include <iterator>
#include <unordered_map>

// Both trees are held by reference and must outlive the match; -1 in a table means no partner.
TLVBoxMatch::TLVBoxMatch(const TLVBoxTree& AOld, const TLVBoxTree& ANew)
    : FOld(AOld), FNew(ANew), FNewOf(AOld.Size(), -1), FOldOf(ANew.Size(), -1) {
  MatchUniqueSubtrees();
  MatchUniqueContent();
  MatchParentsByChildren();
  // Top down: a box paired here has its own children paired when the walk reaches it.
  MatchChildren(-1, -1);
  for (int i = 0; i < FOld.Size(); ++i)
    if (FNewOf[i] >= 0) MatchChildren(i, FNewOf[i]);
}

void TLVBoxMatch::Pair(int AOld, int ANew) {
  FNewOf[AOld] = ANew;
  FOldOf[ANew] = AOld;
}

void TLVBoxMatch::MatchUniqueSubtrees() {
  std::unordered_map<std::uint64_t, int> oldCount, newAt;
  for (const TLVBox& b : FOld.Boxes()) ++oldCount[b.TreeHash];
  for (int j = 0; j < FNew.Size(); ++j) {
    auto [it, isNew] = newAt.emplace(FNew.Box(j).TreeHash, j);
    if (!isNew) it->second = -1;  // more than once
  }
  // Document order meets a subtree before its parts.
  for (int i = 0; i < FOld.Size(); ++i) {
    const TLVBox& b = FOld.Box(i);
    const auto it = newAt.find(b.TreeHash);
    if (FNewOf[i] >= 0 || oldCount[b.TreeHash] != 1 || it == newAt.end() || it->second < 0) continue;
    const int j = it->second;
    const int size = b.End - i;
    // The size check keeps the loop below inside both subtrees should two different ones share a
    // hash.
    if (FOldOf[j] >= 0 || FNew.Box(j).End - j != size) continue;
    // Equal subtrees list their boxes in the same order: a box at 5 with End 9 pairs 5 to 8 in one
    // go, and the walk resumes at 9.
    for (int k = 0; k < size; ++k) Pair(i + k, j + k);
    i = b.End - 1;
  }
}

// Counts only boxes the subtree pass left over, so content that occurs twice in a tree can still
// be unique here.
void TLVBoxMatch::MatchUniqueContent() {
  std::unordered_map<std::uint64_t, int> oldAt, newAt;
  const auto note = [](std::unordered_map<std::uint64_t, int>& AAt, std::uint64_t AHash, int AIndex) {
    auto [it, isNew] = AAt.emplace(AHash, AIndex);
    if (!isNew) it->second = -1;
  };
  for (int i = 0; i < FOld.Size(); ++i)
    if (FNewOf[i] < 0) note(oldAt, FOld.Box(i).ContentHash, i);
  for (int j = 0; j < FNew.Size(); ++j)
    if (FOldOf[j] < 0) note(newAt, FNew.Box(j).ContentHash, j);
  for (const auto& [hash, i] : oldAt) {
    const auto it = newAt.find(hash);
    if (i < 0 || it == newAt.end() || it->second < 0) continue;
    if (LVSameContent(*FOld.Box(i).Node, *FNew.Box(it->second).Node)) Pair(i, it->second);
  }
}

void TLVBoxMatch::MatchParentsByChildren() {
  // Children before parents, so a chain of edited boxes is paired from below.
  std::vector<int> parents;
  for (int i = FOld.Size() - 1; i >= 0; --i) {
    if (FNewOf[i] >= 0) continue;
    parents.clear();
    int matched = 0;
    for (int c : FOld.Box(i).Children) {
      if (FNewOf[c] < 0) continue;
      // Children whose new parent is the root level or already paired still count here, which
      // raises the bar for the majority below.
      ++matched;
      const int p = FNew.Box(FNewOf[c]).Parent;
      if (p >= 0 && FOldOf[p] < 0) parents.push_back(p);
    }
    if (parents.empty()) continue;
    std::sort(parents.begin(), parents.end());
    // Sorting made equal parents adjacent, so a run's length is its votes. With 5 kept children, 3
    // votes pass (6 > 5) and 2 do not; tied parents can never pass.
    int best = -1, bestCount = 0;
    for (std::size_t k = 0; k < parents.size();) {
      std::size_t e = k;
      while (e < parents.size() && parents[e] == parents[k]) ++e;
      if (int(e - k) > bestCount) best = parents[k], bestCount = int(e - k);
      k = e;
    }
    // Most of the children that were kept went to that box.
    if (2 * bestCount > matched) Pair(i, best);
  }
}

void TLVBoxMatch::MatchChildren(int AOldParent, int ANewParent) {
  const std::vector<int>& oldKids = FOld.ChildrenOf(AOldParent);
  const std::vector<int>& newKids = FNew.ChildrenOf(ANewParent);
  // Same content, in order.
  std::unordered_map<std::uint64_t, std::deque<int>> waiting;
  for (int j : newKids)
    if (FOldOf[j] < 0) waiting[FNew.Box(j).ContentHash].push_back(j);
  if (!waiting.empty()) {
    for (int i : oldKids) {
      if (FNewOf[i] >= 0) continue;
      const auto it = waiting.find(FOld.Box(i).ContentHash);
      if (it == waiting.end() || it->second.empty()) continue;
      // Repeats pair in order: old A A B against new A B A gives 0-0, 1-2 and 2-1.
      const int j = it->second.front();
      if (!LVSameContent(*FOld.Box(i).Node, *FNew.Box(j).Node)) continue;
      it->second.pop_front();
      Pair(i, j);
    }
  }
  // What is left between two paired siblings: an edited box in its place.
  std::vector<int> pending;
  int from = 0;
  // Pairs pending boxes in order with the unpaired new ones before AUpTo; a surplus on either side
  // stays unpaired. Old A B C against new A X C: A sets from to 1, C closes the gap at 2, and B
  // gets X.
  const auto pairGap = [&](int AUpTo) {
    std::size_t k = 0;
    for (int q = from; q < AUpTo && k < pending.size(); ++q)
      if (FOldOf[newKids[q]] < 0) Pair(pending[k++], newKids[q]);
    pending.clear();
  };
  for (int i : oldKids) {
    const int j = FNewOf[i];
    if (j < 0) {
      pending.push_back(i);
      continue;
    }
    const TLVBox& n = FNew.Box(j);
    // A sibling that went to another parent or stands before the last anchor closes no gap;
    // pending boxes wait for the next anchor.
    if (n.Parent != ANewParent || n.Position < from) continue;
    pairGap(n.Position);
    from = n.Position + 1;
  }
  pairGap(int(newKids.size()));
}

bool TLVBoxMatch::KeepsParent(int ANew) const {
  const int i = FOldOf[ANew];
  // NewOf gives -1 both for the root level and for an unpaired parent, so the second test is
  // needed: a box that lost its old parent and became a root would otherwise count as kept.
  return i >= 0 && NewOf(FOld.Box(i).Parent) == FNew.Box(ANew).Parent &&
         (FOld.Box(i).Parent < 0) == (FNew.Box(ANew).Parent < 0);
}

std::vector<bool> TLVBoxMatch::MovedBoxes() const {
  std::vector<bool> moved(FNew.Size(), false);
  std::vector<int> kept, order;
  for (int p = -1; p < FNew.Size(); ++p) {
    kept.clear();
    order.clear();
    for (int j : FNew.ChildrenOf(p)) {
      if (FOldOf[j] < 0) continue;
      if (!KeepsParent(j)) {
        moved[j] = true;
        continue;
      }
      kept.push_back(j);
      // Old positions 2 0 1, read in the new order, keep 0 and 1, so only the box from position 2
      // is marked.
      order.push_back(FOld.Box(FOldOf[j]).Position);
    }
    // The siblings that keep their order are the longest run in the old order.
    std::vector<bool> stays(kept.size(), false);
    for (int k : LVLongestIncreasing(order)) stays[k] = true;
    for (std::size_t k = 0; k < kept.size(); ++k)
      if (!stays[k]) moved[kept[k]] = true;
  }
  return moved;
}

std::vector<int> LVLongestIncreasing(const std::vector<int>& AValues) {
  std::vector<int> tails;  // index of the smallest tail of each length
  std::vector<int> before(AValues.size(), -1);
  for (int k = 0; k < int(AValues.size()); ++k) {
    // The run is strictly increasing, as an equal value replaces a tail instead of extending it.
    // Tails may mix different runs, so the answer is read back through before: 3 1 2 5 4 gives the
    // indexes 1 2 4.
    const auto at = std::lower_bound(tails.begin(), tails.end(), AValues[k],
                                     [&](int AIndex, int AValue) { return AValues[AIndex] < AValue; });
    if (at != tails.begin()) before[k] = *(at - 1);
    if (at == tails.end()) tails.push_back(k);
    else *at = k;
  }
  std::vector<int> run;
  for (int k = tails.empty() ? -1 : tails.back(); k >= 0; k = before[k]) run.push_back(k);
  std::reverse(run.begin(), run.end());
  return run;
}

std::vector<int> LVMatchNames(const std::vector<std::string>& AOldNames,
                              const std::vector<std::string>& ANewNames,
                              const std::function<bool(int, int)>& ASimilar) {
  std::unordered_map<std::string, int> oldAt, newAt;
  for (int i = 0; i < int(AOldNames.size()); ++i)
    if (!oldAt.emplace(AOldNames[i], i).second) oldAt[AOldNames[i]] = -1;
  for (int j = 0; j < int(ANewNames.size()); ++j)
    if (!newAt.emplace(ANewNames[j], j).second) newAt[ANewNames[j]] = -1;
  std::vector<int> newOf(AOldNames.size(), -1);
  std::vector<bool> taken(ANewNames.size(), false);
  for (int i = 0; i < int(AOldNames.size()); ++i) {
    const auto it = newAt.find(AOldNames[i]);
    // A repeated old name holds -1 in oldAt, which never equals i, so it is left for the gap step.
    if (oldAt[AOldNames[i]] == i && it != newAt.end() && it->second >= 0) {
      newOf[i] = it->second;
      taken[it->second] = true;
    }
  }
  std::vector<int> pending;
  int from = 0;
  const auto pairGap = [&](int AUpTo) {
    std::size_t k = 0;
    for (int q = from; q < AUpTo && k < pending.size(); ++q)
      if (!taken[q] && ASimilar(pending[k], q)) newOf[pending[k++]] = q, taken[q] = true;
    pending.clear();
  };
  for (int i = 0; i < int(AOldNames.size()); ++i) {
    if (newOf[i] < 0) {
      pending.push_back(i);
    } else if (newOf[i] >= from) {
      pairGap(newOf[i]);
      from = newOf[i] + 1;
    }
  }
  pairGap(int(ANewNames.size()));
  return newOf;
}

bool LVSimilarDiagrams(const TKRTJsonValue& AOld, const TKRTJsonValue& ANew) {
  const TLVBoxTree a(AOld), b(ANew);
  std::vector<std::uint64_t> x, y;
  for (const TLVBox& box : a.Boxes()) x.push_back(box.ContentHash);
  for (const TLVBox& box : b.Boxes()) y.push_back(box.ContentHash);
  std::sort(x.begin(), x.end());
  std::sort(y.begin(), y.end());
  std::vector<std::uint64_t> common;
  std::set_intersection(x.begin(), x.end(), y.begin(), y.end(), std::back_inserter(common));
  // Repeats count as often as both sides have them, and nesting plays no part. Sizes 3 and 5 need
  // 3 in common (6 >= 5).
  return 2 * common.size() >= std::max(x.size(), y.size());
}
