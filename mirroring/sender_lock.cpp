/*
 * Decides by source address whose datagrams are taken. Admit keeps, refuses or switches the
 * followed sender and notes the outcome in news_, which TakeNews hands over and empties.
 */
#include "mirroring/sender_lock.h"

void SenderLock::Continue(const UdpSource& from, Clock::time_point at) {
  if (pinned_ && !(*pinned_ == from)) return;
  following_ = from;
  lastHeard_ = at;
}

bool SenderLock::Admit(const UdpSource& from, Clock::time_point now) {
  if (following_ && *following_ == from) {
    lastHeard_ = now;
    return true;
  }
  if (pinned_ && !(*pinned_ == from)) {
    Refuse(from);
    return false;
  }
  // If the followed sender was last heard at 10 s, another is refused at 12 s and taken over at 13
  // s, the limit itself included.
  if (following_ && now - lastHeard_ < kSilence) {
    Refuse(from);
    return false;
  }
  if (following_) news_.silent = following_;
  following_ = from;
  lastHeard_ = now;
  news_.followed = from;
  return true;
}

void SenderLock::Refuse(const UdpSource& from) {
  for (size_t i = 0; i < warnedCount_; ++i)
    if (warned_[i] == from) return;
  // Once warned_ is full, further senders are still refused but leave no news.
  if (warnedCount_ == warned_.size()) return;
  warned_[warnedCount_++] = from;
  if (news_.refusedCount < news_.refused.size()) news_.refused[news_.refusedCount++] = from;
}

void SenderLock::News::Add(const News& later) {
  if (later.followed) followed = later.followed;
  if (later.silent) silent = later.silent;
  for (size_t i = 0; i < later.refusedCount && refusedCount < refused.size(); ++i)
    refused[refusedCount++] = later.refused[i];
}

SenderLock::News SenderLock::TakeNews() {
  News n = news_;
  news_ = {};
  return n;
}
