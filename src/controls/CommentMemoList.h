// The memos of one screen in order, reached by 1-based index; the list owns them.
#pragma once

#include <memory>
#include <vector>

#include "controls/SampleCommentMemo.h"

class TCommentMemoList {
 public:
  TCommentMemoList() = default;
  TCommentMemoList(const TCommentMemoList &) = delete;
  TCommentMemoList &operator=(const TCommentMemoList &) = delete;
  ~TCommentMemoList();

  // A new memo at the end; owner is the paint box it is meant for.
  TSampleCommentMemo *Add(QObject *owner);
  // Nothing for 0 or an index above the count.
  void Delete(int i);
  // None for 0 or an index above the count.
  TSampleCommentMemo *Items(int i) const;
  uint16_t Count() const { return uint16_t(FItems.size()); }

 private:
  std::vector<std::unique_ptr<TSampleCommentMemo>> FItems;
};
