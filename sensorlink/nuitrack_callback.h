// The callback object the vendor's Android SDK answers a library load with. It implements the
// Java interface "com.tdv.nuitrack.sdk.Nuitrack$NuitrackCallback" and is called on the Android
// side's own thread, once per load.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/android/android_bridge.h"

class NuitrackCallback : public AndroidJavaProxy {
 public:
  // `load` is the number of the load this callback answers (NuitrackLoader).
  explicit NuitrackCallback(uint64_t load);

  void onInitSuccess(const AndroidJavaObject& context);  // the context is not used
  void onInitFailure(int errorId);

  // The bridge's entry: dispatches "onInitSuccess" and "onInitFailure".
  JavaValue Invoke(const std::string& methodName, const std::vector<JavaValue>& args) override;

 private:
  void Hand(int state);
  uint64_t load_;
};
