/*
 * Stores one screen's memos in a vector and turns 1-based indices into vector positions.
 */
#include "controls/CommentMemoList.h"

TCommentMemoList::~TCommentMemoList() {
  while (Count() > 0) Delete(1);
}

// The owner is not used: the vector alone owns the memo, and the pointer stays good until its
// deletion.
TSampleCommentMemo *TCommentMemoList::Add(QObject *) {
  if (FItems.size() >= 65535) return nullptr;  // the count is 16 bits wide
  FItems.push_back(std::make_unique<TSampleCommentMemo>());
  return FItems.back().get();
}

// Later memos move down by one index.
void TCommentMemoList::Delete(int i) {
  if (i < 1 || i > int(FItems.size())) return;
  FItems.erase(FItems.begin() + (i - 1));
}

TSampleCommentMemo *TCommentMemoList::Items(int i) const {
  if (i < 1 || i > int(FItems.size())) return nullptr;
  return FItems[size_t(i - 1)].get();
}
