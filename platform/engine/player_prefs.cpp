#include "platform/engine/player_prefs.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <stdexcept>

#include "platform/engine/atomic_write.h"
#include "platform/engine/debug_log.h"
#include "platform/engine/file_read.h"

namespace {
struct Store {
  std::mutex mu;
  nlohmann::json data = nlohmann::json::object();
  std::string path;
  bool writable = true;          // false: a file we could not read is there; it is kept as it is
  bool writeFailed = false;      // the last write failed (reported once until one succeeds)
  std::set<std::string> warned;  // keys already reported as unreadable
};
Store& S() {
  static Store s;
  return s;
}

// The first of "<path>.unreadable", "<path>.unreadable.2", ... that is free.
std::string AsideName(const std::string& path) {
  std::string aside = path + ".unreadable";
  std::error_code ec;
  for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(aside, ec)); ++n)
    aside = path + ".unreadable." + std::to_string(n);
  return aside;
}

// A file that is not ours is moved out of the way (never over an earlier one); when even that
// fails it stays where it is and is not written over.
void SetAside(Store& s, const std::string& why) {
  const std::string file = FollowSymlinks(s.path);
  const std::string aside = AsideName(file);
  std::error_code ec;
  std::filesystem::rename(file, aside, ec);
  if (ec) {
    s.writable = false;
    Debug::LogWarning("engine: preferences file " + s.path + " is unreadable (" + why +
                      ") and cannot be set aside (" + ec.message() +
                      "); it is kept as it is, defaults apply and changes are not stored");
    return;
  }
  Debug::LogWarning("engine: preferences file " + s.path + " is unreadable (" + why +
                    "); set aside as " + aside + ", defaults apply");
}

// A failed write leaves the values in memory and the game going; the next write that works
// stores them all.
void WriteLocked(Store& s) {
  if (s.path.empty() || !s.writable) return;
  std::string why = WriteFileAtomically(s.path, s.data.dump(2) + "\n", true);
  if (why.empty()) {
    s.writeFailed = false;
    return;
  }
  if (!s.writeFailed)
    Debug::LogWarning("engine: cannot write the preferences to " + s.path + " (" + why +
                      "); they are kept for this run");
  s.writeFailed = true;
}

template <class F>
auto Locked(F&& f) {
  std::lock_guard lock(S().mu);
  return f(S());
}

bool LoadLocked(Store& s, const std::string& text, std::string* why) {
  s.data = nlohmann::json::object();
  s.warned.clear();
  try {
    nlohmann::json j = nlohmann::json::parse(text);
    if (!j.is_object()) throw std::runtime_error("not a JSON object");
    for (auto& [k, v] : j.items())
      if (!v.is_number() && !v.is_string())
        throw std::runtime_error("key " + k + " is not a number or string");
    s.data = std::move(j);
    return true;
  } catch (const std::exception& e) {
    if (why) *why = e.what();
    return false;
  }
}
}  // namespace

void PreferencesStore::Open(const std::string& path) {
  std::lock_guard lock(S().mu);
  Store& s = S();
  s.path.clear();
  s.data = nlohmann::json::object();
  s.warned.clear();
  s.writable = true;
  s.writeFailed = false;
  FileRead f = ReadWholeFile(path);
  using O = FileRead::Outcome;
  if (f.outcome == O::NotRegular || f.outcome == O::TooLarge)
    throw PreferencesRefused("the preferences file " + path + " " + f.why);
  s.path = path;
  if (f.outcome == O::Missing) return;
  if (f.outcome == O::Unreadable) {
    s.writable = false;
    Debug::LogWarning("engine: preferences file " + path + " cannot be read (" + f.why +
                      "); it is kept as it is, defaults apply and changes are not stored");
    return;
  }
  std::string why;
  if (!LoadLocked(s, f.text, &why)) SetAside(s, why);
}

bool PreferencesStore::Load(const std::string& text, std::string* why) {
  return Locked([&](Store& s) { return LoadLocked(s, text, why); });
}

