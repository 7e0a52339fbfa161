/*
 * Answers the game's Java calls inside the process from one shared state: settings, permission
 * grants, request counts and answer threads. Classes and fields are matched by name, and an
 * unknown one throws with the Java exception's text. A library start goes through CallStatic and
 * an argument check to the configured outcome, which reaches the callback on the calling thread or
 * later on a new one. The state has no lock, so answer threads work from their own copies.
 */
#include "platform/android/android_bridge.h"

#include <chrono>
#include <map>
#include <thread>

namespace {

constexpr const char* kPlayerClass = "com.unity3d.player.UnityPlayer";
constexpr const char* kActivityClass = "com.unity3d.player.UnityPlayerActivity";
constexpr const char* kVersionClass = "android.os.Build$VERSION";
constexpr const char* kNuitrackClass = "com.tdv.nuitrack.sdk.Nuitrack";
constexpr const char* kCallbackInterface = "com.tdv.nuitrack.sdk.Nuitrack$NuitrackCallback";

// Joins the answer threads when it goes away, so none outlives the program's statics.
struct AnswerThreads {
  std::vector<std::thread> threads;
  // Must not run on one of these threads, since a thread cannot join itself. Clearing afterwards
  // lets the list be filled again.
  void JoinAll() {
    for (auto& t : threads)
      if (t.joinable()) t.join();
    threads.clear();
  }
  ~AnswerThreads() { JoinAll(); }
};

struct StandInState {
  AndroidSettings settings;
  std::map<std::string, bool> granted;
  std::map<std::string, int> requests;
  std::vector<std::string> requestOrder;
  int initCalls = 0;
  // Declared last and so destroyed first: the threads are joined while the other members still
  // exist.
  AnswerThreads answers;
};

StandInState& State() {
  static StandInState s;
  return s;
}

[[noreturn]] void ThrowNoClass(const std::string& name) {
  throw AndroidJavaException("java.lang.ClassNotFoundException: " + name);
}

[[noreturn]] void ThrowNoField(const std::string& cls, const std::string& field) {
  throw AndroidJavaException("java.lang.NoSuchFieldError: no static field \"" + field +
                             "\" in class " + cls);
}

void Answer(AndroidJavaProxy& callback, const InitAnswer& answer) {
  // Every kind but Success ends in onInitFailure, so the caller must filter out JavaError and
  // NoAnswer first.
  if (answer.kind == InitAnswer::Kind::Success)
    callback.Invoke("onInitSuccess", {AndroidJavaObject("android.content.Context")});
  else
    callback.Invoke("onInitFailure", {answer.failureNumber});
}

std::shared_ptr<AndroidJavaProxy> CheckInitArguments(const std::vector<JavaValue>& args) {
  if (args.size() != 2)
    throw AndroidJavaException("java.lang.NoSuchMethodError: no static method \"init\" with " +
                               std::to_string(args.size()) + " arguments in class " +
                               kNuitrackClass);
  // get_if gives null for a value of another type, so a wrong argument becomes a Java exception
  // instead of std::bad_variant_access.
  auto* activity = std::get_if<AndroidJavaObject>(&args[0]);
  if (!activity || activity->IsNull())
    throw AndroidJavaException(
        "java.lang.IllegalArgumentException: init: argument 1 is not a "
        "Context");
  auto* proxy = std::get_if<std::shared_ptr<AndroidJavaProxy>>(&args[1]);
  if (!proxy || !*proxy || (*proxy)->javaInterface() != kCallbackInterface)
    throw AndroidJavaException(std::string("java.lang.IllegalArgumentException: init: argument 2 "
                                           "does not implement ") +
                               kCallbackInterface);
  return *proxy;
}

JavaValue CallNuitrackInit(const std::vector<JavaValue>& args) {
  StandInState& s = State();
  // Counted before the arguments are checked, so a rejected call counts too.
  ++s.initCalls;
  std::shared_ptr<AndroidJavaProxy> callback = CheckInitArguments(args);
  const InitAnswer answer = s.settings.initAnswer;
  switch (answer.kind) {
    case InitAnswer::Kind::JavaError:
      throw AndroidJavaException(
          "java.lang.UnsatisfiedLinkError: dlopen failed: library \"libnuitrack.so\" not found");
    case InitAnswer::Kind::NoAnswer:
      return {};
    default:
      break;
  }
  if (s.settings.answerDuringCall) {
    Answer(*callback, answer);
    return {};
  }
  auto delay = std::chrono::duration<double>(s.settings.answerDelaySeconds);
  // Everything is captured by value: the shared pointer keeps the callback alive until it has been
  // answered, and the thread need not read the shared settings.
  s.answers.threads.emplace_back([callback, answer, delay] {
    std::this_thread::sleep_for(delay);
    Answer(*callback, answer);
  });
  return {};
}

// The first override with this name wins. The reference points into the settings, so it must not
// be kept across Configure or Reset.
const PermissionPolicy& PolicyFor(const std::string& permission) {
  const AndroidSettings& st = State().settings;
  for (auto& [name, policy] : st.permissionOverrides)
    if (name == permission) return policy;
  return st.permissions;
}

}  // namespace

