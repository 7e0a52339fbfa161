// Runs the real vrfootball executable for whole-game tests.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/scratch_dir.h"

struct RunResult {
  int status = -1;     // exit status
  std::string output;  // standard output and error
};

// Runs a shell command line, its output gathered.
inline RunResult RunCommand(const std::string& cmd) {
  RunResult r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
  int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

inline RunResult RunVrfootball(const std::string& args) {
  return RunCommand(std::string(VRF_BINARY) + " " + args + " 2>&1");
}

inline std::string ReadFile(const std::string& path) {
  std::string s;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
    std::fclose(f);
  }
  return s;
}

// Runs vrfootball with `args` plus a fresh log and preferences file in a scratch folder named
// `name`; returns the log, or "" (and a test failure) when the run does not end with status 0.
inline std::string RunForLog(const std::string& name, const std::string& args) {
  std::string d = ScratchDir(name);
  RunResult r = RunVrfootball(args + " --log " + d + "/l.txt --prefs " + d + "/p.json");
  if (r.status != 0) {
    ADD_FAILURE() << "vrfootball " << args << " ended with " << r.status << ":\n" << r.output;
    return "";
  }
  return ReadFile(d + "/l.txt");
}
