// The Android Java bridge and Android itself, as the game calls them: static fields and methods
// of Java classes, Java interfaces implemented by native callback objects, runtime permissions.
//
// On this machine a stand-in answers (AndroidStandIn below). It knows:
//   "com.unity3d.player.UnityPlayer"    static field currentActivity (AndroidJavaObject)
//   "android.os.Build$VERSION"          static field SDK_INT (int, AndroidSettings::sdkInt)
//   "com.tdv.nuitrack.sdk.Nuitrack"     static method "init"(activity, callback proxy): the
//       callback (an AndroidJavaProxy for "com.tdv.nuitrack.sdk.Nuitrack$NuitrackCallback") is
//       answered with Invoke("onInitSuccess", {context}) or Invoke("onInitFailure", {N}) from a
//       thread of the stand-in's own after AndroidSettings::answerDelaySeconds of wall time, or
//       during the call itself with answerDuringCall; java-error throws from the call; no-answer
//       never answers.
// Anything else throws AndroidJavaException with the Java exception's text.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

// An error of a Java call; what() is the Java exception's text.
class AndroidJavaException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A reference to a Java object (null when default-made).
class AndroidJavaObject {
 public:
  AndroidJavaObject() = default;
  explicit AndroidJavaObject(std::string className) : className_(std::move(className)) {}
  const std::string& GetClassName() const { return className_; }
  bool IsNull() const { return className_.empty(); }

 private:
  std::string className_;
};

class AndroidJavaProxy;

// An argument or result of a Java call.
using JavaValue = std::variant<std::monostate, bool, int, float, std::string, AndroidJavaObject,
                               std::shared_ptr<AndroidJavaProxy>>;

// A native object that implements a Java interface. The Java side calls Invoke with the
// interface method's name and arguments, possibly on a thread of its own: an implementation
// publishes what it writes with the ordering its reader needs.
class AndroidJavaProxy {
 public:
  explicit AndroidJavaProxy(std::string javaInterface) : javaInterface_(std::move(javaInterface)) {}
  virtual ~AndroidJavaProxy() = default;
  const std::string& javaInterface() const { return javaInterface_; }
  virtual JavaValue Invoke(const std::string& methodName, const std::vector<JavaValue>& args) = 0;

 private:
  std::string javaInterface_;
};

// A Java class: its static fields and methods.
class AndroidJavaClass {
 public:
  explicit AndroidJavaClass(std::string className) : className_(std::move(className)) {}
  const std::string& GetClassName() const { return className_; }

  // Reads a static field; T is AndroidJavaObject or int. Throws AndroidJavaException for an
  // unknown class, field or a field of another type.
  template <class T>
  T GetStatic(const std::string& fieldName) const;

  // Calls a static method; the proxies among the arguments are shared with the Java side
  // until it has answered. Throws AndroidJavaException when the call fails.
  JavaValue CallStatic(const std::string& methodName, const std::vector<JavaValue>& args) const;

 private:
  std::string className_;
};

template <>
AndroidJavaObject AndroidJavaClass::GetStatic<AndroidJavaObject>(const std::string&) const;
template <>
int AndroidJavaClass::GetStatic<int>(const std::string&) const;

// Android runtime permissions (main thread).
namespace Permission {
inline constexpr const char* ExternalStorageWrite = "android.permission.WRITE_EXTERNAL_STORAGE";
inline constexpr const char* ExternalStorageRead = "android.permission.READ_EXTERNAL_STORAGE";
inline constexpr const char* CoarseLocation = "android.permission.ACCESS_COARSE_LOCATION";
inline constexpr const char* Camera = "android.permission.CAMERA";
bool HasUserAuthorizedPermission(const std::string& permission);
// Shows the request; the answer (by the grant policy) is seen by the next check.
void RequestUserPermission(const std::string& permission);
}  // namespace Permission

// --- the stand-in's settings ----------------------------------------------------------------

// The answer of the vendor's "init".
struct InitAnswer {
  enum class Kind { Success, Failure, JavaError, NoAnswer } kind = Kind::Success;
  int failureNumber = 0;  // for Failure
  // Parses the --library-load words: ok, fail:N, java-error, no-answer (std::invalid_argument
  // for anything else).
  static InitAnswer Parse(const std::string& word);
};

// How requests for a permission are answered.
struct PermissionPolicy {
  enum class Kind { Granted, RefusedTimes, AlwaysRefused } kind = Kind::Granted;
  int refusals = 0;  // RefusedTimes: the first N requests are refused, the next one granted
};

struct AndroidSettings {
  int sdkInt = 29;
  InitAnswer initAnswer;
  double answerDelaySeconds = 0.1;  // wall time before the answer thread calls back
  bool answerDuringCall = false;    // answer inside "init" itself, on the calling thread
  PermissionPolicy permissions;     // every permission not named in permissionOverrides
  std::vector<std::pair<std::string, PermissionPolicy>> permissionOverrides;
};

// The stand-in's configuration and what it has seen. Configure and Reset join the answer
// threads still running first; call them from the thread that calls the bridge.
namespace AndroidStandIn {
void Configure(const AndroidSettings& settings);
const AndroidSettings& Settings();
// Back to the defaults: settings, permission state and counters.
void Reset();
// Waits until every answer thread started so far has finished.
void JoinAnswerThreads();
int InitCalls();                                        // calls of Nuitrack "init"
int PermissionRequests(const std::string& permission);  // requests of that permission
std::vector<std::string> PermissionRequestOrder();      // every request, in order
}  // namespace AndroidStandIn
