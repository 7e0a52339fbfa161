/*
 * Loads text tables from JSON files and looks texts up by key. LoadFolder reads and checks each
 * file through ReadTable before swapping the tables in; GetText then searches the current language
 * and the fallback. SetLanguage is the call that raises the change event, so loading or adding
 * tables does not notify listeners.
 */
#include "platform/localization/language_manager.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

#ifndef VRF_ASSET_DIR
#define VRF_ASSET_DIR "assets"
#endif

namespace {
using Table = std::map<std::string, std::string>;

std::pair<std::string, Table> ReadTable(const std::filesystem::path& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error(path.string() + ": cannot be read");
  // Parse exceptions are turned off, so bad JSON comes back as a discarded value and the error can
  // name the file.
  nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  if (j.is_discarded()) throw std::runtime_error(path.string() + ": not valid JSON");
  if (!j.is_object() || !j.contains("language") || !j["language"].is_string())
    throw std::runtime_error(path.string() + ": no \"language\" text");
  if (!j.contains("texts") || !j["texts"].is_object())
    throw std::runtime_error(path.string() + ": no \"texts\" object");
  Table t;
  for (auto& [k, v] : j["texts"].items()) {
    if (!v.is_string())
      throw std::runtime_error(path.string() + ": the text of \"" + k + "\" is not a string");
    t[k] = v.get<std::string>();
  }
  return {j["language"].get<std::string>(), std::move(t)};
}
}  // namespace

LanguageManager& LanguageManager::Instance() {
  // Without the folder the manager starts empty and GetText returns keys. If loading throws, the
  // static stays unset and the next call tries again.
  static LanguageManager m = [] {
    LanguageManager lm;
    if (std::filesystem::is_directory(DefaultFolder())) lm.LoadFolder(DefaultFolder());
    return lm;
  }();
  return m;
}

std::string LanguageManager::DefaultFolder() {
  return std::string(VRF_ASSET_DIR) + "/localization";
}

void LanguageManager::LoadFolder(const std::string& folder) {
  std::map<std::string, Table> tables;
  std::vector<std::filesystem::path> files;
  for (auto& e : std::filesystem::directory_iterator(folder))
    if (e.path().extension() == ".json") files.push_back(e.path());
  // Directory order is unspecified; sorting settles which file wins when two declare the same
  // language. The later path replaces the whole earlier table.
  std::sort(files.begin(), files.end());
  for (auto& f : files) {
    auto [code, table] = ReadTable(f);
    tables[code] = std::move(table);
  }
  tables_ = std::move(tables);
  // The current language is kept if it still has a table. Otherwise the first code in sorted order
  // is taken: with only "de" and "fr" loaded, "en" gives way to "de".
  if (!tables_.count(current_))
    current_ = tables_.empty() ? kFallbackLanguage : tables_.begin()->first;
}

void LanguageManager::AddLanguage(const std::string& code, Table texts) {
  tables_[code] = std::move(texts);
}

std::vector<std::string> LanguageManager::Languages() const {
  std::vector<std::string> out;
  for (auto& [code, t] : tables_) out.push_back(code);
  return out;
}

void LanguageManager::SetLanguage(const std::string& code) {
  if (!tables_.count(code)) throw std::invalid_argument("unknown language '" + code + "'");
  current_ = code;
  OnLanguageChanged.Raise(*this);
}

bool LanguageManager::HasKey(const std::string& key) const {
  // Only the current language counts, so this can be false for a key that GetText finds in the
  // fallback.
  auto it = tables_.find(current_);
  return it != tables_.end() && it->second.count(key);
}

std::string LanguageManager::GetText(const std::string& key) const {
  for (const std::string& lang : {current_, std::string(kFallbackLanguage)}) {
    auto t = tables_.find(lang);
    if (t == tables_.end()) continue;
    auto it = t->second.find(key);
    // An empty text counts as found and is returned without trying the fallback.
    if (it != t->second.end()) return it->second;
  }
  return key;
}