void PreferencesStore::UseMemory() {
  std::lock_guard lock(S().mu);
  S().path.clear();
  S().data = nlohmann::json::object();
  S().warned.clear();
  S().writable = true;
  S().writeFailed = false;
}

const std::string& PreferencesStore::path() { return S().path; }

std::string PreferencesStore::DefaultPath() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  std::string base;
  if (xdg && *xdg) {
    base = xdg;
  } else if (const char* home = std::getenv("HOME")) {
    base = std::string(home) + "/.config";
  } else {
    base = ".";
  }
  return base + "/vrfootball/prefs.json";
}

std::string PreferencesStore::DumpJson() {
  return Locked([](Store& s) { return s.data.dump(); });
}

namespace {
// A number that does not fit the type it is read as is unreadable for that key: one warning,
// then the default.
void WarnOnce(Store& s, const std::string& key, const char* what) {
  if (!s.warned.insert(key).second) return;
  Debug::LogWarning("engine: preferences key " + key + " is not " + what + "; default used");
}

std::optional<int> IntOf(const nlohmann::json& v) {
  if (v.is_number_unsigned()) {
    auto u = v.get<uint64_t>();
    if (u <= static_cast<uint64_t>(std::numeric_limits<int>::max())) return static_cast<int>(u);
  } else if (v.is_number_integer()) {
    auto i = v.get<int64_t>();
    if (i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max())
      return static_cast<int>(i);
  } else if (v.is_number_float()) {
    double d = v.get<double>();
    if (d == std::trunc(d) && d >= std::numeric_limits<int>::min() &&
        d <= std::numeric_limits<int>::max())
      return static_cast<int>(d);
  }
  return std::nullopt;
}

std::optional<float> FloatOf(const nlohmann::json& v) {
  double d = v.get<double>();
  if (std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max())
    return static_cast<float>(d);
  return std::nullopt;
}
// A number read as T: the default when the key is missing or holds no number, and one warning
// (then the default) when the number does not fit T.
template <class T, class Of>
T GetNumber(std::string_view key, T def, Of of, const char* what) {
  return Locked([&](Store& s) {
    auto it = s.data.find(std::string(key));
    if (it == s.data.end() || !it->is_number()) return def;
    if (std::optional<T> v = of(*it)) return *v;
    WarnOnce(s, std::string(key), what);
    return def;
  });
}

// Changes the values under the store's lock, then writes the file.
template <class Change>
void Write(Change change) {
  Locked([&](Store& s) {
    change(s.data);
    WriteLocked(s);
    return 0;
  });
}
}  // namespace

namespace PlayerPrefs {
int GetInt(std::string_view key, int def) {
  return GetNumber(key, def, IntOf, "an integer in range");
}
void SetInt(std::string_view key, int value) {
  Write([&](nlohmann::json& data) { data[std::string(key)] = value; });
}
float GetFloat(std::string_view key, float def) {
  return GetNumber(key, def, FloatOf, "a number in range");
}
void SetFloat(std::string_view key, float value) {
  Write([&](nlohmann::json& data) { data[std::string(key)] = value; });
}
std::string GetString(std::string_view key, std::string_view def) {
  return Locked([&](Store& s) {
    auto it = s.data.find(std::string(key));
    return (it != s.data.end() && it->is_string()) ? it->get<std::string>() : std::string(def);
  });
}
void SetString(std::string_view key, std::string_view value) {
  Write([&](nlohmann::json& data) { data[std::string(key)] = std::string(value); });
}
bool HasKey(std::string_view key) {
  return Locked([&](Store& s) { return s.data.contains(std::string(key)); });
}
void DeleteKey(std::string_view key) {
  Write([&](nlohmann::json& data) { data.erase(std::string(key)); });
}
void DeleteAll() {
  Write([](nlohmann::json& data) { data = nlohmann::json::object(); });
}
void Save() {
  Write([](nlohmann::json&) {});
}
}  // namespace PlayerPrefs
