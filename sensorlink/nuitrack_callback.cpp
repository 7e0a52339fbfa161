/*
 * Translates the Java side's calls, which arrive as a method name and an argument list, into typed
 * methods. Both outcomes end in Hand, which passes the state to NuitrackLoader along with the load
 * number, so that a late answer can be told from one to a newer load.
 */
#include "sensorlink/nuitrack_callback.h"

#include "platform/engine/debug_log.h"
#include "sensorlink/nuitrack_loader.h"

NuitrackCallback::NuitrackCallback(uint64_t load)
    : AndroidJavaProxy("com.tdv.nuitrack.sdk.Nuitrack$NuitrackCallback"), load_(load) {}

void NuitrackCallback::onInitSuccess(const AndroidJavaObject& context) {
  (void)context;
  Debug::Log("Nuitrack callback: onInitSuccess");
  Hand(INIT_OK);
}

void NuitrackCallback::onInitFailure(int errorId) {
  Debug::Log("Nuitrack callback: onInitFailure");
  Hand(errorId);
}

// A failure number is stored unchanged, even outside the enumeration's values.
void NuitrackCallback::Hand(int state) {
  // An int fits the enum's fixed int32_t base, so a failure number 17 stays 17.
  if (!NuitrackLoader::Answer(load_, static_cast<NuitrackInitState>(state)))
    Debug::LogWarning("Nuitrack callback: the load it answers is no longer waiting; ignored");
}

JavaValue NuitrackCallback::Invoke(const std::string& methodName,
                                   const std::vector<JavaValue>& args) {
  if (methodName == "onInitSuccess") {
    // A missing or mistyped context is replaced by an empty object, since success needs no data
    // from it.
    const AndroidJavaObject* context =
        args.empty() ? nullptr : std::get_if<AndroidJavaObject>(&args[0]);
    onInitSuccess(context ? *context : AndroidJavaObject());
    return {};
  }
  if (methodName == "onInitFailure") {
    const int* errorId = args.empty() ? nullptr : std::get_if<int>(&args[0]);
    // A failure can't be handed on without its number, so here a missing or non-int argument
    // throws.
    if (!errorId) throw AndroidJavaException("onInitFailure expects one int argument");
    onInitFailure(*errorId);
    return {};
  }
  throw AndroidJavaException("NuitrackCallback has no method " + methodName);
}