template <>
AndroidJavaObject AndroidJavaClass::GetStatic<AndroidJavaObject>(const std::string& field) const {
  if (className_ == kPlayerClass) {
    if (field == "currentActivity") return AndroidJavaObject(kActivityClass);
    ThrowNoField(className_, field);
  }
  // The class is known but has no field of the requested type, so the error names the field, not
  // the class.
  if (className_ == kVersionClass) ThrowNoField(className_, field);
  ThrowNoClass(className_);
}

template <>
int AndroidJavaClass::GetStatic<int>(const std::string& field) const {
  if (className_ == kVersionClass) {
    if (field == "SDK_INT") return State().settings.sdkInt;
    ThrowNoField(className_, field);
  }
  if (className_ == kPlayerClass) ThrowNoField(className_, field);
  ThrowNoClass(className_);
}

JavaValue AndroidJavaClass::CallStatic(const std::string& method,
                                       const std::vector<JavaValue>& args) const {
  if (className_ != kNuitrackClass) ThrowNoClass(className_);
  if (method != "init")
    throw AndroidJavaException("java.lang.NoSuchMethodError: no static method \"" + method +
                               "\" in class " + className_);
  return CallNuitrackInit(args);
}

namespace Permission {
bool HasUserAuthorizedPermission(const std::string& permission) {
  // find, unlike operator[], adds no entry for a permission that was merely asked about.
  auto& g = State().granted;
  auto it = g.find(permission);
  return it != g.end() && it->second;
}

void RequestUserPermission(const std::string& permission) {
  StandInState& s = State();
  int n = ++s.requests[permission];
  s.requestOrder.push_back(permission);
  const PermissionPolicy& p = PolicyFor(permission);
  // n numbers this request from 1. With refusals = 2, requests 1 and 2 are refused and request 3
  // is granted, as 3 > 2.
  bool grant = p.kind == PermissionPolicy::Kind::Granted ||
               (p.kind == PermissionPolicy::Kind::RefusedTimes && n > p.refusals);
  // A refusal writes nothing, so an earlier grant stands.
  if (grant) s.granted[permission] = true;
}
}  // namespace Permission

InitAnswer InitAnswer::Parse(const std::string& word) {
  if (word == "ok") return {};
  if (word == "java-error") return {Kind::JavaError, 0};
  if (word == "no-answer") return {Kind::NoAnswer, 0};
  if (word.rfind("fail:", 0) == 0 && word.size() > 5) {
    // stoi reports how many characters it read, which exposes trailing text: "fail:7" reads 1 of 1
    // and passes, while "fail:7x" reads 1 of 2 and falls through to the throw, as does "fail:0".
    size_t used = 0;
    int n = std::stoi(word.substr(5), &used);
    if (used == word.size() - 5 && n != 0) return {Kind::Failure, n};
  }
  throw std::invalid_argument("bad library load '" + word + "'");
}

namespace AndroidStandIn {
void Configure(const AndroidSettings& settings) {
  // Joined first, so that no answer from the old settings arrives once the new ones are in force.
  State().answers.JoinAll();
  State().settings = settings;
}

const AndroidSettings& Settings() { return State().settings; }

void Reset() {
  StandInState& s = State();
  s.answers.JoinAll();
  s.settings = {};
  s.granted.clear();
  s.requests.clear();
  s.requestOrder.clear();
  s.initCalls = 0;
}

void JoinAnswerThreads() { State().answers.JoinAll(); }
int InitCalls() { return State().initCalls; }

int PermissionRequests(const std::string& permission) {
  auto& r = State().requests;
  auto it = r.find(permission);
  return it == r.end() ? 0 : it->second;
}

std::vector<std::string> PermissionRequestOrder() { return State().requestOrder; }
}  // namespace AndroidStandIn
