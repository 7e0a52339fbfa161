/*
 * Checks who hears an event and in what order when subscriptions change, including changes made by
 * a listener in the middle of a raise. Handlers append a line to the shared g_heard list, which
 * the fixture clears before each test, and the tests compare that list with the expected sequence.
 * A raise serves the listeners it began with; changes made meanwhile count from the next one.
 */
#include "platform/engine/event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
std::vector<std::string> g_heard;

struct Listener {
  std::string name;
  Event<int>* event = nullptr;
  Listener* victim = nullptr;  // unsubscribed by this listener when it hears
  void Hear(int v) {
    g_heard.push_back(name + ":" + std::to_string(v));
    if (victim) event->Unsubscribe(victim, &Listener::Hear);
  }
  void Leave(int v) {
    g_heard.push_back(name + "-leaves:" + std::to_string(v));
    event->Unsubscribe(this, &Listener::Leave);
  }
};

class Events : public testing::Test {
 protected:
  void SetUp() override { g_heard.clear(); }
  Event<int> e;
};

TEST_F(Events, RaiseWithoutListenersDoesNothing) {
  e.Raise(1);
  EXPECT_EQ(e.Count(), 0);
  EXPECT_FALSE(e);
}

TEST_F(Events, ListenersHearInSubscriptionOrderAndTwiceWhenSubscribedTwice) {
  Listener a{"a"}, b{"b"};
  e.Subscribe(&a, &Listener::Hear);
  e.Subscribe(&b, &Listener::Hear);
  e.Subscribe(&a, &Listener::Hear);
  e.Raise(7);
  EXPECT_EQ(g_heard, (std::vector<std::string>{"a:7", "b:7", "a:7"}));
  g_heard.clear();
  e.Unsubscribe(&a, &Listener::Hear);  // one subscription only
  e.Raise(8);
  // The order shows which of a's two subscriptions went: the later one. Removing the first would
  // have left b:8 before a:8.
  EXPECT_EQ(g_heard, (std::vector<std::string>{"a:8", "b:8"}));
}

TEST_F(Events, UnsubscribeDuringARaiseTakesEffectFromTheNextRaise) {
  Listener a{"a", &e}, b{"b", &e}, c{"c", &e};
  a.victim = &c;  // a removes c while the raise is under way
  e.Subscribe(&a, &Listener::Hear);
  e.Subscribe(&b, &Listener::Leave);  // b removes itself
  e.Subscribe(&c, &Listener::Hear);
  e.Raise(1);
  EXPECT_EQ(g_heard, (std::vector<std::string>{"a:1", "b-leaves:1", "c:1"}));
  g_heard.clear();
  e.Raise(2);
  EXPECT_EQ(g_heard, (std::vector<std::string>{"a:2"}));
}

TEST_F(Events, ListenersAreTellApartByTargetAndMethod) {
  Listener a{"a", &e};
  e.Subscribe(&a, &Listener::Hear);
  e.Unsubscribe(&a, &Listener::Leave);  // not subscribed: nothing happens
  e.Subscribe(&a, [](int v) { g_heard.push_back("lambda:" + std::to_string(v)); });
  // Hear on the same target stays subscribed, because it is keyed by target and method together.
  e.Unsubscribe(&a);  // the lambda, keyed by target only
  e.Raise(3);
  EXPECT_EQ(g_heard, (std::vector<std::string>{"a:3"}));
  e.Clear();
  e.Raise(4);
  EXPECT_EQ(g_heard.size(), 1u);
}

TEST_F(Events, SubscribingDuringARaiseHearsFromTheNextRaise) {
  Event<> plain;
  int late = 0;
  plain.Subscribe(&late, [&] { plain.Subscribe(&plain, [&] { ++late; }); });
  plain.Raise();
  EXPECT_EQ(late, 0);
  // The outer handler runs again and adds a second inner one, which has to wait for a third raise.
  // Only the first inner handler counts now, so late is 1 and not 2.
  plain.Raise();
  EXPECT_EQ(late, 1);
}
}  // namespace
