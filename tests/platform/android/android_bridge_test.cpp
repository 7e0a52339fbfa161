#include "platform/android/android_bridge.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Java's binary name for a nested type, with a dollar sign before the inner name. Init refuses a
// proxy made for another interface, as the OtherProxy row below shows.
constexpr const char* kCallback = "com.tdv.nuitrack.sdk.Nuitrack$NuitrackCallback";

// A callback as the loader writes it: the answer is published with release order after the
// state, and read with acquire order.
class Callback : public AndroidJavaProxy {
 public:
  Callback() : AndroidJavaProxy(kCallback) {}
  JavaValue Invoke(const std::string& method, const std::vector<JavaValue>& args) override {
    thread = std::this_thread::get_id();
    this->method = method;
    // Both at(0) and std::get throw when the argument is missing or of another type, so a
    // malformed answer leaves done unset.
    if (method == "onInitFailure") state = std::get<int>(args.at(0));
    if (method == "onInitSuccess") {
      // Only the class name of the context object is kept. State 0 cannot be mixed up with a
      // failure, because InitAnswer::Parse refuses "fail:0".
      context = std::get<AndroidJavaObject>(args.at(0)).GetClassName();
      state = 0;
    }
    // Has to stay the last write: a thread that sees true may read the other fields at once and
    // without a lock.
    done.store(true, std::memory_order_release);
    return {};
  }
  // Polls like the loader: check, then sleep 50 ms; gives up after `limit`.
  bool Wait(std::chrono::milliseconds limit) {
    // The flag is checked before the deadline, so an answer that is already there counts even with
    // a zero limit. A limit of 200 ms may overrun by about one 50 ms sleep.
    auto until = std::chrono::steady_clock::now() + limit;
    while (!done.load(std::memory_order_acquire)) {
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
  }
  std::atomic<bool> done{false};
  // -1 stands for no answer yet; success writes 0 and a failure writes its own number.
  int state = -1;
  std::string method, context;
  std::thread::id thread;
};

class AndroidBridge : public ::testing::Test {
 protected:
  void SetUp() override { AndroidStandIn::Reset(); }
  void TearDown() override { AndroidStandIn::Reset(); }
  // The loader's two bridge calls.
  std::shared_ptr<Callback> CallInit() {
    AndroidJavaObject activity = AndroidJavaClass("com.unity3d.player.UnityPlayer")
                                     .GetStatic<AndroidJavaObject>("currentActivity");
    // Shared ownership lets the test go on reading the callback after the call has returned, when
    // a delayed answer may still be on its way.
    auto cb = std::make_shared<Callback>();
    AndroidJavaClass("com.tdv.nuitrack.sdk.Nuitrack").CallStatic("init", {activity, cb});
    return cb;
  }
  // Call this before CallInit. It starts from fresh default settings, so whatever an earlier
  // Configure set is replaced as a whole, not merged.
  void Answer(const std::string& word, bool duringCall = false) {
    AndroidSettings s;
    s.initAnswer = InitAnswer::Parse(word);
    s.answerDelaySeconds = 0.06;
    s.answerDuringCall = duringCall;
    AndroidStandIn::Configure(s);
  }
};

TEST_F(AndroidBridge, SuccessIsAnsweredFromAThreadOfItsOwnAfterADelay) {
  Answer("ok");
  // Taken before the call so that the measured time covers the whole 60 ms delay; the check
  // against 50 ms leaves some room for timing.
  auto start = std::chrono::steady_clock::now();
  auto cb = CallInit();
  EXPECT_FALSE(cb->done.load(std::memory_order_acquire));  // not during the call
  ASSERT_TRUE(cb->Wait(std::chrono::seconds(5)));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
  EXPECT_EQ(cb->method, "onInitSuccess");
  EXPECT_EQ(cb->state, 0);
  EXPECT_FALSE(cb->context.empty());
  EXPECT_NE(cb->thread, std::this_thread::get_id());
  EXPECT_EQ(AndroidStandIn::InitCalls(), 1);
}

TEST_F(AndroidBridge, FailureNumbersArriveUnchanged) {
  for (int n : {1, 3, 7}) {
    Answer("fail:" + std::to_string(n));
    // A new callback for each number, so that neither a done flag nor a state from the previous
    // round can satisfy the checks.
    auto cb = CallInit();
    ASSERT_TRUE(cb->Wait(std::chrono::seconds(5)));
    EXPECT_EQ(cb->method, "onInitFailure");
    EXPECT_EQ(cb->state, n);
    EXPECT_NE(cb->thread, std::this_thread::get_id());
  }
}

TEST_F(AndroidBridge, AnswerDuringTheCallComesOnTheCallingThread) {
  Answer("ok", true);
  // No Wait here: with answerDuringCall the flag must already be set when init returns.
  auto cb = CallInit();
  EXPECT_TRUE(cb->done.load(std::memory_order_acquire));
  EXPECT_EQ(cb->thread, std::this_thread::get_id());
}

TEST_F(AndroidBridge, JavaErrorThrowsAndNoAnswerNeverAnswers) {
  Answer("java-error");
  try {
    // The exception leaves CallInit before it can return a callback; FAIL is reached only if
    // nothing was thrown.
    CallInit();
    FAIL() << "no error";
  } catch (const AndroidJavaException& e) {
    EXPECT_NE(std::string(e.what()).find("UnsatisfiedLinkError"), std::string::npos);
  }
  Answer("no-answer");
  auto cb = CallInit();
  // 200 ms is well past the configured 60 ms delay, so an answer sent by mistake would be noticed.
  EXPECT_FALSE(cb->Wait(std::chrono::milliseconds(200)));
}

TEST_F(AndroidBridge, BadCallsAndUnknownNamesThrowJavaErrors) {
  Answer("ok");
  AndroidJavaClass nuitrack("com.tdv.nuitrack.sdk.Nuitrack");
  AndroidJavaObject activity = AndroidJavaClass("com.unity3d.player.UnityPlayer")
                                   .GetStatic<AndroidJavaObject>("currentActivity");
  EXPECT_FALSE(activity.IsNull());
  struct OtherProxy : AndroidJavaProxy {
    OtherProxy() : AndroidJavaProxy("java.lang.Runnable") {}
    JavaValue Invoke(const std::string&, const std::vector<JavaValue>&) override { return {}; }
  };
  // In order: the callback is missing, the activity is null, the proxy implements another
  // interface, and a number stands where the callback belongs.
  const std::vector<std::vector<JavaValue>> badArgs = {
      {activity},
      {AndroidJavaObject(), std::make_shared<Callback>()},
      {activity, std::make_shared<OtherProxy>()},
      {activity, 5},
  };
  for (const auto& args : badArgs)
    EXPECT_THROW(nuitrack.CallStatic("init", args), AndroidJavaException);
  EXPECT_THROW(nuitrack.CallStatic("start", {}), AndroidJavaException);
  EXPECT_THROW(AndroidJavaClass("com.missing.Class").GetStatic<int>("X"), AndroidJavaException);
  // On Android RELEASE is a string and SDK_INT an int, so both reads ask for a type the field does
  // not have.
  EXPECT_THROW(AndroidJavaClass("android.os.Build$VERSION").GetStatic<int>("RELEASE"),
               AndroidJavaException);
  EXPECT_THROW(AndroidJavaClass("android.os.Build$VERSION").GetStatic<AndroidJavaObject>("SDK_INT"),
               AndroidJavaException);
}

TEST_F(AndroidBridge, ApiLevelIsASetting) {
  for (int level : {26, 27, 33}) {
    AndroidSettings s;
    s.sdkInt = level;
    AndroidStandIn::Configure(s);
    EXPECT_EQ(AndroidJavaClass("android.os.Build$VERSION").GetStatic<int>("SDK_INT"), level);
  }
}

TEST_F(AndroidBridge, LibraryLoadWordsParse) {
  EXPECT_EQ(InitAnswer::Parse("ok").kind, InitAnswer::Kind::Success);
  EXPECT_EQ(InitAnswer::Parse("fail:12").failureNumber, 12);
  EXPECT_EQ(InitAnswer::Parse("java-error").kind, InitAnswer::Kind::JavaError);
  EXPECT_EQ(InitAnswer::Parse("no-answer").kind, InitAnswer::Kind::NoAnswer);
  // The number must be there, be above zero and fill the rest of the word: "fail:3x" is refused,
  // not read as 3.
  for (const char* bad : {"fail:", "fail:0", "fail:x", "fail:3x", "yes", ""})
    EXPECT_THROW(InitAnswer::Parse(bad), std::invalid_argument) << bad;
}

struct PolicyCase {
  PermissionPolicy policy;
  // Counts the request that succeeds: with RefusedTimes 3 the first three are refused and the
  // fourth grants, giving 4.
  int grantedAfterRequests;  // -1: never within ten
};

TEST_F(AndroidBridge, PermissionPoliciesGrantAfterTheirNumberOfRequests) {
  const PolicyCase cases[] = {
      {{PermissionPolicy::Kind::Granted, 0}, 1},
      {{PermissionPolicy::Kind::RefusedTimes, 3}, 4},
      {{PermissionPolicy::Kind::AlwaysRefused, 0}, -1},
  };
  for (const PolicyCase& c : cases) {
    // Clears the request count of the previous case; the exact count at the end of the loop
    // depends on it.
    AndroidStandIn::Reset();
    AndroidSettings s;
    s.permissions = c.policy;
    AndroidStandIn::Configure(s);
    // Even the Granted policy gives nothing until the permission has been requested once.
    EXPECT_FALSE(Permission::HasUserAuthorizedPermission(Permission::Camera));
    int granted = -1;
    // Stops at the first grant, so the number of requests made equals granted, or 10 when the
    // grant never comes.
    for (int i = 1; i <= 10 && granted < 0; ++i) {
      Permission::RequestUserPermission(Permission::Camera);
      if (Permission::HasUserAuthorizedPermission(Permission::Camera)) granted = i;
    }
    EXPECT_EQ(granted, c.grantedAfterRequests);
    EXPECT_EQ(AndroidStandIn::PermissionRequests(Permission::Camera), granted < 0 ? 10 : granted);
  }
}

TEST_F(AndroidBridge, PermissionOverridesApplyToTheirPermissionOnly) {
  AndroidSettings s;
  s.permissionOverrides = {
      {Permission::CoarseLocation, {PermissionPolicy::Kind::AlwaysRefused, 0}}};
  AndroidStandIn::Configure(s);
  // Has no override, so it follows the default policy, which grants at the first request.
  Permission::RequestUserPermission(Permission::ExternalStorageWrite);
  Permission::RequestUserPermission(Permission::CoarseLocation);
  EXPECT_TRUE(Permission::HasUserAuthorizedPermission(Permission::ExternalStorageWrite));
  EXPECT_FALSE(Permission::HasUserAuthorizedPermission(Permission::CoarseLocation));
  // A refused request is recorded too, in the order the requests were made.
  EXPECT_EQ(
      AndroidStandIn::PermissionRequestOrder(),
      (std::vector<std::string>{Permission::ExternalStorageWrite, Permission::CoarseLocation}));
}

}  // namespace
